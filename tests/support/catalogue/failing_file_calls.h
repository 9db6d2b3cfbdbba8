// Save calls that fail at a chosen step, put in place for the life of an object.
#pragma once

#include "files/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

// A step of the save is a call on the file saved: the rollback journal's calls go through.
inline bool isJournal(int fd) {
    char link[PATH_MAX];
    const ssize_t length =
        readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    if (length <= 0)
        return false;
    const std::string path(link, size_t(length));
    return path.substr(path.rfind('/') + 1).find("journal-") != std::string::npos;
}

enum class FileStep {
    none,
    open,
    reserve,
    firstWrite,
    laterWrite,
    truncate,
    sync,
    close,
    rename,
    directorySync
};

inline const char* nameOf(FileStep step) {
    switch (step) {
    case FileStep::none: return "none";
    case FileStep::open: return "open";
    case FileStep::reserve: return "reserve";
    case FileStep::firstWrite: return "first write";
    case FileStep::laterWrite: return "later write";
    case FileStep::truncate: return "truncate";
    case FileStep::sync: return "sync";
    case FileStep::close: return "close";
    case FileStep::rename: return "rename";
    case FileStep::directorySync: return "directory sync";
    }
    return "?";
}

// The steps of a save through a temporary file, and of one that writes the old file in place.
constexpr FileStep everyFileStep[] = {FileStep::open, FileStep::firstWrite, FileStep::laterWrite,
                                      FileStep::sync, FileStep::close,      FileStep::rename};
constexpr FileStep everyInPlaceStep[] = {
    FileStep::open,     FileStep::reserve, FileStep::firstWrite, FileStep::laterWrite,
    FileStep::truncate, FileStep::sync,    FileStep::close};

class FailingFileCalls {
public:
    // Writes are cut to this many bytes, so that a write of more takes several calls.
    static constexpr size_t writeChunk = 100;

    // The step fails with error, or with the error that is usual for it when error is 0.
    explicit FailingFileCalls(FileStep step, int error = 0) {
        failing = step;
        failure = error;
        writes = 0;
        truncates = 0;
        safeFileCalls = &calls;
    }
    ~FailingFileCalls() { safeFileCalls = &systemFileCalls; }
    FailingFileCalls(const FailingFileCalls&) = delete;
    FailingFileCalls& operator=(const FailingFileCalls&) = delete;

    static inline int writes = 0;

private:
    static int openTemp(int at, char* name) {
        return failing == FileStep::open ? fail(EACCES) : systemFileCalls.open_temp(at, name);
    }
    static int openExisting(int at, const char* name) {
        return failing == FileStep::open ? fail(EACCES) : systemFileCalls.open_existing(at, name);
    }
    static int reserve(int fd, off_t offset, off_t length) {
        return failing == FileStep::reserve ? fail(ENOSPC)
                                            : systemFileCalls.reserve(fd, offset, length);
    }
    static ssize_t write(int fd, const void* data, size_t size) {
        if (isJournal(fd))
            return ::write(fd, data, size);
        const int call = writes++;
        if ((failing == FileStep::firstWrite && call == 0) ||
            (failing == FileStep::laterWrite && call == 2))
            return fail(ENOSPC);
        return ::write(fd, data, std::min(size, writeChunk));
    }
    // The only call that fails, so that what a failure leaves can be put right.
    static int truncate(int fd, off_t length) {
        return failing == FileStep::truncate && truncates++ == 0 ? fail(EIO)
                                                                 : ::ftruncate(fd, length);
    }
    static int sync(int fd) {
        return failing == FileStep::sync && !isJournal(fd) ? fail(EIO) : ::fsync(fd);
    }
    // The descriptor is closed either way, as close does on an error.
    static int close(int fd) {
        const int result = ::close(fd);
        return failing == FileStep::close ? fail(EIO) : result;
    }
    static int rename(int at, const char* from, const char* to) {
        return failing == FileStep::rename ? fail(EXDEV) : systemFileCalls.rename(at, from, to);
    }
    static int syncDirectory(int at) {
        return failing == FileStep::directorySync ? fail(EIO) : systemFileCalls.sync_directory(at);
    }
    static int fail(int usual) {
        errno = failure != 0 ? failure : usual;
        return -1;
    }

    static inline FileStep failing = FileStep::none;
    static inline int failure = 0;
    static inline int truncates = 0;
    static inline const Safe_File_Calls calls = {
        openTemp, openExisting, reserve, write, truncate, sync, close, rename, syncDirectory};
};

// A disk that dies for good after some writes to the file saved, each cut to
// FailingFileCalls::writeChunk bytes; the rollback journal's writes go through. Put in place
// for the life of an object.
class DyingDisk {
public:
    explicit DyingDisk(int good_writes) {
        goodWrites = good_writes;
        calls = systemFileCalls;
        calls.write = write;
        safeFileCalls = &calls;
    }
    ~DyingDisk() { safeFileCalls = &systemFileCalls; }
    DyingDisk(const DyingDisk&) = delete;
    DyingDisk& operator=(const DyingDisk&) = delete;

private:
    static ssize_t write(int fd, const void* data, size_t size) {
        if (isJournal(fd) || goodWrites-- > 0)
            return ::write(fd, data, std::min(size, FailingFileCalls::writeChunk));
        errno = EIO;
        return -1;
    }

    static inline int goodWrites = 0;
    static inline Safe_File_Calls calls = {};
};
