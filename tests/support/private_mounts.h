// Runs a check in a child process that has mounts of its own (a read-only directory, a
// small file system), so that a test can make a real write fail without harming the host.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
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

// Runs check in a child process after prepare (false when the setting it makes is refused).
// A child that has not ended after the time allowed is killed and the check failed: a call
// that waits for ever fails the test instead of hanging it.
inline IsolatedResult runInChild(const std::function<bool()>& prepare,
                                 const std::function<bool()>& check,
                                 std::chrono::seconds allowed = std::chrono::seconds(20)) {
    using namespace private_mounts_detail;
    const pid_t child = fork();
    if (child < 0)
        return IsolatedResult::unavailable;
    if (child == 0) {
        if (!prepare())
            _exit(unavailableExit);
        _exit(check() ? 0 : 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + allowed;
    int status = 0;
    pid_t ended;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return IsolatedResult::failed;
    }
    if (ended != child || !WIFEXITED(status))
        return IsolatedResult::failed;
    if (WEXITSTATUS(status) == unavailableExit)
        return IsolatedResult::unavailable;
    return WEXITSTATUS(status) == 0 ? IsolatedResult::passed : IsolatedResult::failed;
}

// prepare makes the mounts (false when refused); check returns whether all was as expected.
inline IsolatedResult runWithOwnMounts(const std::function<bool()>& prepare,
                                       const std::function<bool()>& check) {
    return runInChild([&] { return private_mounts_detail::enterOwnMounts() && prepare(); }, check);
}
