// A path walked one name at a time through directory descriptors, so that nobody can swap a
// directory or a link on the way for another once the walk has passed it.
#pragma once

#include <string>

class Walked_Path {
public:
    Walked_Path() = default;
    ~Walked_Path();
    Walked_Path(Walked_Path&& other) noexcept;
    Walked_Path& operator=(Walked_Path&& other) noexcept;
    Walked_Path(const Walked_Path&) = delete;
    Walked_Path& operator=(const Walked_Path&) = delete;

    // The directory that holds the last name, opened O_PATH: good for the *at calls only.
    int directory() const { return directory_fd; }
    // The last name: no link (where links were followed), or "." for a path that ends in a
    // directory.
    const char* name() const { return last.c_str(); }
    // A link in a directory that is sticky and writable by others was followed.
    bool through_shared_directory() const { return shared; }

private:
    friend bool Walk_Path(const char* path, bool follow_last, Walked_Path& walked);
    int directory_fd = -1;
    std::string last;
    bool shared = false;
};

// Walks path to the directory that holds its last name, following every symbolic link on the
// way, and the last name's too when follow_last, as Follow_Links follows them, also to a name
// that is not there yet. False, with errno, when a directory on the way is missing or is none
// (ENOENT, ENOTDIR), on a loop of links (ELOOP), or a link that the rule refuses (EACCES).
bool Walk_Path(const char* path, bool follow_last, Walked_Path& walked);
