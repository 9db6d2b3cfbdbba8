/*
 * Walks the path to its last directory, then chooses by what the name there is: a device or FIFO
 * gets the bytes directly through a non-blocking descriptor, and anything else, a missing name
 * included, goes to Write_Walked_File.
 */
#include "files/output_file.h"

#include "files/walked_path.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at stop.
constexpr int stopCheckMs = 100;

bool isDeviceOrFifo(const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode); }

// The descriptor stays non-blocking, so that a reader that stops reading never holds the
// program in a write that a signal handler would restart.
bool writeWaiting(const Safe_File_Calls& calls, int fd, const char* data, size_t size,
                  const Output_Stop& stop, std::chrono::milliseconds patience) {
    // Patience runs from the last byte taken, not from the start: with 5 seconds of it, a reader
    // that takes something every 4 seconds is not given up.
    Clock::time_point progress = Clock::now();
    while (size > 0) {
        const ssize_t written = calls.write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<size_t>(written);
            progress = Clock::now();
            continue;
        }
        // A full FIFO gives EAGAIN and a signal EINTR, and both go on to the checks below; any
        // other error ends the write.
        if (written == 0 || (errno != EAGAIN && errno != EINTR))
            return false;
        if ((stop && stop()) || Clock::now() - progress > patience)
            return false;
        pollfd ready = {fd, POLLOUT, 0};
        // The result is not needed: after room, a timeout or a signal alike, the next write shows
        // how things stand.
        poll(&ready, 1, stopCheckMs);
    }
    return true;
}

bool writeStraightInto(const Walked_Path& walked, const Safe_File_Source& next_piece,
                       const Output_Stop& stop, std::chrono::milliseconds patience) {
    const Safe_File_Calls& calls = *safeFileCalls;
    // Write only: a FIFO opened for reading too would never lack a reader.
    const int fd = openat(walked.directory(), walked.name(),
                          O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened;
    // The name may have changed since the caller looked at it, so the descriptor is judged again
    // before any byte goes out.
    bool written = fstat(fd, &opened) == 0 && isDeviceOrFifo(opened);
    const void* piece;
    size_t size;
    while (written && next_piece(piece, size))
        written =
            piece && writeWaiting(calls, fd, static_cast<const char*>(piece), size, stop, patience);
    const bool closed = calls.close(fd) == 0;
    return written && closed;
}

} // namespace

bool Write_Output_File(const char* path, const Safe_File_Source& next_piece,
                       const Output_Stop& stop, std::chrono::milliseconds patience) {
    Walked_Path walked;
    if (!Walk_Path(path, true, walked))
        return false;
    struct stat st;
    // Walk_Path has already followed the links, so a link found here now is not followed.
    if (fstatat(walked.directory(), walked.name(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        isDeviceOrFifo(st))
        return writeStraightInto(walked, next_piece, stop, patience);
    return Write_Walked_File(walked, next_piece) == Save_Result::saved;
}

bool Write_Output_File(const char* path, const void* data, size_t size, const Output_Stop& stop) {
    return Write_Output_File(path, Single_Piece(data, size), stop);
}
