#include "signals.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace signals {
volatile sig_atomic_t stopSignal = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t suspendAsked = 0;
volatile sig_atomic_t continued = 0;
} // namespace signals

namespace {
using namespace signals;

// Raw mode keeps the keyboard from sending SIGINT or SIGQUIT, but another process may. The
// others end a program by default: they end this one the same way, with the work saved.
const int stopSignals[] = {SIGHUP,  SIGTERM,   SIGINT,  SIGUSR1, SIGUSR2,
                           SIGALRM, SIGVTALRM, SIGXCPU, SIGPROF};
const int fatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
const int otherSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
// A write past the file size limit or into a closed pipe fails as any write does.
const int ignoredSignals[] = {SIGXFSZ, SIGPIPE};
constexpr int handledCount =
    std::size(stopSignals) + std::size(fatalSignals) + std::size(otherSignals);

// What the handlers may touch besides the flags: the self-pipe, and what a crash writes back.
int wakeRead = -1, wakeWrite = -1;
int crashFd = -1;
struct termios shellModes;
char crashReset[512];
size_t crashResetLength = 0;
// The handlers that install replaced, for restore to put back.
struct sigaction previous[handledCount];

void wake() {
    int saved = errno;
    ssize_t written = write(wakeWrite, "!", 1);
    (void)written;
    errno = saved;
}

void onStop(int signal) {
    stopSignal = signal;
    wake();
}

void onResize(int) {
    resized = 1;
    wake();
}

void onSuspend(int) {
    suspendAsked = 1;
    wake();
}

void onContinue(int) {
    continued = 1;
    wake();
}

// Gives the terminal back, then lets the default action (a core dump) take its course.
void onFatal(int signal) {
    if (crashFd >= 0) {
        ssize_t written = write(crashFd, crashReset, crashResetLength);
        (void)written;
        tcsetattr(crashFd, TCSADRAIN, &shellModes);
    }
    raise(signal);
}
} // namespace

namespace signals {
bool openWakePipe() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    wakeRead = fds[0];
    wakeWrite = fds[1];
    return true;
}

void closeWakePipe() {
    if (wakeRead >= 0) {
        close(wakeRead);
        close(wakeWrite);
        wakeRead = wakeWrite = -1;
    }
}

int wakeFd() { return wakeRead; }

void armCrashReset(int fd, const std::string& reset, const struct termios& modes) {
    shellModes = modes;
    std::snprintf(crashReset, sizeof crashReset, "%s", reset.c_str());
    crashResetLength = std::strlen(crashReset);
    crashFd = fd;
}

void install() {
    stopSignal = 0;
    resized = 0;
    suspendAsked = 0;
    continued = 0;
    for (int s : ignoredSignals)
        std::signal(s, SIG_IGN);
    int i = 0;
    auto handle = [&](int s, void (*handler)(int), int flags) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        sigemptyset(&action.sa_mask);
        action.sa_handler = handler;
        action.sa_flags = flags;
        sigaction(s, &action, &previous[i++]);
    };
    for (int s : stopSignals)
        handle(s, onStop, SA_RESTART);
    for (int s : fatalSignals)
        handle(s, onFatal, SA_RESETHAND);
    handle(SIGWINCH, onResize, SA_RESTART);
    handle(SIGTSTP, onSuspend, SA_RESTART);
    handle(SIGCONT, onContinue, SA_RESTART);
}

void restore() {
    int i = 0;
    for (int s : stopSignals)
        sigaction(s, &previous[i++], nullptr);
    for (int s : fatalSignals)
        sigaction(s, &previous[i++], nullptr);
    for (int s : otherSignals)
        sigaction(s, &previous[i++], nullptr);
    crashFd = -1;
}
} // namespace signals
