// Runs each test in a fresh temporary directory, the current one while the test runs, with
// the whole-file reads and writes at hand.
#pragma once

#include "support/temporary_directory.h"
#include "support/whole_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <unistd.h>

class ScratchDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previous = cwd;
        scratch = std::make_unique<TemporaryDirectory>("vektaris");
        directory = scratch->path();
        ASSERT_FALSE(directory.empty());
        ASSERT_EQ(chdir(directory.c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(chdir(previous.c_str()), 0);
        scratch.reset();
    }

    std::string previous;
    std::string directory;

private:
    std::unique_ptr<TemporaryDirectory> scratch;
};
