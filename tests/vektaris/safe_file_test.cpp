// Safe writes: the old file survives every failure, links stay links.
#include "files/output_file.h"
#include "files/safe_file.h"
#include "files/walked_path.h"
#include "support/catalogue/failing_file_calls.h"
#include "support/child_expectation.h"
#include "support/other_user.h"
#include "support/patterned_bytes.h"
#include "support/private_mounts.h"
#include "support/refused_calls.h"
#include "support/scratch_directory.h"

#include <cstdio>
#include <linux/fs.h>
#include <regex>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <thread>

namespace {

using SafeFile = ScratchDirectory;

// Tests put these bytes in a file before a save and compare afterwards, so a save that failed
// halfway shows up as any difference from this text, including a truncated or empty file.
const std::string oldImage = "the old file, byte for byte\n";

// Reduces the result to a bool that is true for saved alone. Save_Result::unconfirmed therefore
// reads as false, just like a plain failure, and a test that must tell the two apart calls
// Write_File_Safely itself.
bool writeSafely(const std::string& path, const std::string& data) {
    return Write_File_Safely(path.c_str(), data.data(), data.size()) == Save_Result::saved;
}

// stat follows links, so for a link this is the mode of its target. The mask drops the file type
// and keeps the permission bits with set-user-ID, set-group-ID and sticky. A file that can't be
// examined gives 0, the same as a file of mode 0000, so a check for 0000 needs another check that
// the file exists.
mode_t modeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Needs lstat, since stat would describe the file at the end of the link and never report a link.
bool isLink(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Describes the name itself, not what a link leads to. A failed lstat is recorded as a test
// failure but doesn't stop the test, so the struct starts zeroed and callers then compare against
// zeros rather than leftover memory.
struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Whether the file under that name is still the one that st describes.
bool sameFile(const std::string& path, const struct stat& st) {
    // An inode number is unique only within one file system, so the device is compared too. A
    // replacement is written beside the old file while that still exists, so it can't have the old
    // inode number: a match means written in place, a difference means replaced.
    const struct stat now = statOf(path);
    return now.st_dev == st.st_dev && now.st_ino == st.st_ino;
}

// A device node like the system's, made here so that no test can harm the system's own.
bool makeDevice(const std::string& name, unsigned major, unsigned minor) {
    // Making a device node takes privileges an ordinary user lacks, so false is an expected answer
    // and callers skip the device part of their checks.
    return mknod(name.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

TEST_F(SafeFile, CreatesANewFileWithTheUsualPermissions) {
    // The umask belongs to the whole process and would change the mode of the new file. With 022 a
    // file asked for as 0666 comes out as 0644, the value checked below. Only EXPECT checks stand
    // before the mask is put back, so a failure can't leave it changed for later tests.
    const mode_t mask = umask(022);
    const std::string data = patternedBytes(5000, 3);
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
    // Saving no bytes must leave an empty file rather than no file. The entries check below is
    // what tells the two apart.
    EXPECT_TRUE(writeSafely("target", ""));
    EXPECT_EQ(contents("target"), "");
    EXPECT_EQ(entries(), std::set<std::string>{"target"});
}

TEST_F(SafeFile, ALinkStaysALinkAndItsTargetIsReplaced) {
    ASSERT_EQ(mkdir("store", 0755), 0);
    writeFile("store/data", oldImage);
    ASSERT_EQ(symlink("store/data", "relative"), 0);
    // This link leads to another link, so the save through it has two hops to follow, absolute to
    // relative to store/data, and both must remain links.
    ASSERT_EQ(symlink((directory + "/relative").c_str(), "absolute"), 0);
    // A relative link is resolved from the directory that holds the link. From store, "missing"
    // means store/missing, so a save that resolved it from the current directory would create the
    // file in the wrong place.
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
    // Following a leads to b and back to a without end, so the save has to give up by itself and
    // must not replace either link with a regular file.
    EXPECT_FALSE(writeSafely("a", "x"));
    EXPECT_TRUE(isLink("a"));
    EXPECT_EQ(entries(), (std::set<std::string>{"a", "b"}));
}

// The file that a save writes, also asked for before anything is written.
TEST_F(SafeFile, FollowLinksFindsTheFileASaveWrites) {
    ASSERT_EQ(mkdir("store", 0755), 0);
    ASSERT_EQ(symlink("store/data", "relative"), 0);
    ASSERT_EQ(symlink("data", "store/inner"), 0);
    ASSERT_EQ(symlink("store/inner", "chain"), 0);
    const std::string elsewhere = directory + "/store/elsewhere";
    ASSERT_EQ(symlink(elsewhere.c_str(), "absolute"), 0);
    ASSERT_EQ(symlink("b", "a"), 0);
    ASSERT_EQ(symlink("a", "b"), 0);
    // None of the files named here exist, so found means that the links lead to a definite name,
    // not that a file is there. For example, chain gives store/inner, whose text "data" is read
    // from within store and gives store/data.
    const struct {
        const char* name;
        bool found;
        std::string file;
    } cases[] = {
        {"plain", true, "plain"},
        {"relative", true, "store/data"},
        {"chain", true, "store/data"},
        {"absolute", true, elsewhere},
        {"a", false, ""},
    };
    for (const auto& k : cases) {
        std::string file;
        EXPECT_EQ(Follow_Links(k.name, file), k.found) << k.name;
        // After a failed call the content of file is not looked at: both sides are then empty
        // strings.
        EXPECT_EQ(k.found ? file : "", k.file) << k.name;
    }
}

// The walk ends in the directory that holds the file a save writes, and with its name there.
TEST_F(SafeFile, AWalkEndsBesideTheFileThatFollowingTheLinksFinds) {
    ASSERT_EQ(mkdir("store", 0755), 0);
    writeFile("plain", "x");
    ASSERT_EQ(symlink("store/data", "relative"), 0);
    ASSERT_EQ(symlink("data", "store/inner"), 0);
    ASSERT_EQ(symlink("store/inner", "chain"), 0);
    ASSERT_EQ(symlink("store", "to store"), 0);
    ASSERT_EQ(symlink((directory + "/store/elsewhere").c_str(), "absolute"), 0);
    ASSERT_EQ(symlink("b", "a"), 0);
    ASSERT_EQ(symlink("a", "b"), 0);
    // An error of 0 means the walk must succeed and end in that directory with that name. In "to
    // store/inner" a link in the middle of the path is followed first, then the last one, giving
    // data in store. With followLast false the last link is left alone, so relative stays the
    // name. A path that ends in ".." ends in the directory it reaches, with "." as the name.
    const struct {
        const char* path;
        bool followLast;
        int error;
        const char* directory;
        const char* name;
    } cases[] = {
        {"plain", true, 0, ".", "plain"},
        {"relative", true, 0, "store", "data"},
        {"chain", true, 0, "store", "data"},
        {"absolute", true, 0, "store", "elsewhere"},
        {"to store/inner", true, 0, "store", "data"},
        {"store/../relative", true, 0, "store", "data"},
        {"relative", false, 0, ".", "relative"},
        {"to store/", true, 0, ".", "store"},
        {"store/..", true, 0, ".", "."},
        {"a", true, ELOOP, nullptr, nullptr},
        {"missing/x", true, ENOENT, nullptr, nullptr},
        {"plain/x", true, ENOTDIR, nullptr, nullptr},
        {"", true, ENOENT, nullptr, nullptr},
    };
    for (const auto& k : cases) {
        Walked_Path walked;
        // Cleared so that an error left by an earlier case can't pass for the one expected here.
        errno = 0;
        EXPECT_EQ(Walk_Path(k.path, k.followLast, walked), k.error == 0) << k.path;
        if (k.error != 0) {
            EXPECT_EQ(errno, k.error) << k.path;
            continue;
        }
        struct stat walkedTo;
        // The walk hands back an open directory, not a path, so the directory is identified by
        // device and inode number.
        ASSERT_EQ(fstat(walked.directory(), &walkedTo), 0) << k.path;
        EXPECT_TRUE(sameFile(k.directory, walkedTo)) << k.path;
        EXPECT_STREQ(walked.name(), k.name) << k.path;
    }
}

TEST_F(SafeFile, AFailureAtAnyStepLeavesTheOldFileAndNoTemporary) {
    const std::string data = patternedBytes(1000, 3);
    for (FileStep step : everyFileStep) {
        // Written again in each round, so that every step starts from the same old file, whatever
        // the round before did.
        writeFile("target", oldImage);
        {
            // The block limits the object's lifetime to the save, so the checks and the next
            // round's set-up come after it has ended.
            FailingFileCalls failing(step);
            EXPECT_FALSE(writeSafely("target", data)) << nameOf(step);
        }
        EXPECT_EQ(contents("target"), oldImage) << nameOf(step);
        EXPECT_EQ(entries(), std::set<std::string>{"target"}) << nameOf(step);
    }
}

// A new name that the disk did not confirm may be gone after a power cut: neither a
// replacement nor a new file counts as saved. A side file of a unique name, which may hold
// the only copy of a list, is kept all the same, and its name told.
TEST_F(SafeFile, AFailedFlushOfTheDirectoryIsNoSave) {
    writeFile("target", oldImage);
    FailingFileCalls failing(FileStep::directorySync);
    // Calls the function directly because the exact result matters: the new names are already in
    // place, as the entries below show, yet the answer must not be saved.
    EXPECT_EQ(Write_File_Safely("target", "new", 3), Save_Result::unconfirmed);
    EXPECT_EQ(Write_File_Safely("made", "new", 3), Save_Result::unconfirmed);
    // The six X are a pattern that Write_New_File overwrites in this very buffer, which is why it
    // gets a writable pointer. Afterwards name holds the name chosen, and the checks use it to
    // find the file.
    std::string name = "aside.XXXXXX";
    EXPECT_TRUE(Write_New_File(&name[0], Single_Piece("new", 3)));
    EXPECT_EQ(contents(name), "new");
    EXPECT_EQ(entries(), (std::set<std::string>{"made", "target", name}));
}

// A file system that cannot rename without replacing, or that has no second names either,
// still takes a side file under a name of its own, and leaves no temporary file.
TEST_F(SafeFile, AUniqueNameIsGivenWhereTheFileSystemLacksTheSaferWays) {
    // Each row lists system calls to refuse and the error each then gives. The first leaves linkat
    // usable, the others refuse that too, and the last uses different error numbers for the same
    // lack, so a save that recognised only EINVAL and EPERM would fail there.
    const struct {
        const char* what;
        std::initializer_list<Refused_Call> refused;
    } cases[] = {
        {"no rename that keeps what is there", {{SYS_renameat2, EINVAL}}},
        {"nor second names", {{SYS_renameat2, EINVAL}, {SYS_linkat, EPERM}}},
        {"an old kernel", {{SYS_renameat2, ENOSYS}, {SYS_linkat, EOPNOTSUPP}}},
    };
    for (const auto& c : cases) {
        // The refusals apply to the run of this callback, so the test itself can go on using the
        // calls afterwards. The comparison with before shows that the pattern was really filled
        // in, and the one with entries that no temporary file stayed.
        const IsolatedResult result = runRefusing(c.refused, [] {
            std::string name = "aside.XXXXXX";
            const std::string before = name;
            return Write_New_File(&name[0], Single_Piece("list", 4)) && name != before &&
                   contents(name) == "list" && entries() == std::set<std::string>{name};
        });
        if (result == IsolatedResult::unavailable)
            GTEST_SKIP() << "the kernel takes no system call filter here";
        EXPECT_EQ(result, IsolatedResult::passed) << c.what;
        // The file made in this round stays in the scratch directory, and the next round expects
        // to find nothing there but its own file.
        for (const std::string& name : entries())
            std::filesystem::remove(name);
    }
}

TEST_F(SafeFile, ShortWritesAreContinued) {
    const std::string data = patternedBytes(1000, 3);
    writeFile("target", oldImage);
    FailingFileCalls cut(FileStep::none);
    EXPECT_TRUE(writeSafely("target", data));
    // 1000 bytes in 10 calls is 100 bytes a call, so the save must go on from where each short
    // write ended. Starting again from the beginning or stopping after the first would give other
    // contents.
    EXPECT_EQ(FailingFileCalls::writes, 10);
    EXPECT_EQ(contents("target"), data);
}

// The static flag makes just the first call fail, with nothing written and errno set to EINTR.
// Later calls go to the real write, so the retry succeeds.
ssize_t interruptedOnce(int fd, const void* data, size_t size) {
    static bool interrupted = false;
    if (!interrupted) {
        interrupted = true;
        errno = EINTR;
        return -1;
    }
    return ::write(fd, data, size);
}

// Reports neither progress nor an error. A loop that simply carried on after a short write would
// call this forever, so the save has to treat 0 as a failure.
ssize_t writesNothing(int, const void*, size_t) { return 0; }

TEST_F(SafeFile, AnInterruptedWriteIsRetriedAndAWriteOfNothingFails) {
    writeFile("target", oldImage);
    Safe_File_Calls calls = systemFileCalls;
    calls.write = interruptedOnce;
    // The pointer is shared by the code under test and now refers to a local variable, so it must
    // be set back before this function returns. The checks in between are EXPECT, not ASSERT,
    // because an ASSERT that failed would return early and leave it dangling. Changing calls.write
    // below takes effect through the same pointer.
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

TEST_F(SafeFile, AReadOnlyDirectoryFailsAndKeepsTheOldFile) {
    ASSERT_EQ(mkdir("locked", 0755), 0);
    writeFile("locked/target", oldImage);
    const std::string locked = directory + "/locked";
    // The first callback sets up the mounts and the second makes the save under them. Binding the
    // directory onto itself turns it into a mount whose flags can be changed separately. That
    // takes two calls, because Linux ignores the read-only flag on the first bind and applies it
    // on the remount.
    const IsolatedResult result = runWithOwnMounts(
        [&] {
            // Read-only for every user, root included.
            return mount(locked.c_str(), locked.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                   mount(nullptr, locked.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                         nullptr) == 0;
        },
        [&] {
            return expect(!writeSafely("locked/target", patternedBytes(100, 3)),
                          "the write fails") &&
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
            // The old file must be saved while there is still room. If either step fails the
            // set-up as a whole fails, and the save below is not judged.
            return mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") == 0 &&
                   writeSafely("disk/target", oldImage);
        },
        [&] {
            // 1 << 20 is 1,048,576 bytes, 16 times the 64 KiB of the disk, so the data can't fit.
            // The small save at the end also shows that the failed one gave back the space it had
            // taken.
            return expect(!writeSafely("disk/target", patternedBytes(1 << 20, 3)),
                          "the write fails") &&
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

TEST_F(SafeFile, AFileWithoutWritePermissionIsLeftAloneEvenByRoot) {
    // None of these modes has a write bit for anyone. Root can open such files for writing
    // regardless, so the refusal can't be left to the kernel: the save has to look at the mode
    // itself.
    for (mode_t mode : {0444, 0400, 0000, 0555}) {
        writeFile("target", oldImage);
        ASSERT_EQ(chmod("target", mode), 0);
        const struct stat before = statOf("target");
        EXPECT_FALSE(writeSafely("target", "new")) << std::oct << mode;
        EXPECT_EQ(contents("target"), oldImage) << std::oct << mode;
        EXPECT_TRUE(sameFile("target", before)) << std::oct << mode;
        EXPECT_EQ(modeOf("target"), mode);
        EXPECT_EQ(entries(), std::set<std::string>{"target"}) << std::oct << mode;
        // Gives the write permission back so that writeFile can fill the same file in the next
        // round.
        ASSERT_EQ(chmod("target", 0644), 0);
    }
}

TEST_F(SafeFile, AHardLinkedFileIsWrittenInPlaceSoThatEveryNameHasTheNewBytes) {
    writeFile("target", oldImage);
    ASSERT_EQ(link("target", "other name"), 0);
    const struct stat before = statOf("target");
    // Each piece of data is shorter than the one before: 5000 bytes, then 5, then none. Writing in
    // place must therefore also cut the file, or the tail of the longer data would remain after
    // "short".
    for (const std::string& data : {patternedBytes(5000, 3), std::string("short"), std::string()}) {
        EXPECT_TRUE(writeSafely("target", data)) << data.size();
        EXPECT_EQ(contents("target"), data) << data.size();
        EXPECT_EQ(contents("other name"), data) << data.size();
        EXPECT_TRUE(sameFile("target", before));
        // Two links still on the same inode mean that neither name was split off onto a file of
        // its own.
        EXPECT_EQ(statOf("target").st_nlink, 2u);
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"other name", "target"}));
}

TEST_F(SafeFile, AFailureAtAnyStepInPlaceIsAFailureAndLeavesNoOtherFile) {
    const std::string data = patternedBytes(1000, 3);
    for (FileStep step : everyInPlaceStep) {
        writeFile("target", oldImage);
        ASSERT_EQ(link("target", "other name"), 0);
        const struct stat before = statOf("target");
        {
            FailingFileCalls failing(step);
            EXPECT_FALSE(writeSafely("target", data)) << nameOf(step);
        }
        // Only when opening fails are the old bytes sure to remain. Once the writing in place has
        // begun they may be partly overwritten, so for the later steps just the failure, the inode
        // and the absence of other files are checked.
        if (step == FileStep::open) {
            EXPECT_EQ(contents("target"), oldImage);
        }
        EXPECT_TRUE(sameFile("target", before)) << nameOf(step);
        EXPECT_EQ(entries(), (std::set<std::string>{"other name", "target"})) << nameOf(step);
        // link fails if its new name already exists, so the name has to go before the next round
        // makes it again.
        ASSERT_EQ(unlink("other name"), 0);
    }
}

// A file bound over the name, as containers bind their data files: no rename can replace a
// mount point, so the bound file is written in place.
TEST_F(SafeFile, AFileMountedOverTheNameIsWrittenInPlace) {
    struct Case {
        const char* what;
        bool otherFileSystem;
    };
    const Case cases[] = {{"a file of the same file system", false},
                          {"a file of another file system", true}};
    for (const Case& c : cases) {
        // The directory of the round before would make the mkdir below fail.
        std::filesystem::remove_all("elsewhere");
        ASSERT_EQ(mkdir("elsewhere", 0755), 0);
        writeFile("target", "under the mount");
        const std::string elsewhere = directory + "/elsewhere";
        const std::string target = directory + "/target";
        const IsolatedResult result = runWithOwnMounts(
            [&] {
                // The other file system has to be mounted before the data file is written, so that
                // the file lies on it and not in the directory underneath.
                if (c.otherFileSystem &&
                    mount("tmpfs", elsewhere.c_str(), "tmpfs", 0, nullptr) != 0)
                    return false;
                writeFile("elsewhere/data", oldImage);
                return mount((elsewhere + "/data").c_str(), target.c_str(), nullptr, MS_BIND,
                             nullptr) == 0;
            },
            [&] {
                // The long data comes first, so that the short data shows the bound file is cut to
                // its new length.
                for (const std::string& data : {patternedBytes(5000, 3), std::string("short")})
                    if (!expect(writeSafely("target", data), "the save works") ||
                        !expect(contents("elsewhere/data") == data, "the bound file has it") ||
                        !expect(entries() == std::set<std::string>{"elsewhere", "target"},
                                "no temporary file"))
                        return false;
                return true;
            });
        if (result == IsolatedResult::unavailable)
            GTEST_SKIP() << "this sandbox refuses a private mount namespace, so no file can be "
                            "bound over another";
        EXPECT_EQ(result, IsolatedResult::passed) << c.what;
        // The mount was private to the run above, so here the name shows the file underneath
        // again. It must be unchanged: the save went to the bound file.
        EXPECT_EQ(contents("target"), "under the mount") << c.what;
        // On the same file system the bound file outlives the private mounts and holds the last
        // data saved, "short". In the other case it lay on the tmpfs, which is gone with them.
        if (!c.otherFileSystem) {
            EXPECT_EQ(contents("elsewhere/data"), "short") << c.what;
        }
    }
}

TEST_F(SafeFile, RootKeepsTheOwnerGroupAndModeOfAnotherUsersFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    for (mode_t mode : {0600, 0640, 02660, 0604}) {
        writeFile("target", oldImage);
        ASSERT_EQ(chown("target", nobodyUser, nobodyGroup), 0);
        // The mode is set after the owner, because chown can clear the set-ID bits of a file.
        ASSERT_EQ(chmod("target", mode), 0);
        EXPECT_TRUE(writeSafely("target", "new")) << std::oct << mode;
        const struct stat after = statOf("target");
        EXPECT_EQ(after.st_uid, nobodyUser) << std::oct << mode;
        EXPECT_EQ(after.st_gid, nobodyGroup) << std::oct << mode;
        EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(contents("target"), "new");
        EXPECT_EQ(entries(), std::set<std::string>{"target"});
    }
}

// What a save by another user does, by who owns the file and the directory and their modes.
TEST_F(SafeFile, AnotherUsersSaveKeepsOwnerAndModeOrIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run a save as another user";
    // The three outcomes are told apart by the inode and the bytes: replaced gives a new inode,
    // inPlace keeps the old one, and refused keeps the old bytes or makes no file.
    enum Way { replaced, inPlace, refused };
    struct Case {
        const char* what;
        uid_t directoryOwner;
        mode_t directoryMode;
        bool fileThere;
        uid_t fileOwner;
        mode_t fileMode;
        Way way;
    };
    const uid_t root = 0, nobody = nobodyUser;
    // The directory decides whether a file can be replaced. In a sticky one such as 01777, nobody
    // may create files but not rename over root's. In 0777 without the sticky bit a rename would
    // be possible, but the new file would belong to nobody, so writing in place is what keeps root
    // as the owner. Where no file is there, the owner and mode in the row are not used.
    const Case cases[] = {
        {"own file in own directory", nobody, 0755, true, nobody, 0640, replaced},
        {"own new file", nobody, 0755, false, 0, 0, replaced},
        {"a directory that takes no new files", root, 0755, true, nobody, 0644, inPlace},
        {"a shared file of root's", root, 01777, true, root, 0666, inPlace},
        {"root's writable file in a writable directory", root, 0777, true, root, 0666, inPlace},
        {"root's file that only root writes", root, 0777, true, root, 0644, refused},
        {"own file without write permission", nobody, 0755, true, nobody, 0444, refused},
        {"a new file where none may be made", root, 0755, false, 0, 0, refused},
    };
    // Others may pass through the scratch directory to reach shared, but not list it or create
    // files in it.
    ASSERT_EQ(chmod(directory.c_str(), 0711), 0);
    for (const Case& c : cases) {
        std::filesystem::remove_all("shared");
        ASSERT_EQ(mkdir("shared", 0700), 0);
        if (c.fileThere) {
            writeFile("shared/target", oldImage);
            ASSERT_EQ(chown("shared/target", c.fileOwner, c.fileOwner ? nobodyGroup : 0), 0);
            ASSERT_EQ(chmod("shared/target", c.fileMode), 0);
        }
        ASSERT_EQ(chown("shared", c.directoryOwner, c.directoryOwner ? nobodyGroup : 0), 0);
        // Set with chmod because the mode given to mkdir is reduced by the umask, which would turn
        // 0777 into something narrower.
        ASSERT_EQ(chmod("shared", c.directoryMode), 0);
        struct stat before {};
        if (c.fileThere)
            before = statOf("shared/target");
        // The callback compares the save with what the row expects, so passed means an expected
        // refusal as well as an expected success.
        const IsolatedResult result =
            runAsNobody([&] { return writeSafely("shared/target", "new") == (c.way != refused); });
        ASSERT_NE(result, IsolatedResult::unavailable) << c.what;
        EXPECT_EQ(result, IsolatedResult::passed) << c.what;
        // One entry if a file was there or was made, none if a new file was refused. A larger
        // number would be a temporary file left behind.
        EXPECT_EQ(entries("shared").size(), c.fileThere || c.way != refused ? 1u : 0u) << c.what;
        if (c.way == refused) {
            if (c.fileThere) {
                EXPECT_EQ(contents("shared/target"), oldImage) << c.what;
            }
            continue;
        }
        EXPECT_EQ(contents("shared/target"), "new") << c.what;
        const struct stat after = statOf("shared/target");
        if (c.fileThere) {
            EXPECT_EQ(after.st_uid, before.st_uid) << c.what;
            EXPECT_EQ(after.st_gid, before.st_gid) << c.what;
            EXPECT_EQ(after.st_mode & 07777, c.fileMode) << c.what;
            // Both sides are bools, so this checks both directions: the same inode when written in
            // place and a different one when replaced.
            EXPECT_EQ(sameFile("shared/target", before), c.way == inPlace) << c.what;
        } else {
            EXPECT_EQ(after.st_uid, nobodyUser) << c.what;
        }
    }
}

TEST_F(SafeFile, WhatIsNotARegularFileIsNeverReplaced) {
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    ASSERT_EQ(mkdir("directory", 0755), 0);
    const bool devices = makeDevice("null", 1, 3);
    ASSERT_EQ(symlink("fifo", "link to fifo"), 0);
    // Opening a FIFO for writing waits while it has no reader, so a save that didn't check the
    // file type first could hang. The saves run in a child to keep that away from the test itself.
    const IsolatedResult result =
        runInChild([] { return true; },
                   [] {
                       return !writeSafely("fifo", "x") && !writeSafely("link to fifo", "x") &&
                              !writeSafely("directory", "x") &&
                              (!makeDevice("null", 1, 3) || !writeSafely("null", "x"));
                   });
    EXPECT_EQ(result, IsolatedResult::passed) << "a write was taken, or waited for a reader";
    EXPECT_TRUE(S_ISFIFO(statOf("fifo").st_mode));
    EXPECT_TRUE(isLink("link to fifo"));
    EXPECT_TRUE(S_ISDIR(statOf("directory").st_mode));
    if (devices) {
        EXPECT_TRUE(S_ISCHR(statOf("null").st_mode));
    }
    std::set<std::string> left = {"directory", "fifo", "link to fifo"};
    if (devices)
        left.insert("null");
    EXPECT_EQ(entries(), left);
    // Skipping comes after the other checks, so a failure with the FIFO or the directory is still
    // reported.
    if (!devices)
        GTEST_SKIP() << "no device node can be made here: the FIFO and the directory were tried";
}

TEST_F(SafeFile, TheTemporaryFileIsHiddenBesideTheFileItReplacesAndLockedWhileWritten) {
    ASSERT_EQ(mkdir("store", 0755), 0);
    writeFile("store/data", oldImage);
    ASSERT_EQ(symlink("store/data", "data"), 0);
    const std::regex temporary(R"(\.data\.tmp\.[A-Za-z0-9]{6})");
    std::vector<std::string> seen;
    bool locked = false;
    int piece = 0;
    const std::string part = patternedBytes(300, 3);
    // The save draws its data from this callback: each call sets the piece and returns whether
    // there was one. With piece at 0 and 1 it returns true and the third call returns false, so
    // the file holds part twice, 600 bytes. The second call looks into store in the middle of the
    // save, when the temporary file has to be there.
    EXPECT_EQ(Write_File_Safely("data",
                                [&](const void*& data, size_t& size) {
                                    if (piece == 1) {
                                        for (const std::string& name : entries("store"))
                                            if (name != "data")
                                                seen.push_back(name);
                                        const int fd =
                                            seen.empty()
                                                ? -1
                                                : open(("store/" + seen[0]).c_str(), O_RDONLY);
                                        // A flock lock belongs to one opening of a file, so this
                                        // second opening conflicts with the save's lock even
                                        // within one process. LOCK_NB makes the conflict an error
                                        // at once; without it the test would wait for a lock that
                                        // its own save holds.
                                        locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 &&
                                                 errno == EWOULDBLOCK;
                                        if (fd >= 0)
                                            close(fd);
                                    }
                                    data = part.data();
                                    size = part.size();
                                    return piece++ < 2;
                                }),
              Save_Result::saved);
    // Must be an ASSERT, since the next lines read seen[0], which doesn't exist if no temporary
    // file was found.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(std::regex_match(seen[0], temporary)) << seen[0];
    EXPECT_TRUE(locked) << "another save could take " << seen[0] << " for a leftover";
    EXPECT_EQ(contents("store/data"), part + part);
    EXPECT_EQ(entries("store"), std::set<std::string>{"data"});
    EXPECT_EQ(entries(), (std::set<std::string>{"data", "store"}));
}

TEST_F(SafeFile, TheNextSaveRemovesLeftoversThatNoSaveIsStillWriting) {
    // Each of these misses the pattern of a leftover in one way: five characters at the end,
    // seven, another file's name, no dot in front, or a character that is no letter or digit. The
    // save must leave them all alone.
    const std::set<std::string> notLeftovers = {".target.tmp.short",  ".target.tmp.1234567",
                                                ".other.tmp.Ab12Cd",  "target.tmp.Ab12Cd",
                                                ".target.tmp.Ab-2Cd", "target"};
    // As a new file and as the replacement of an old one, and when written in place.
    for (const std::string way : {"new", "replaced", "in place"}) {
        for (const std::string& name : notLeftovers)
            writeFile(name, oldImage);
        if (way == "new") {
            ASSERT_EQ(unlink("target"), 0);
        }
        if (way == "in place") {
            ASSERT_EQ(link("target", "second name"), 0);
        }
        writeFile(".target.tmp.Ab12Cd", "killed");
        writeFile(".target.tmp.zzzzzz", "killed");
        writeFile(".target.tmp.Locked", "still written");
        // "Locked" has six letters, so the name fits the pattern and only the lock can spare this
        // file. The descriptor stays open across the save, because closing it would release the
        // lock.
        const int writer = open(".target.tmp.Locked", O_RDWR);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(flock(writer, LOCK_EX), 0);

        EXPECT_TRUE(writeSafely("target", "new")) << way;
        std::set<std::string> expected = notLeftovers;
        expected.insert(".target.tmp.Locked");
        if (way == "in place")
            expected.insert("second name");
        EXPECT_EQ(entries(), expected) << way;
        EXPECT_EQ(contents(".target.tmp.Locked"), "still written");
        EXPECT_EQ(contents("target"), "new");
        close(writer);
        for (const std::string& name : entries())
            ASSERT_EQ(unlink(name.c_str()), 0);
    }
}

// Under a file size limit a write fails (SIGXFSZ is ignored, as the program ignores it).
TEST_F(SafeFile, AFileSizeLimitFailsTheSaveAndReplacesNothing) {
    writeFile("target", oldImage);
    writeFile("linked", oldImage);
    ASSERT_EQ(link("linked", "second name"), 0);
    // A signal setting and a resource limit apply to a whole process, and an ordinary user can't
    // raise a lowered hard limit again, so both are set in a child.
    const IsolatedResult result = runInChild(
        [] {
            const rlimit limit = {4096, 4096};
            return signal(SIGXFSZ, SIG_IGN) != SIG_ERR && setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        [] {
            // 10000 bytes exceed the limit of 4096, while exactly 4096 are still allowed. For the
            // file written in place only the failure is checked, as part of the new data may
            // already be in it.
            return expect(!writeSafely("target", patternedBytes(10000, 3)),
                          "the replacement fails") &&
                   expect(contents("target") == oldImage, "the old file stays") &&
                   expect(!writeSafely("linked", patternedBytes(10000, 3)),
                          "the write in place fails") &&
                   expect(writeSafely("target", patternedBytes(4096, 3)),
                          "a save within the limit works");
        });
    EXPECT_EQ(result, IsolatedResult::passed);
    EXPECT_EQ(contents("target"), patternedBytes(4096, 3));
    EXPECT_EQ(entries(), (std::set<std::string>{"linked", "second name", "target"}));
}

TEST_F(SafeFile, OutputGoesStraightIntoADeviceOrAFifoAndNeverReplacesIt) {
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    ASSERT_EQ(mkdir("directory", 0755), 0);
    const std::string catalogue = patternedBytes(200000, 3);
    // Open before the write, so that the FIFO has a reader; more than the FIFO holds is read
    // as it comes.
    const int reader = open("fifo", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string received;
    std::thread reading([&] {
        // The deadline lets the thread end, and the join below return, even if no data ever comes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            // Since the FIFO is opened without blocking, read returns 0 when no writer has it open
            // and -1 when one has but nothing is there yet. A 0 therefore means the end only after
            // some data has come; before that the writer has not opened it yet.
            const ssize_t got = read(reader, buffer, sizeof buffer);
            if (got > 0)
                received.append(buffer, static_cast<size_t>(got));
            else if (got == 0 && !received.empty())
                return; // the writer is done
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // The result is kept and checked later, because leaving the test before the join would destroy
    // a running thread object and end the program. After the join, received can be read without a
    // lock.
    const bool written = Write_Output_File("fifo", catalogue.data(), catalogue.size());
    reading.join();
    close(reader);
    EXPECT_TRUE(written);
    EXPECT_EQ(received, catalogue);
    EXPECT_TRUE(S_ISFIFO(statOf("fifo").st_mode));
    // No reader: refused at once, rather than waiting for one.
    EXPECT_FALSE(Write_Output_File("fifo", "x", 1));
    EXPECT_FALSE(Write_Output_File("directory", "x", 1));
    EXPECT_TRUE(Write_Output_File("new.txt", "text", 4));
    EXPECT_EQ(contents("new.txt"), "text");
    ASSERT_EQ(chmod("new.txt", 0444), 0);
    EXPECT_FALSE(Write_Output_File("new.txt", "more", 4));
    EXPECT_EQ(contents("new.txt"), "text");

    if (!makeDevice("null", 1, 3) || !makeDevice("full", 1, 7))
        GTEST_SKIP() << "no device node can be made here: the FIFO was tried";
    ASSERT_EQ(symlink("null", "link to null"), 0);
    EXPECT_TRUE(Write_Output_File("null", catalogue.data(), catalogue.size()));
    EXPECT_TRUE(Write_Output_File("link to null", "x", 1));
    // The device refuses every write for lack of space, so the error of the write itself must
    // reach the caller.
    EXPECT_FALSE(Write_Output_File("full", "x", 1));
    for (const char* device : {"null", "full"})
        EXPECT_TRUE(S_ISCHR(statOf(device).st_mode)) << device;
    EXPECT_TRUE(isLink("link to null"));
    EXPECT_EQ(entries(), (std::set<std::string>{"directory", "fifo", "full", "link to null",
                                                "new.txt", "null"}));
}

// An access list giving nobody read and write: owner rw, nobody rw, group r, mask rw, others r.
std::string accessList() {
    // Four 16-bit numbers make 8 bytes an entry, copied below as they lie in memory. With the 4
    // bytes in front, the list is 4 + 5 * 8 = 44 bytes long.
    const uint16_t entries[][4] = {{0x01, 6, 0xFFFF, 0xFFFF},
                                   {0x02, 6, 0xFFFE, 0},
                                   {0x04, 4, 0xFFFF, 0xFFFF},
                                   {0x10, 6, 0xFFFF, 0xFFFF},
                                   {0x20, 4, 0xFFFF, 0xFFFF}};
    // The length is given because the text contains zero bytes: without it the string would end at
    // the first one.
    std::string list("\x02\0\0\0", 4);
    for (const auto& entry : entries)
        list.append(reinterpret_cast<const char*>(entry), sizeof entry);
    return list;
}

TEST_F(SafeFile, AFileWithAnAccessListKeepsIt) {
    writeFile("target", oldImage);
    const std::string list = accessList();
    if (setxattr("target", "system.posix_acl_access", list.data(), list.size(), 0) != 0)
        GTEST_SKIP() << "this file system takes no access lists";
    const struct stat before = statOf("target");
    EXPECT_TRUE(writeSafely("target", "new"));
    EXPECT_EQ(contents("target"), "new");
    // With an access list the file is written in place rather than replaced, so the list stays on
    // the same inode.
    EXPECT_TRUE(sameFile("target", before));
    // With no buffer and a size of 0 the call only returns the length of the attribute, and a
    // negative number if it is gone.
    EXPECT_GT(getxattr("target", "system.posix_acl_access", nullptr, 0), 0);
    EXPECT_EQ(entries(), std::set<std::string>{"target"});
}

} // namespace

namespace {

// Returns -1 if the file can't be opened or its file system has no such flags. O_NONBLOCK keeps
// the open from waiting if the path is a FIFO.
int inodeFlags(const char* path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK);
    int flags = -1;
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        flags = -1;
    if (fd >= 0)
        close(fd);
    return flags;
}

// The call sets the whole group of flags, not just those to add, so a caller has to pass the flags
// already there as well.
bool setInodeFlags(const char* path, int flags) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK);
    const bool set = fd >= 0 && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        close(fd);
    return set;
}

// An attribute that is missing and one longer than the 64 bytes of the buffer both give an empty
// string, so this suits only short values that aren't empty.
std::string attribute(const char* path, const char* name) {
    char value[64];
    const ssize_t size = getxattr(path, name, value, sizeof value);
    return size < 0 ? "" : std::string(value, static_cast<size_t>(size));
}

} // namespace

TEST_F(SafeFile, AReplacementKeepsExtendedAttributesAndInodeFlags) {
    writeFile("target", oldImage);
    // The new flags are added to those the file system gave the file, so the comparison at the end
    // covers both.
    const int wanted = inodeFlags("target") | FS_NODUMP_FL | FS_NOATIME_FL;
    if (setxattr("target", "user.comment", "kept", 4, 0) != 0 || !setInodeFlags("target", wanted))
        GTEST_SKIP() << "this file system takes no user attributes or inode flags";
    const struct stat before = statOf("target");
    EXPECT_TRUE(writeSafely("target", "new"));
    // Without this check the test would pass trivially, since a file written in place keeps its
    // attributes and flags anyway.
    EXPECT_FALSE(sameFile("target", before)) << "replaced, not written in place";
    EXPECT_EQ(contents("target"), "new");
    EXPECT_EQ(attribute("target", "user.comment"), "kept");
    EXPECT_EQ(inodeFlags("target"), wanted);
    EXPECT_EQ(entries(), std::set<std::string>{"target"});
}

// A reader that takes nothing holds the write only until a stop is asked for.
TEST_F(SafeFile, AStopEndsAWaitOnAFifoThatTakesNothing) {
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    const int reader = open("fifo", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // 1 MiB is far more than a FIFO holds by default, 64 KiB on Linux, and the reader never reads,
    // so the write has to get stuck.
    const std::string catalogue = patternedBytes(1 << 20, 3);
    int asked = 0;
    // The callback is asked during the wait, says no twice and yes the third time. A count of
    // exactly 3 shows that the write kept waiting until then and didn't ask again after the yes.
    EXPECT_FALSE(Write_Output_File("fifo", catalogue.data(), catalogue.size(),
                                   [&] { return ++asked == 3; }));
    EXPECT_EQ(asked, 3);
    // Without a stop it gives up once it has made no progress for its patience.
    const auto start = std::chrono::steady_clock::now();
    const auto patience = std::chrono::milliseconds(300);
    // The reader is still open and has taken nothing, so the FIFO is still full from the write
    // before, and this one makes no progress from the start.
    EXPECT_FALSE(
        Write_Output_File("fifo", Single_Piece(catalogue.data(), catalogue.size()), {}, patience));
    // Only a lower bound is checked, as a busy machine can make the wait longer. The steady clock
    // isn't moved by changes of the system time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, patience);
    close(reader);
    EXPECT_TRUE(S_ISFIFO(statOf("fifo").st_mode));
}
