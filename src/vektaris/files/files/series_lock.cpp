#include "files/series_lock.h"

#include "files/file_state.h"
#include "files/safe_file.h"
#include "files/walked_path.h"
#include "records/catalogue_state.h"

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
    // The directory that holds the lock file, walked once, so that its name is looked at
    // and removed there and nowhere else.
    Walked_Path place;
    int fd = -1;
    // Where no lock file can be had, the series file itself is locked instead.
    std::string series_file;
    int series_fd = -1;
    ~Held_Lock() { Release_Series_Lock(); }
} held;

// A program that has just started holds no lock.
[[maybe_unused]] const bool releasedOnReset = (Reset_Also(Release_Series_Lock), true);

// Not a link to follow, and never a FIFO or device to hang on or to lock in its place. A new
// one is made exclusively; one that is there is another copy's.
int openLockFile(const Walked_Path& place) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = openat(place.directory(), place.name(), flags | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno == EEXIST)
        fd = openat(place.directory(), place.name(), flags);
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

// The lock file is still under its name: a copy letting go may have removed it.
bool isStillNamed(int fd) { return Same_File(fd, held.place.directory(), held.place.name()); }

void closeHeld() {
    close(held.fd);
    held.fd = -1;
}

void closeSeriesFile() {
    if (held.series_fd >= 0)
        close(held.series_fd);
    held.series_fd = -1;
}

bool isHeldFile(const std::string& name) {
    return held.series_fd >= 0 && Same_File(held.series_fd, name.c_str());
}

// A read lock on the whole series file, held by every copy; a copy that could not take a
// write lock beside its own read lock is not alone. Open file description locks, unlike
// process locks, belong to the descriptor and are not lost when another one is closed.
bool lockSeriesFile(const char* series_file) {
    if (!isHeldFile(series_file)) {
        closeSeriesFile();
        held.series_fd = Open_Regular_Descriptor(series_file);
        struct flock shared = {};
        shared.l_type = F_RDLCK;
        shared.l_whence = SEEK_SET;
        if (held.series_fd < 0 || fcntl(held.series_fd, F_OFD_SETLK, &shared) != 0) {
            closeSeriesFile();
            return false;
        }
    }
    held.series_file = series_file;
    struct flock other = {};
    other.l_type = F_WRLCK;
    other.l_whence = SEEK_SET;
    return fcntl(held.series_fd, F_OFD_GETLK, &other) == 0 && other.l_type != F_UNLCK;
}

} // namespace

bool Hold_Series_Lock(const char* series_file) {
    const std::string name = std::string(".") + series_file + ".lock";
    if ((held.fd >= 0 && held.name != name) ||
        (held.series_fd >= 0 && held.series_file != series_file))
        Release_Series_Lock();
    // A failed walk leaves no place, and the series file itself is locked.
    if (held.fd < 0)
        Walk_Path(name.c_str(), false, held.place);
    held.name = name;
    for (int tries = 0; tries < 10; tries++) {
        if (held.fd < 0 && held.place.directory() >= 0)
            held.fd = openLockFile(held.place);
        if (held.fd < 0)
            return lockSeriesFile(series_file);
        closeSeriesFile();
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
        if (isStillNamed(held.fd))
            return !alone;
        closeHeld();
    }
    return false;
}

void Release_Series_Lock() {
    closeSeriesFile();
    if (held.fd < 0)
        return;
    if (flock(held.fd, LOCK_EX | LOCK_NB) == 0 && isStillNamed(held.fd))
        unlinkat(held.place.directory(), held.place.name(), 0);
    closeHeld();
}
