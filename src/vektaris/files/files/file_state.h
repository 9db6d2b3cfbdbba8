// Which file a name leads to and how it stood, so that a later look can tell whether
// someone else has written or replaced it since.
#pragma once

#include <ctime>
#include <sys/stat.h>
#include <sys/types.h>

struct File_State {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {0, 0};
};

// The same file: the same device and inode.
bool Same_File(const struct stat& a, const struct stat& b);
// Whether the open file fd is the one that name leads to now.
bool Same_File(int fd, const char* name);
// Whether the open file fd is the one that name holds in directory now, no link followed.
bool Same_File(int fd, int directory, const char* name);

// Follows symbolic links; a name that leads nowhere gives a state that does not exist.
File_State File_State_Of(const char* path);

// Equal states: the same file, neither resized nor written since.
bool operator==(const File_State& a, const File_State& b);
inline bool operator!=(const File_State& a, const File_State& b) { return !(a == b); }
