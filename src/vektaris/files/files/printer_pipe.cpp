/*
 * Finds a print command on the PATH and runs it in a child process, feeding it a text through one
 * pipe while draining its error output through another. Send_To_Printer prepares all that the
 * child needs, forks, and hands the two pipe ends it keeps to exchange, then the child to waitFor.
 * Both of these record in one Exchange why the run broke off and when it last moved, so a single
 * patience covers writing and waiting. The verdict is drawn only after the child has been waited
 * for, from that record and the exit status.
 */
#include "files/printer_pipe.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const char* const printerCommands[] = {"lp", "lpr"};
// Enough of the error output for its first line; the rest is read and dropped.
constexpr size_t errorKept = 1024;
// How often a stop is asked for while the command runs.
constexpr int stopCheckMs = 100;

std::string searchPath() {
    if (const char* path = std::getenv("PATH"))
        return path;
    // Without a PATH, the system's default one, as the shell would use.
    std::string path(confstr(_CS_PATH, nullptr, 0), '\0');
    // The size confstr gives counts the closing NUL, so path ends with one; returning it through
    // c_str() drops it.
    confstr(_CS_PATH, &path[0], path.size());
    return path.c_str();
}

// A directory can pass the X_OK test too, so the file must also be a regular one; stat follows
// links, so a link to a command counts.
bool isExecutableFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string findOnPath(const char* name) {
    const std::string path = searchPath();
    // For "/usr/bin:/bin" (13 characters) end is 8, then 13 as no colon is left; start becomes 14
    // and the loop ends.
    for (size_t start = 0; start <= path.size();) {
        size_t end = std::min(path.find(':', start), path.size());
        const std::string directory = path.substr(start, end - start);
        start = end + 1;
        if (directory.empty() || directory[0] != '/')
            continue;
        const std::string candidate = directory + (directory.back() == '/' ? "" : "/") + name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return "";
}

// A file descriptor closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd(fd) {}
    // Not copyable, as two owners would close the same number twice, the second time perhaps after
    // it had been given to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    void reset(int to = -1) {
        if (fd >= 0)
            close(fd);
        fd = to;
    }
    bool open() const { return fd >= 0; }
    int get() const { return fd; }

private:
    int fd = -1;
};

// On failure both ends stay as they were and errno tells why. Close-on-exec keeps the command from
// holding the write end of its own input, which would keep it from ever seeing the end of the
// text.
bool makePipe(Descriptor& readEnd, Descriptor& writeEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
    return true;
}

// SIGPIPE held back while it lives, so that writing to a command that stopped reading fails
// with EPIPE instead of ending the program; a SIGPIPE that this raised is taken, not delivered.
class Sigpipe_Blocked {
public:
    Sigpipe_Blocked() {
        sigemptyset(&sigpipe);
        sigaddset(&sigpipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE already waiting belongs to someone else, and the destructor must leave it to
        // be delivered.
        pendingBefore = sigismember(&pending, SIGPIPE) == 1;
        sigprocmask(SIG_BLOCK, &sigpipe, &original);
    }
    Sigpipe_Blocked(const Sigpipe_Blocked&) = delete;
    Sigpipe_Blocked& operator=(const Sigpipe_Blocked&) = delete;
    ~Sigpipe_Blocked() {
        sigset_t pending;
        sigpending(&pending);
        // Taken before the mask is put back, since unblocking would deliver it at once. The zero
        // timeout makes sigtimedwait return rather than wait.
        if (!pendingBefore && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            while (sigtimedwait(&sigpipe, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        sigprocmask(SIG_SETMASK, &original, nullptr);
    }
    // The mask the program had before.
    const sigset_t& mask() const { return original; }

private:
    sigset_t sigpipe;
    sigset_t original;
    bool pendingBefore = false;
};

// In the child: only calls that are safe between fork and exec.
[[noreturn]] void runCommand(const char* path, char* const argv[], int input, int output,
                             int errors, const sigset_t& mask, const std::string& cannotRun,
                             long maxFd) {
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    // Nothing of the program's own (its terminal, its locks) goes with the command.
    if (close_range(3, ~0u, 0) != 0)
        for (long fd = 3; fd < maxFd; fd++)
            close(int(fd));
    // An ignored signal stays ignored and a blocked one stays blocked across exec, so both are put
    // back for the command.
    signal(SIGPIPE, SIG_DFL);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    execv(path, argv);
    // Reached only when execv failed. Standard error is already the pipe, so this text arrives in
    // the parent as the job's error_line.
    [[maybe_unused]] const ssize_t said = write(STDERR_FILENO, cannotRun.data(), cannotRun.size());
    // The shell's status for a command that cannot be run.
    _exit(127);
}

std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    // When the line is all blanks, find_last_not_of gives npos, and npos + 1 is 0, so everything
    // is erased.
    line.erase(line.find_last_not_of(" \t\r") + 1);
    return line;
}

using Clock = std::chrono::steady_clock;

struct Exchange {
    // The errno of a failed write or poll, 0 when there was none.
    int writeError = 0;
    bool stopped = false;
    bool stalled = false;
    std::string errors;
    // When the command last took text, wrote errors or was started.
    Clock::time_point lastProgress = Clock::now();
};

// An empty std::function throws when called, and the default stop is one.
bool stopAsked(const Printer_Stop& stop) { return stop && stop(); }

// Writes the text to the command's input while reading its error output, so that neither
// side waits for the other, until the input is given whole and the errors have ended.
Exchange exchange(Descriptor& input, Descriptor& errors, const Safe_File_Source& text,
                  const Printer_Stop& stop, std::chrono::milliseconds patience) {
    Exchange result;
    // poll reports room for some bytes, not for the whole piece; a blocking write of the rest
    // could hang here while the command waits for its errors to be read.
    fcntl(input.get(), F_SETFL, fcntl(input.get(), F_GETFL) | O_NONBLOCK);
    const void* piece = nullptr;
    size_t pieceSize = 0;
    size_t written = 0;
    while (input.open() || errors.open()) {
        // A loop, so that empty pieces are passed over. Closing the input after the last piece is
        // what tells the command that the text has ended.
        while (input.open() && written == pieceSize) {
            written = 0;
            if (!text(piece, pieceSize))
                input.reset();
        }
        pollfd fds[2];
        nfds_t count = 0;
        if (input.open())
            fds[count++] = {input.get(), POLLOUT, 0};
        if (errors.open())
            fds[count++] = {errors.get(), POLLIN, 0};
        if (count == 0)
            break;
        const int ready = poll(fds, count, stopCheckMs);
        if (stopAsked(stop)) {
            result.stopped = true;
            break;
        }
        // Only a poll that found nothing ready can count as a stall; lastProgress moves on with
        // each byte taken or read.
        if (ready == 0 && Clock::now() - result.lastProgress > patience) {
            result.stalled = true;
            break;
        }
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            result.writeError = errno;
            break;
        }
        for (nfds_t i = 0; i < count; i++) {
            // Tested against 0 and not the asked events, as poll also reports POLLHUP and POLLERR;
            // the read or write below then finds the end or the error.
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == input.get()) {
                const ssize_t n = write(input.get(), static_cast<const char*>(piece) + written,
                                        pieceSize - written);
                if (n > 0) {
                    written += size_t(n);
                    result.lastProgress = Clock::now();
                } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                    result.writeError = errno;
                    // Only the input is given up: the loop goes on reading errors, which may say
                    // why the command stopped.
                    input.reset();
                }
            } else {
                char buffer[4096];
                const ssize_t n = read(errors.get(), buffer, sizeof buffer);
                if (n > 0) {
                    result.lastProgress = Clock::now();
                    // With 1000 bytes kept, room is 24; once 1024 are kept it is 0. Reading goes
                    // on all the same, as a full pipe would block the command.
                    const size_t room = errorKept - std::min(errorKept, result.errors.size());
                    result.errors.append(buffer, std::min(size_t(n), room));
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    errors.reset();
                }
            }
        }
    }
    return result;
}

// The child's end; a stop asked for, or a stall past patience, kills it. Answers false when
// it cannot be waited for.
bool waitFor(pid_t child, int& status, Exchange& exchanged, const Printer_Stop& stop,
             std::chrono::milliseconds patience) {
    bool killed = exchanged.stopped || exchanged.stalled;
    if (killed)
        kill(child, SIGKILL);
    for (;;) {
        // Until the child is killed, WNOHANG lets the loop keep looking at stop and patience.
        // After SIGKILL a blocking wait is enough, and it reaps the child so that no zombie is
        // left.
        const pid_t waited = waitpid(child, &status, killed ? 0 : WNOHANG);
        if (waited == child)
            return true;
        if (waited < 0 && errno != EINTR)
            return false;
        // Only an interrupted wait gets here with a value other than 0; it is simply tried again.
        if (waited != 0)
            continue;
        if (stopAsked(stop))
            exchanged.stopped = true;
        else if (Clock::now() - exchanged.lastProgress > patience)
            exchanged.stalled = true;
        if (exchanged.stopped || exchanged.stalled) {
            killed = true;
            kill(child, SIGKILL);
        } else {
            // With no descriptors, poll serves as a sleep between two looks at the child.
            poll(nullptr, 0, stopCheckMs);
        }
    }
}
} // namespace

// For "/usr/bin/lp" the last slash is at 8, giving "lp"; without a slash, npos + 1 is 0 and the
// whole path is the name.
std::string Command_Name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string Printer_Command() {
    // The names are the outer loop, so an lp late on the PATH still wins over an lpr in an earlier
    // directory.
    for (const char* name : printerCommands) {
        const std::string path = findOnPath(name);
        if (!path.empty())
            return path;
    }
    return "";
}

Printer_Job Send_To_Printer(const std::string& command, const std::string& title,
                            const std::string& text, const Printer_Stop& stop,
                            std::chrono::milliseconds patience) {
    return Send_To_Printer(command, title, Single_Piece(text.data(), text.size()), stop, patience);
}

Printer_Job Send_To_Printer(const std::string& command, const std::string& title,
                            const Safe_File_Source& text, const Printer_Stop& stop,
                            std::chrono::milliseconds patience) {
    Printer_Job job;
    const std::string name = Command_Name(command);
    // lp names a job with -t, lpr with -T; made before the fork, which may not allocate.
    std::string titleOption = name == "lpr" ? "-T" : "-t";
    std::string jobTitle = title;
    // argv points into these three strings, which must stay unchanged until the child has run
    // execv on its copy of them.
    char* const argv[] = {const_cast<char*>(name.c_str()), titleOption.data(), jobTitle.data(),
                          nullptr};
    // Blocked before the fork, so the child starts with SIGPIPE blocked too and needs mask() to
    // undo it.
    const Sigpipe_Blocked blocked;
    Descriptor inputRead, inputWrite, errorsRead, errorsWrite;
    const Descriptor discarded(open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (!discarded.open() || !makePipe(inputRead, inputWrite) ||
        !makePipe(errorsRead, errorsWrite)) {
        job.failure = name + " could not be started: " + std::strerror(errno);
        return job;
    }
    const std::string cannotRun = "cannot run " + command + "\n";
    const long maxFd = sysconf(_SC_OPEN_MAX);
    const pid_t child = fork();
    if (child < 0) {
        job.failure = name + " could not be started: " + std::strerror(errno);
        return job;
    }
    if (child == 0)
        runCommand(command.c_str(), argv, inputRead.get(), discarded.get(), errorsWrite.get(),
                   blocked.mask(), cannotRun, maxFd);
    // The parent must drop the child's ends: its own errorsWrite would keep the errors from ever
    // ending, and its own inputRead would keep a write from failing with EPIPE.
    inputRead.reset();
    errorsWrite.reset();
    Exchange exchanged = exchange(inputWrite, errorsRead, text, stop, patience);
    // Still open when the exchange broke off early; closing it lets a command that was not killed
    // see the end of its input.
    inputWrite.reset();
    errorsRead.reset();
    int status = 0;
    const bool waited = waitFor(child, status, exchanged, stop, patience);
    job.error_line = firstLine(exchanged.errors);
    // The order matters. A child killed for a stop or a stall also shows as ended by signal 9, so
    // those causes come first; a bad exit status says more than the broken pipe it often brings.
    // EPIPE with status 0 still fails, as part of the text was not taken.
    if (!waited)
        job.failure = name + " could not be waited for: " + std::strerror(errno);
    else if (exchanged.stopped)
        job.failure = name + " was ended, as the program is to stop";
    else if (exchanged.stalled)
        job.failure =
            name + " did not answer for " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(patience).count()) +
            " s";
    else if (WIFSIGNALED(status))
        job.failure = name + " was ended by signal " + std::to_string(WTERMSIG(status));
    else if (WEXITSTATUS(status) != 0)
        job.failure = name + " ended with exit status " + std::to_string(WEXITSTATUS(status));
    else if (exchanged.writeError == EPIPE)
        job.failure = name + " stopped reading the catalog";
    else if (exchanged.writeError != 0)
        job.failure = "Writing to " + name + " failed: " + std::strerror(exchanged.writeError);
    else
        job.sent = true;
    return job;
}
