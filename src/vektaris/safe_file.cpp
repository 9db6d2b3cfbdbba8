// Write to a temporary file, flush it to disk, then rename it over the target.
#include "safe_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int openTemp(char* nameTemplate, mode_t mode) {
    const int fd = mkstemp(nameTemplate);
    if (fd < 0)
        return -1;
    if (fchmod(fd, mode) != 0) {
        ::close(fd);
        unlink(nameTemplate);
        return -1;
    }
    return fd;
}

// Follows symbolic links to the file that is to be replaced; false on a link loop or an
// unreadable link.
bool resolveLinks(const char* path, std::string& resolved) {
    resolved = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::vector<char> target(st.st_size > 0 ? st.st_size + 1 : 4096);
        const ssize_t length = readlink(resolved.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<size_t>(length) >= target.size())
            return false;
        const std::string link(target.data(), static_cast<size_t>(length));
        if (link.empty())
            return false;
        if (link[0] == '/') {
            resolved = link;
        } else {
            const size_t slash = resolved.rfind('/');
            resolved =
                (slash == std::string::npos ? std::string() : resolved.substr(0, slash + 1)) + link;
        }
    }
    return false;
}

// The replacement keeps the old file's permissions; a new file gets the usual ones.
mode_t modeFor(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool writeAll(const Safe_File_Calls& calls, int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = calls.write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Makes the rename itself durable. The new file is already in place, so a directory that
// cannot be synced (some filesystems refuse) does not undo the save.
void syncDirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    fsync(fd);
    ::close(fd);
}

} // namespace

const Safe_File_Calls systemFileCalls = {openTemp, ::write, ::fsync, ::close, ::rename};
const Safe_File_Calls* safeFileCalls = &systemFileCalls;

bool Write_File_Safely(const char* path, const void* data, size_t size) {
    bool given = false;
    return Write_File_Safely(path, [&](const void*& piece, size_t& pieceSize) {
        if (given)
            return false;
        given = true;
        piece = data;
        pieceSize = size;
        return true;
    });
}

bool Write_File_Safely(const char* path, const Safe_File_Source& next_piece) {
    const Safe_File_Calls& calls = *safeFileCalls;
    std::string target;
    if (!resolveLinks(path, target))
        return false;
    std::string tempName = target + ".XXXXXX";
    const int fd = calls.open_temp(&tempName[0], modeFor(target));
    if (fd < 0)
        return false;
    bool written = true;
    const void* piece;
    size_t pieceSize;
    while (written && next_piece(piece, pieceSize))
        written = writeAll(calls, fd, static_cast<const char*>(piece), pieceSize);
    written = written && calls.sync(fd) == 0;
    const bool closed = calls.close(fd) == 0;
    if (written && closed && calls.rename(tempName.c_str(), target.c_str()) == 0) {
        syncDirectoryOf(target);
        return true;
    }
    unlink(tempName.c_str());
    return false;
}
