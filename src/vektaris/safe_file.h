// Replacing a file so that a failure at any point leaves the old one as it was.
#pragma once

#include <cstddef>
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
