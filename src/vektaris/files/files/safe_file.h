// Reading and writing files so that nothing the old file had is taken away: its contents
// until the new ones are whole, its protection, owner, group, mode and other names.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/types.h>

class Walked_Path;

// The system calls of a save, each against the descriptor of the directory that holds the
// file; tests put failing ones in their place.
struct Safe_File_Calls {
    // Creates and opens a new file in the directory under a unique name from a mkstemp
    // template (changed in place to the name), never through a link.
    int (*open_temp)(int directory_fd, char* name_template);
    // Opens an existing file for writing, and for reading where that is allowed, without
    // creating it, without following a link and without waiting.
    int (*open_existing)(int directory_fd, const char* name);
    // Reserves the bytes from offset on, as posix_fallocate does, but -1 and errno on failure.
    int (*reserve)(int fd, off_t offset, off_t length);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*truncate)(int fd, off_t length);
    int (*sync)(int fd);
    int (*close)(int fd);
    int (*rename)(int directory_fd, const char* from, const char* to);
    // Flushes the directory's names to disk; 0 also where the file system keeps no such thing
    // to flush or the directory may not be opened for it.
    int (*sync_directory)(int directory_fd);
};

extern const Safe_File_Calls systemFileCalls;
// The calls that saves use: the system's, unless a test put others in.
extern const Safe_File_Calls* safeFileCalls;

// Opens a regular file for reading, links followed as Follow_Links follows them. Null when
// there is none (errno ENOENT), when it cannot be opened, or when it is something else: a
// FIFO would wait for a writer, a device could feed bytes for ever. Opening never waits.
FILE* Open_Regular_File(const char* path);
// The same as a descriptor; -1 when there is none.
int Open_Regular_Descriptor(const char* path);

// The file that path leads to, as a save finds it: every symbolic link on the way followed,
// also to a file that is not there yet. A link in a directory that is sticky and writable by
// others is followed only where the kernel's protected_symlinks rule would follow it: when
// the user or the directory's owner owns the link; through_shared_directory tells that such a
// link was followed. False on a loop of links (ELOOP), a link that cannot be read, or one
// that the rule refuses (EACCES).
bool Follow_Links(const char* path, std::string& resolved,
                  bool* through_shared_directory = nullptr);

enum class Save_Result {
    saved,
    // The old file (or the want of one) is as it was.
    untouched,
    // A write in place failed part way and the old bytes were put back.
    restored,
    // A write in place failed and so did putting the old bytes back.
    damaged,
    // The new file has the name, or a write in place has removed its journal, but the disk
    // did not confirm the name: a power cut may still bring the old file back.
    unconfirmed
};

// Saves data as the regular file at path; symbolic links are followed, so a link stays a link.
// A new file, or one whose owner, group, mode, extended attributes and inode flags a new
// file in the same directory can be given, that has no other name and no access list and is
// not a mount point (a file bound over the name), is replaced by a temporary file flushed to
// disk and renamed over it; a failure leaves it untouched. Any other file that may be
// written is written in place, its new length reserved first, and flushed; a failure there
// puts the old bytes back. A file that the user may not write (or that has no write
// permission at all, even for root), anything that is not a regular file, and a new file
// behind a dangling link in a shared directory are left alone.
// Saved only when the whole of data reached the disk.
Save_Result Write_File_Safely(const char* path, const void* data, size_t size);

// Hands out a file's bytes piece by piece: each call points data and size at the next
// piece and answers true, or answers false when there is none left. One that cannot give
// the next piece sets data to null and answers true: the write fails.
using Safe_File_Source = std::function<bool(const void*& data, size_t& size)>;

// The start of the names of path's temporary files: hidden, so that the next save knows them
// as temporary files of this one.
std::string Temporary_Prefix(const std::string& path);
// name is prefix followed by six letters or digits, as mkstemp makes them.
bool Is_Unique_Name(const std::string& name, const std::string& prefix);

// Removes the temporary files of name in the directory at that a killed save left.
void Remove_Leftover_Temporaries(int at, const std::string& name);

// The whole of data as the one piece.
Safe_File_Source Single_Piece(const void* data, size_t size);

// The same, for a file written in pieces, so that no image of the whole file is needed.
Save_Result Write_File_Safely(const char* path, const Safe_File_Source& next_piece);

// The same, for a path already walked with its last link followed.
Save_Result Write_Walked_File(const Walked_Path& walked, const Safe_File_Source& next_piece);

// For a file that the program names itself: saved as Write_File_Safely saves, but only when
// path is no link and names a regular file of the user's with no other name, or nothing.
Save_Result Write_Own_File(const char* path, const Safe_File_Source& next_piece);

// Creates a new file under a unique name from a mkstemp template (changed in place to the
// name), never through a link and never in place of anything: written and flushed under a
// temporary name, and only then given the unique one. A failure removes it; a directory that
// does not confirm the new name keeps it, since it may hold the only copy of a list.
bool Write_New_File(char* name_template, const Safe_File_Source& next_piece);
