// Safe writes: the old file survives every failure, links stay links.
#include "failing_file_calls.h"
#include "private_mounts.h"
#include "safe_file.h"
#include "scratch_directory.h"

#include <cstdio>
#include <iostream>
#include <sys/stat.h>

namespace {

using SafeFile = ScratchDirectory;

const std::string oldImage = "the old file, byte for byte\n";

std::string bytes(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; i++)
        data[i] = static_cast<char>(i * 7 + 3);
    return data;
}

bool writeSafely(const std::string& path, const std::string& data) {
    return Write_File_Safely(path.c_str(), data.data(), data.size());
}

mode_t modeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool isLink(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST_F(SafeFile, CreatesANewFileWithTheUsualPermissions) {
    const mode_t mask = umask(022);
    const std::string data = bytes(5000);
    EXPECT_TRUE(writeSafely("target", data));
    umask(mask);
    EXPECT_EQ(contents("target"), data);
    EXPECT_EQ(modeOf("target"), 0644u);
    EXPECT_EQ(entries(), std::set<std::string>{"target"});
}

TEST_F(SafeFile, ReplacesAnOldFileAndKeepsItsPermissions) {
    writeFile("target", oldImage);
    ASSERT_EQ(chmod("target", 0600), 0);
    EXPECT_TRUE(writeSafely("target", "new"));
    EXPECT_EQ(contents("target"), "new");
    EXPECT_EQ(modeOf("target"), 0600u);
    EXPECT_TRUE(writeSafely("target", ""));
    EXPECT_EQ(contents("target"), "");
    EXPECT_EQ(entries(), std::set<std::string>{"target"});
}

TEST_F(SafeFile, ALinkStaysALinkAndItsTargetIsReplaced) {
    ASSERT_EQ(mkdir("store", 0755), 0);
    writeFile("store/data", oldImage);
    ASSERT_EQ(symlink("store/data", "relative"), 0);
    ASSERT_EQ(symlink((directory + "/relative").c_str(), "absolute"), 0);
    ASSERT_EQ(symlink("missing", "store/dangling"), 0);
    ASSERT_EQ(symlink("store/dangling", "to-dangling"), 0);

    EXPECT_TRUE(writeSafely("relative", "one"));
    EXPECT_TRUE(isLink("relative"));
    EXPECT_EQ(contents("store/data"), "one");

    EXPECT_TRUE(writeSafely("absolute", "two"));
    EXPECT_TRUE(isLink("absolute"));
    EXPECT_TRUE(isLink("relative"));
    EXPECT_EQ(contents("store/data"), "two");

    // A dangling link's target is created where the link points.
    EXPECT_TRUE(writeSafely("to-dangling", "three"));
    EXPECT_TRUE(isLink("to-dangling"));
    EXPECT_EQ(contents("store/missing"), "three");

    EXPECT_EQ(entries(), (std::set<std::string>{"absolute", "relative", "store", "to-dangling"}));
    EXPECT_EQ(entries("store"), (std::set<std::string>{"dangling", "data", "missing"}));
}

TEST_F(SafeFile, ALinkLoopIsAFailure) {
    ASSERT_EQ(symlink("b", "a"), 0);
    ASSERT_EQ(symlink("a", "b"), 0);
    EXPECT_FALSE(writeSafely("a", "x"));
    EXPECT_TRUE(isLink("a"));
    EXPECT_EQ(entries(), (std::set<std::string>{"a", "b"}));
}

TEST_F(SafeFile, AFailureAtAnyStepLeavesTheOldFileAndNoTemporary) {
    const std::string data = bytes(1000);
    for (FileStep step : everyFileStep) {
        writeFile("target", oldImage);
        {
            FailingFileCalls failing(step);
            EXPECT_FALSE(writeSafely("target", data)) << nameOf(step);
        }
        EXPECT_EQ(contents("target"), oldImage) << nameOf(step);
        EXPECT_EQ(entries(), std::set<std::string>{"target"}) << nameOf(step);
    }
}

TEST_F(SafeFile, ShortWritesAreContinued) {
    const std::string data = bytes(1000);
    writeFile("target", oldImage);
    FailingFileCalls cut(FileStep::none);
    EXPECT_TRUE(writeSafely("target", data));
    EXPECT_EQ(FailingFileCalls::writes, 10);
    EXPECT_EQ(contents("target"), data);
}

ssize_t interruptedOnce(int fd, const void* data, size_t size) {
    static bool interrupted = false;
    if (!interrupted) {
        interrupted = true;
        errno = EINTR;
        return -1;
    }
    return ::write(fd, data, size);
}

ssize_t writesNothing(int, const void*, size_t) { return 0; }

TEST_F(SafeFile, AnInterruptedWriteIsRetriedAndAWriteOfNothingFails) {
    writeFile("target", oldImage);
    Safe_File_Calls calls = systemFileCalls;
    calls.write = interruptedOnce;
    safeFileCalls = &calls;
    EXPECT_TRUE(writeSafely("target", "after EINTR"));
    EXPECT_EQ(contents("target"), "after EINTR");

    calls.write = writesNothing;
    EXPECT_FALSE(writeSafely("target", "never"));
    safeFileCalls = &systemFileCalls;
    EXPECT_EQ(contents("target"), "after EINTR");
    EXPECT_EQ(entries(), std::set<std::string>{"target"});
}

TEST_F(SafeFile, ATargetThatIsADirectoryOrInAMissingOneFails) {
    ASSERT_EQ(mkdir("target", 0755), 0);
    writeFile("target/inside", oldImage);
    EXPECT_FALSE(writeSafely("target", "x"));
    EXPECT_EQ(contents("target/inside"), oldImage);
    EXPECT_FALSE(writeSafely("missing/target", "x"));
    EXPECT_EQ(entries(), std::set<std::string>{"target"});
    EXPECT_EQ(entries("target"), std::set<std::string>{"inside"});
}

// Reports a failed expectation from a child process, which has no test framework to tell.
bool expect(bool condition, const char* what) {
    if (!condition)
        std::cerr << "expected: " << what << "\n";
    return condition;
}

TEST_F(SafeFile, AReadOnlyDirectoryFailsAndKeepsTheOldFile) {
    ASSERT_EQ(mkdir("locked", 0755), 0);
    writeFile("locked/target", oldImage);
    const std::string locked = directory + "/locked";
    const IsolatedResult result = runWithOwnMounts(
        [&] {
            // Read-only for every user, root included.
            return mount(locked.c_str(), locked.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                   mount(nullptr, locked.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                         nullptr) == 0;
        },
        [&] {
            return expect(!writeSafely("locked/target", bytes(100)), "the write fails") &&
                   expect(contents("locked/target") == oldImage, "the old file stays") &&
                   expect(entries("locked") == std::set<std::string>{"target"},
                          "no temporary file");
        });
    if (result == IsolatedResult::unavailable)
        GTEST_SKIP() << "this sandbox refuses a private mount namespace, so no directory can "
                        "be made read-only for this user";
    EXPECT_EQ(result, IsolatedResult::passed);
}

TEST_F(SafeFile, AFullDiskFailsAndKeepsTheOldFile) {
    ASSERT_EQ(mkdir("disk", 0755), 0);
    const std::string disk = directory + "/disk";
    const IsolatedResult result = runWithOwnMounts(
        [&] {
            return mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") == 0 &&
                   writeSafely("disk/target", oldImage);
        },
        [&] {
            return expect(!writeSafely("disk/target", bytes(1 << 20)), "the write fails") &&
                   expect(contents("disk/target") == oldImage, "the old file stays") &&
                   expect(entries("disk") == std::set<std::string>{"target"},
                          "no temporary file") &&
                   expect(writeSafely("disk/target", "small"), "a small write still fits");
        });
    if (result == IsolatedResult::unavailable)
        GTEST_SKIP() << "this sandbox refuses a private mount namespace, so no small file "
                        "system can be mounted to fill";
    EXPECT_EQ(result, IsolatedResult::passed);
}

} // namespace
