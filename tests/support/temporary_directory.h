// A fresh directory of a test's own under the system's temporary one, removed with all it
// holds when the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class TemporaryDirectory {
public:
    // Named prefix-XXXXXX; the path is empty where none could be made.
    explicit TemporaryDirectory(const std::string& prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(&pattern[0]) != nullptr)
            made = pattern;
    }
    // A test may have taken the owner's rights away to see a failure.
    ~TemporaryDirectory() {
        if (made.empty())
            return;
        std::error_code ignored;
        std::filesystem::permissions(made, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(made, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return made; }

private:
    std::string made;
};
