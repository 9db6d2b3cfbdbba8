// Replacing a file so that a failure at any point leaves the old one as it was.
#pragma once

#include <cstddef>
#include <functional>
#include <sys/types.h>

// The system calls of a safe write; tests put failing ones in their place.
struct Safe_File_Calls {
    // Creates and opens a temporary file from a mkstemp template, with the given mode.
    int (*open_temp)(char* name_template, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*sync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};

extern const Safe_File_Calls systemFileCalls;
// The calls that safe writes use: the system's, unless a test put others in.
extern const Safe_File_Calls* safeFileCalls;

// Writes data to a temporary file beside the target, flushes it to disk and renames it over
// the target. A symbolic link is followed, so its target is replaced and the link stays.
// On failure the target is untouched, no temporary file is left and the result is false.
bool Write_File_Safely(const char* path, const void* data, size_t size);

// Hands out a file's bytes piece by piece: each call points data and size at the next
// piece and answers true, or answers false when there is none left.
using Safe_File_Source = std::function<bool(const void*& data, size_t& size)>;

// The same, for a file written in pieces, so that no image of the whole file is needed.
bool Write_File_Safely(const char* path, const Safe_File_Source& next_piece);
