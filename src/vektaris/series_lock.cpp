#include "series_lock.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Held_Lock {
    std::string name;
    int fd = -1;
    ~Held_Lock() { Release_Series_Lock(); }
} held;

bool sameFile(int fd, const std::string& name) {
    struct stat opened, named;
    return fstat(fd, &opened) == 0 && stat(name.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Not a link to follow, and never a FIFO or device to hang on or to lock in its place.
int openLockFile(const std::string& name) {
    const int fd =
        open(name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

// Another copy holds the lock exclusively only for a moment, while it looks for others or
// lets go.
bool takeShared(int fd) {
    const timespec pause = {0, 1000000};
    for (int tries = 0; tries < 200; tries++) {
        if (flock(fd, LOCK_SH | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        nanosleep(&pause, nullptr);
    }
    return false;
}

void closeHeld() {
    close(held.fd);
    held.fd = -1;
}

} // namespace

bool Hold_Series_Lock(const char* series_file) {
    const std::string name = std::string(".") + series_file + ".lock";
    if (held.fd >= 0 && held.name != name)
        Release_Series_Lock();
    held.name = name;
    for (int tries = 0; tries < 10; tries++) {
        if (held.fd < 0)
            held.fd = openLockFile(name);
        if (held.fd < 0)
            return false;
        // Exclusive only when no other copy holds it: a look for others, made shared at once.
        const bool alone = flock(held.fd, LOCK_EX | LOCK_NB) == 0;
        if (!alone && errno != EWOULDBLOCK) {
            closeHeld();
            return false;
        }
        if (!takeShared(held.fd)) {
            closeHeld();
            return !alone;
        }
        // A copy letting go removes the file; a lock taken on a removed file guards nothing.
        if (sameFile(held.fd, name))
            return !alone;
        closeHeld();
    }
    return false;
}

void Release_Series_Lock() {
    if (held.fd < 0)
        return;
    if (flock(held.fd, LOCK_EX | LOCK_NB) == 0 && sameFile(held.fd, held.name))
        unlink(held.name.c_str());
    closeHeld();
}
