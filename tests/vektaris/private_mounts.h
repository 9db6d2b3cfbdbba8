// Runs a check in a child process that has mounts of its own (a read-only directory, a
// small file system), so that a test can make a real write fail without harming the host.
#pragma once

#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

enum class IsolatedResult { passed, failed, unavailable };

namespace private_mounts_detail {

inline bool writeProcFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    return ::close(fd) == 0 && written;
}

// A user namespace where that is needed to be allowed a mount namespace.
inline bool enterOwnMounts() {
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNS) != 0)
            return false;
    } else {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
            !writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

constexpr int unavailableExit = 77;

} // namespace private_mounts_detail

// prepare makes the mounts (false when refused); check returns whether all was as expected.
inline IsolatedResult runWithOwnMounts(const std::function<bool()>& prepare,
                                       const std::function<bool()>& check) {
    using namespace private_mounts_detail;
    const pid_t child = fork();
    if (child < 0)
        return IsolatedResult::unavailable;
    if (child == 0) {
        if (!enterOwnMounts() || !prepare())
            _exit(unavailableExit);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return IsolatedResult::failed;
    if (WEXITSTATUS(status) == unavailableExit)
        return IsolatedResult::unavailable;
    return WEXITSTATUS(status) == 0 ? IsolatedResult::passed : IsolatedResult::failed;
}
