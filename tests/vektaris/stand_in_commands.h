// Stand-in commands for the print command: shell scripts in a fresh directory of their own,
// which is the whole PATH while the test runs.
#pragma once

#include "scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

class StandInPath {
public:
    StandInPath() {
        if (const char* path = std::getenv("PATH")) {
            had = true;
            previous = path;
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vektaris-bin-XXXXXX").string();
        if (mkdtemp(&pattern[0]) != nullptr)
            directory = pattern;
        EXPECT_FALSE(directory.empty());
        setenv("PATH", directory.c_str(), 1);
    }
    ~StandInPath() {
        if (had)
            setenv("PATH", previous.c_str(), 1);
        else
            unsetenv("PATH");
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    StandInPath(const StandInPath&) = delete;
    StandInPath& operator=(const StandInPath&) = delete;

    // A shell script named name, run by /bin/sh with the system's commands at hand,
    // executable unless told otherwise.
    void add(const std::string& name, const std::string& script, bool executable = true) const {
        const std::string path = directory + "/" + name;
        std::ofstream(path) << "#!/bin/sh\nPATH=/usr/bin:/bin\n" << script << "\n";
        std::filesystem::permissions(path, executable ? std::filesystem::perms(0755)
                                                      : std::filesystem::perms(0644));
    }
    std::string path(const std::string& name) const { return directory + "/" + name; }

    // Records its arguments, one a line, in <name>.args and its input in <name>.input,
    // beside the working directory's files.
    static std::string recorder(const std::string& name) {
        return "printf '%s\\n' \"$@\" > " + name + ".args; cat > " + name + ".input";
    }

private:
    std::string directory;
    std::string previous;
    bool had = false;
};

// A test in a fresh working directory with stand-ins, none until the test adds them.
class StandInTest : public ScratchDirectory {
protected:
    void SetUp() override {
        ScratchDirectory::SetUp();
        bin = std::make_unique<StandInPath>();
    }
    void TearDown() override {
        bin.reset();
        ScratchDirectory::TearDown();
    }
    std::unique_ptr<StandInPath> bin;
};
