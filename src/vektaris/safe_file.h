// Reading and writing files so that nothing the old file had is taken away: its contents
// until the new ones are whole, its protection, owner, group, mode and other names.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/types.h>

// The system calls of a save; tests put failing ones in their place.
struct Safe_File_Calls {
    // Creates and opens a new temporary file from a mkstemp template.
    int (*open_temp)(char* name_template);
    // Opens an existing file for writing, without creating it and without waiting.
    int (*open_existing)(const char* path);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*truncate)(int fd, off_t length);
    int (*sync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};

extern const Safe_File_Calls systemFileCalls;
// The calls that saves use: the system's, unless a test put others in.
extern const Safe_File_Calls* safeFileCalls;

// Opens a regular file for reading. Null when there is none (errno ENOENT), when it cannot
// be opened, or when it is something else: a FIFO would wait for a writer, a device could
// feed bytes for ever. Opening never waits.
FILE* Open_Regular_File(const char* path);

// The file that path leads to, as a save finds it: symbolic links followed, also to a file
// that is not there yet. False on a loop of links or a link that cannot be read.
bool Follow_Links(const char* path, std::string& resolved);

// Saves data as the regular file at path; symbolic links are followed, so a link stays a link.
// A new file, or one whose owner, group and mode a new file in the same directory can be
// given, that has no other name and no access list and is not a mount point (a file bound
// over the name), is replaced by a temporary file flushed to disk and renamed over it; a
// failure leaves it untouched. Any other file that may be written is written in place and
// flushed. A file that the user may not write (or that has no write permission at all, even
// for root) and anything that is not a regular file are left alone.
// True only when the whole of data reached the disk.
bool Write_File_Safely(const char* path, const void* data, size_t size);

// Hands out a file's bytes piece by piece: each call points data and size at the next
// piece and answers true, or answers false when there is none left.
using Safe_File_Source = std::function<bool(const void*& data, size_t& size)>;

// The whole of data as the one piece of a source.
Safe_File_Source One_Piece(const void* data, size_t size);

// The same, for a file written in pieces, so that no image of the whole file is needed.
bool Write_File_Safely(const char* path, const Safe_File_Source& next_piece);

// Output that may go to another program: a character device (a printer, /dev/null) or a
// FIFO is written straight into; anything else is saved as Write_File_Safely saves it.
bool Write_Output_File(const char* path, const void* data, size_t size);
// The same, for output made in pieces.
bool Write_Output_File(const char* path, const Safe_File_Source& next_piece);
