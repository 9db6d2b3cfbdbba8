/*
 * Identifies files by device and inode, so two names for one file count as the same. The overloads
 * that take a descriptor compare the open file with what the name leads to at the moment of the
 * call, and a lookup that fails on either side answers false.
 */
#include "files/file_state.h"

#include <fcntl.h>
#include <sys/stat.h>

bool Same_File(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Same_File(int fd, int directory, const char* name) {
    struct stat opened, named;
    return fstat(fd, &opened) == 0 && fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           Same_File(opened, named);
}

bool Same_File(int fd, const char* name) {
    struct stat opened, named;
    return fstat(fd, &opened) == 0 && stat(name, &named) == 0 && Same_File(opened, named);
}

File_State File_State_Of(const char* path) {
    File_State state;
    struct stat st;
    if (stat(path, &st) != 0)
        return state;
    state.exists = true;
    state.device = st.st_dev;
    state.inode = st.st_ino;
    state.size = st.st_size;
    state.modified = st.st_mtim;
    return state;
}

bool operator==(const File_State& a, const File_State& b) {
    // Two missing files are equal and a missing one never equals a present one; the other fields
    // count only when both exist.
    if (!a.exists || !b.exists)
        return a.exists == b.exists;
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}
