// Stand-in commands for the print command: shell scripts in a fresh directory of their own,
// which is the whole PATH while the test runs.
#pragma once

#include "support/environment_override.h"
#include "support/scratch_directory.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class StandInPath {
public:
    StandInPath() { EXPECT_FALSE(directory.path().empty()); }

    // A shell script named name, run by /bin/sh with the system's commands at hand,
    // executable unless told otherwise.
    void add(const std::string& name, const std::string& script, bool executable = true) const {
        const std::string file = path(name);
        std::ofstream(file) << "#!/bin/sh\nPATH=/usr/bin:/bin\n" << script << "\n";
        std::filesystem::permissions(file, executable ? std::filesystem::perms(0755)
                                                      : std::filesystem::perms(0644));
    }
    std::string path(const std::string& name) const { return directory.path() + "/" + name; }

    // Records its arguments, one a line, in <name>.args and its input in <name>.input,
    // beside the working directory's files.
    static std::string recorder(const std::string& name) {
        return "printf '%s\\n' \"$@\" > " + name + ".args; cat > " + name + ".input";
    }

private:
    TemporaryDirectory directory{"vektaris-bin"};
    EnvironmentOverride searchPath{"PATH", directory.path()};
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
