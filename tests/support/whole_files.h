// Files read and written whole, and the names in a directory, for tests that look at what
// was left on disk.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

// The file's bytes; none where it cannot be read.
inline std::string contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    if (in.peek() != EOF)
        bytes << in.rdbuf();
    return bytes.str();
}

inline void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
}

// The names in a directory, to see that nothing was left behind.
inline std::set<std::string> entries(const std::string& where = ".") {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(where))
        names.insert(entry.path().filename().string());
    return names;
}
