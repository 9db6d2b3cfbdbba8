// Runs a check in a child process whose kernel answers some system calls with an error, as a
// file system that lacks what they do would.
#pragma once

#include "support/private_mounts.h"

#include <cstddef>
#include <initializer_list>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <vector>

struct Refused_Call {
    long number;
    int error;
};

inline bool refuseCalls(std::initializer_list<Refused_Call> refused) {
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (const Refused_Call& call : refused) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(call.number), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | __u32(call.error)));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter = {static_cast<unsigned short>(program.size()), program.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// Unavailable where the kernel takes no filter, or on another architecture.
inline IsolatedResult runRefusing(std::initializer_list<Refused_Call> refused,
                                  const std::function<bool()>& check) {
#if defined(__x86_64__)
    return runInChild([refused] { return refuseCalls(refused); }, check);
#else
    (void)refused;
    (void)check;
    return IsolatedResult::unavailable;
#endif
}
