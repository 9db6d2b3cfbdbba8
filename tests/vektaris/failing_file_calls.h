// Safe-write calls that fail at a chosen step, put in place for the life of an object.
#pragma once

#include "safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

// Makes one chosen step of a file write fail while the other steps still act on real files.
// Constructing the object stores the step and points safeFileCalls at a table of static functions,
// which check that step to decide between an error and the system's result. The step and the write
// count are shared statics, so only one object may live at a time.
enum class FileStep { none, open, firstWrite, laterWrite, sync, close, rename };

inline const char* nameOf(FileStep step) {
    switch (step) {
    case FileStep::none: return "none";
    case FileStep::open: return "open";
    case FileStep::firstWrite: return "first write";
    case FileStep::laterWrite: return "later write";
    case FileStep::sync: return "sync";
    case FileStep::close: return "close";
    case FileStep::rename: return "rename";
    }
    return "?";
}

constexpr FileStep everyFileStep[] = {FileStep::open, FileStep::firstWrite, FileStep::laterWrite,
                                      FileStep::sync, FileStep::close,      FileStep::rename};

class FailingFileCalls {
public:
    // Writes are cut to this many bytes, so that a write of more takes several calls.
    static constexpr size_t writeChunk = 100;

    explicit FailingFileCalls(FileStep step) {
        failing = step;
        writes = 0;
        safeFileCalls = &calls;
    }
    // Puts back the system's calls, not those in place before, so a nested object would end the
    // outer one's failures early.
    ~FailingFileCalls() { safeFileCalls = &systemFileCalls; }
    FailingFileCalls(const FailingFileCalls&) = delete;
    FailingFileCalls& operator=(const FailingFileCalls&) = delete;

    static inline int writes = 0;

private:
    static int open(char* name, mode_t mode) {
        if (failing == FileStep::open)
            return fail(EACCES);
        return systemFileCalls.open_temp(name, mode);
    }
    static ssize_t write(int fd, const void* data, size_t size) {
        const int call = writes++;
        // For 250 bytes, calls 0 and 1 write 100 each and call 2 fails with the file partly
        // written; 200 bytes are done before that.
        if ((failing == FileStep::firstWrite && call == 0) ||
            (failing == FileStep::laterWrite && call == 2))
            return fail(ENOSPC);
        return ::write(fd, data, std::min(size, writeChunk));
    }
    static int sync(int fd) { return failing == FileStep::sync ? fail(EIO) : ::fsync(fd); }
    // The descriptor is closed either way, as close does on an error.
    static int close(int fd) {
        const int result = ::close(fd);
        return failing == FileStep::close ? fail(EIO) : result;
    }
    static int rename(const char* from, const char* to) {
        return failing == FileStep::rename ? fail(EXDEV) : ::rename(from, to);
    }
    static int fail(int error) {
        errno = error;
        return -1;
    }

    static inline FileStep failing = FileStep::none;
    // Filled by position, so the order must match the members of Safe_File_Calls.
    static inline const Safe_File_Calls calls = {open, write, sync, close, rename};
};
