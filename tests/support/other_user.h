// Runs a check in a child process as another user, so that a test run by root sees what a
// save by someone who owns neither the file nor the directory does.
#pragma once

#include "support/private_mounts.h"

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

// The unprivileged user and group that every Linux system has.
constexpr uid_t nobodyUser = 65534;
constexpr gid_t nobodyGroup = 65534;

// Unavailable when this process is not root, which alone may become another user.
inline IsolatedResult runAsNobody(const std::function<bool()>& check) {
    return runInChild(
        [] {
            return geteuid() == 0 && setgroups(0, nullptr) == 0 &&
                   setresgid(nobodyGroup, nobodyGroup, nobodyGroup) == 0 &&
                   setresuid(nobodyUser, nobodyUser, nobodyUser) == 0;
        },
        check);
}
