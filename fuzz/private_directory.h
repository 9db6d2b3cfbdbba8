// A fresh temporary directory made the current one for the whole fuzz run, removed at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class PrivateDirectory {
public:
    explicit PrivateDirectory(const char* prefix) {
        std::string pattern = (base() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(&pattern[0]) == nullptr || chdir(pattern.c_str()) != 0)
            std::abort();
        path = pattern;
    }
    ~PrivateDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(base(), ignored);
        std::filesystem::remove_all(path, ignored);
    }
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;

    std::string path;

private:
    // Memory-backed where the system has it: every save flushes its file to disk.
    static std::filesystem::path base() {
        std::error_code ignored;
        if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", ignored))
            return "/dev/shm";
        return std::filesystem::temp_directory_path();
    }
};
