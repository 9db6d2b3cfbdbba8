// A save cut short leaves a journal that the next read plays back, but only a journal of the
// user's own making, whole, that names this very file; and no journal stops a save that
// would have gone through without one.
#include "files/rollback_journal.h"
#include "files/safe_file.h"
#include "support/catalogue/failing_file_calls.h"
#include "support/child_expectation.h"
#include "support/environment_override.h"
#include "support/other_user.h"
#include "support/patterned_bytes.h"
#include "support/private_mounts.h"
#include "support/scratch_directory.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

const std::string oldImage = patternedBytes(3 * 4096 + 500, 1);
const std::string newImage = patternedBytes(2 * 4096 + 100, 2);

class RollbackJournal : public ScratchDirectory {
protected:
    void SetUp() override {
        ScratchDirectory::SetUp();
        stateHome.emplace("XDG_STATE_HOME", directory + "/state");
    }
    void TearDown() override {
        stateHome.reset();
        ScratchDirectory::TearDown();
    }

    // A hard-linked series whose save died part way and could not put the old bytes back:
    // the file is torn, its journal whole. The journal's name. before: what is done to the
    // directory first.
    std::string tornByADyingDisk(const std::function<void()>& before = [] {}) {
        writeFile("series", oldImage);
        EXPECT_EQ(link("series", "second name"), 0);
        before();
        Save_Result result;
        {
            DyingDisk dying(2);
            result = Write_File_Safely("series", newImage.data(), newImage.size());
        }
        EXPECT_EQ(result, Save_Result::damaged);
        EXPECT_NE(contents("series"), oldImage);
        return journalName();
    }
    static std::string journalName() {
        for (const std::string& name : entries())
            if (Is_Journal_Name_Beside(name))
                return name;
        return "";
    }

    std::optional<EnvironmentOverride> stateHome;
};

TEST_F(RollbackJournal, AReadPlaysBackAWholeJournalOfItsOwnAndNoOther) {
    struct Case {
        const char* what;
        std::function<void(const std::string& journal)> change;
        Interrupted_Save found;
        bool playedBack;
        bool journalStays;
    };
    const auto withMode = [](mode_t mode) {
        return [mode](const std::string& journal) { ASSERT_EQ(chmod(journal.c_str(), mode), 0); };
    };
    const Case cases[] = {
        {"as the save left it", [](const std::string&) {}, Interrupted_Save::undone, true, false},
        {"readable by others", withMode(0644), Interrupted_Save::none, false, true},
        {"without write permission", withMode(0400), Interrupted_Save::none, false, true},
        {"with a second name",
         [](const std::string& journal) { ASSERT_EQ(link(journal.c_str(), "copy"), 0); },
         Interrupted_Save::none, false, true},
        {"another user's",
         [](const std::string& journal) {
             ASSERT_EQ(chown(journal.c_str(), nobodyUser, nobodyGroup), 0);
         },
         Interrupted_Save::none, false, true},
        {"a link to the journal",
         [](const std::string& journal) {
             ASSERT_EQ(rename(journal.c_str(), "elsewhere"), 0);
             ASSERT_EQ(symlink("elsewhere", journal.c_str()), 0);
         },
         Interrupted_Save::none, false, true},
        // A round that is not whole was never acted on: its file was not touched yet.
        {"with its last byte changed",
         [](const std::string& journal) {
             const int fd = open(journal.c_str(), O_RDWR);
             char last;
             ASSERT_EQ(pread(fd, &last, 1, lseek(fd, -1, SEEK_END)), 1);
             last ^= 1;
             ASSERT_EQ(pwrite(fd, &last, 1, lseek(fd, -1, SEEK_END)), 1);
             close(fd);
         },
         Interrupted_Save::none, false, false},
        {"naming another file",
         [](const std::string& journal) {
             // "series" is now a new file, and the journal of the old one has its name.
             const std::string torn = contents("series");
             ASSERT_EQ(unlink("series"), 0);
             writeFile("series", torn);
             struct stat file;
             ASSERT_EQ(stat("series", &file), 0);
             ASSERT_EQ(rename(journal.c_str(), Journal_Name_Beside(file).c_str()), 0);
         },
         Interrupted_Save::none, false, true},
    };
    for (const Case& test : cases) {
        const std::string journal = tornByADyingDisk();
        ASSERT_FALSE(journal.empty()) << test.what;
        const std::string torn = contents("series");
        test.change(journal);
        EXPECT_EQ(Finish_Interrupted_Save("series"), test.found) << test.what;
        EXPECT_EQ(contents("second name"), test.playedBack ? oldImage : torn) << test.what;
        EXPECT_EQ(!journalName().empty(), test.journalStays) << test.what;
        for (const std::string& name : entries())
            ASSERT_EQ(unlink(name.c_str()), 0) << name;
    }
}

// A save after one that left its journal plays that journal back first, so that no later
// read undoes the second save with the first one's old pages.
TEST_F(RollbackJournal, ASaveAfterADamagedOneIsNotUndoneByTheNextRead) {
    tornByADyingDisk();
    const std::string third = patternedBytes(4 * 4096, 3);
    EXPECT_EQ(Write_File_Safely("series", third.data(), third.size()), Save_Result::saved);
    EXPECT_EQ(Finish_Interrupted_Save("series"), Interrupted_Save::none);
    EXPECT_EQ(contents("second name"), third);
    EXPECT_EQ(entries(), (std::set<std::string>{"second name", "series"}));
}

TEST_F(RollbackJournal, TheJournalOfARunningSaveIsLeftAlone) {
    const std::string journal = tornByADyingDisk();
    const int held = open(journal.c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const std::string torn = contents("series");
    EXPECT_EQ(Finish_Interrupted_Save("series"), Interrupted_Save::none);
    EXPECT_EQ(contents("series"), torn);
    close(held);
    EXPECT_EQ(Finish_Interrupted_Save("second name"), Interrupted_Save::undone);
    EXPECT_EQ(contents("series"), oldImage);
    EXPECT_EQ(entries(), (std::set<std::string>{"second name", "series"}));
}

TEST_F(RollbackJournal, WhereTheNameBesideIsTakenTheJournalGoesToTheStateDirectory) {
    tornByADyingDisk([] {
        struct stat file;
        ASSERT_EQ(stat("series", &file), 0);
        ASSERT_EQ(mkdir(Journal_Name_Beside(file).c_str(), 0700), 0);
    });
    struct stat state;
    ASSERT_EQ(stat("state/vektaris", &state), 0);
    EXPECT_EQ(state.st_mode & 07777, 0700u);
    EXPECT_EQ(entries("state/vektaris").size(), 1u);
    EXPECT_EQ(Finish_Interrupted_Save("second name"), Interrupted_Save::undone);
    EXPECT_EQ(contents("series"), oldImage);
    EXPECT_TRUE(entries("state/vektaris").empty());
}

// Writes of any file that go through before the disk dies for good.
int goodWritesOfAny = 0;

TEST_F(RollbackJournal, ADiskFailingAtAnyWriteLeavesTheOldImageOrTheNewOneAfterARead) {
    for (int good = 0; good < 40; good++) {
        writeFile("series", oldImage);
        ASSERT_EQ(link("series", "second name"), 0);
        Safe_File_Calls dying = systemFileCalls;
        // From this write on, every write fails: the journal's and the file's alike.
        dying.write = [](int fd, const void* data, size_t size) -> ssize_t {
            if (goodWritesOfAny-- > 0)
                return ::write(fd, data, std::min<size_t>(size, 1000));
            errno = EIO;
            return -1;
        };
        goodWritesOfAny = good;
        safeFileCalls = &dying;
        const Save_Result result = Write_File_Safely("series", newImage.data(), newImage.size());
        safeFileCalls = &systemFileCalls;
        Finish_Interrupted_Save("series");
        const std::string now = contents("second name");
        EXPECT_TRUE(now == (result == Save_Result::saved ? newImage : oldImage))
            << good << " good writes";
        EXPECT_EQ(entries(), (std::set<std::string>{"second name", "series"})) << good;
        ASSERT_EQ(unlink("series"), 0);
        ASSERT_EQ(unlink("second name"), 0);
    }
}

// Bytes of the file saved that go through before the disk dies for good.
size_t goodBytes = 0;
ssize_t dyingAfterBytes(int fd, const void* data, size_t size) {
    if (isJournal(fd))
        return ::write(fd, data, size);
    if (goodBytes == 0) {
        errno = EIO;
        return -1;
    }
    const ssize_t written = ::write(fd, data, std::min(size, goodBytes));
    if (written > 0)
        goodBytes -= size_t(written);
    return written;
}

// A file larger than the pages kept at a time is journaled in rounds, each flushed before its
// pages are written; a save that dies in a later round is undone from all of them.
TEST_F(RollbackJournal, ASaveCutShortAfterSeveralRoundsIsUndoneWhole) {
    const std::string big = patternedBytes(20 << 20, 1), changed = patternedBytes(19 << 20, 2);
    writeFile("series", big);
    ASSERT_EQ(link("series", "second name"), 0);
    Safe_File_Calls dying = systemFileCalls;
    dying.write = dyingAfterBytes;
    goodBytes = 12 << 20;
    safeFileCalls = &dying;
    EXPECT_EQ(Write_File_Safely("series", changed.data(), changed.size()), Save_Result::damaged);
    safeFileCalls = &systemFileCalls;
    const std::string torn = contents("series");
    EXPECT_EQ(torn.compare(0, 12 << 20, changed, 0, 12 << 20), 0);
    EXPECT_EQ(torn.compare(12 << 20, std::string::npos, big, 12 << 20, std::string::npos), 0);
    EXPECT_EQ(Finish_Interrupted_Save("second name"), Interrupted_Save::undone);
    EXPECT_TRUE(contents("series") == big);
    EXPECT_EQ(entries(), (std::set<std::string>{"second name", "series"}));
}

// Journal bytes that the disk takes before it is full; the save is killed once it writes the
// file's third round.
size_t journalRoom = 0;
ssize_t journalFillsThenKilled(int fd, const void* data, size_t size) {
    if (isJournal(fd)) {
        if (size > journalRoom) {
            errno = ENOSPC;
            return -1;
        }
        journalRoom -= size;
        return ::write(fd, data, size);
    }
    if (lseek(fd, 0, SEEK_CUR) >= off_t(16 << 20))
        _exit(0);
    return ::write(fd, data, size);
}

// A journal that holds only its first rounds would undo only part of a save that a kill
// ends later: a disk that stops taking the journal after a round is on it fails the save.
TEST_F(RollbackJournal, AJournalCutShortAfterARoundLeavesNoSaveThatAKillCanTear) {
    const std::string big = patternedBytes(24 << 20, 1), changed = patternedBytes(24 << 20, 2);
    writeFile("series", big);
    ASSERT_EQ(link("series", "second name"), 0);
    const IsolatedResult run =
        runInChild([] { return true; },
                   [&changed] {
                       Safe_File_Calls filling = systemFileCalls;
                       filling.write = journalFillsThenKilled;
                       journalRoom = 9 << 20;
                       safeFileCalls = &filling;
                       Write_File_Safely("series", changed.data(), changed.size());
                       return true;
                   });
    ASSERT_EQ(run, IsolatedResult::passed);
    Finish_Interrupted_Save("second name");
    const std::string now = contents("series");
    EXPECT_TRUE(now == big || now == changed) << "neither image";
    EXPECT_EQ(entries(), (std::set<std::string>{"second name", "series"}));
}

// The journal goes once the new bytes are on disk; until the disk confirms that its name is
// gone, a power cut could bring it back and undo the save, so the save is not reported saved.
int directorySyncs = 0;
int secondDirectorySyncFails(int at) {
    if (++directorySyncs == 2) {
        errno = EIO;
        return -1;
    }
    return systemFileCalls.sync_directory(at);
}

TEST_F(RollbackJournal, AJournalWhoseRemovalTheDiskDidNotConfirmLeavesTheSaveUnconfirmed) {
    writeFile("series", oldImage);
    ASSERT_EQ(link("series", "second name"), 0);
    Safe_File_Calls unconfirming = systemFileCalls;
    unconfirming.sync_directory = secondDirectorySyncFails;
    directorySyncs = 0;
    safeFileCalls = &unconfirming;
    const Save_Result result = Write_File_Safely("series", newImage.data(), newImage.size());
    safeFileCalls = &systemFileCalls;
    EXPECT_EQ(directorySyncs, 2);
    EXPECT_EQ(result, Save_Result::unconfirmed);
    EXPECT_EQ(contents("second name"), newImage);
    EXPECT_EQ(entries(), (std::set<std::string>{"second name", "series"}));
}

TEST_F(RollbackJournal, ADiskWithNoRoomForTheJournalStillTakesTheSave) {
    ASSERT_EQ(mkdir("disk", 0755), 0);
    const std::string disk = directory + "/disk";
    // Room for the file, not for a journal of all its pages as well.
    const std::string old = patternedBytes(40 * 1024, 1), changed = patternedBytes(40 * 1024, 2);
    const IsolatedResult full = runWithOwnMounts(
        [&] {
            return mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") == 0 &&
                   chdir(disk.c_str()) == 0 && setenv("XDG_STATE_HOME", disk.c_str(), 1) == 0;
        },
        [&] {
            writeFile("series", old);
            return expect(link("series", "second name") == 0, "a second name") &&
                   expect(Write_File_Safely("series", changed.data(), changed.size()) ==
                              Save_Result::saved,
                          "the save goes through") &&
                   expect(contents("second name") == changed, "the new bytes are there") &&
                   expect(entries() == std::set<std::string>{"second name", "series"},
                          "no journal is left");
        });
    if (full == IsolatedResult::unavailable)
        GTEST_SKIP() << "this sandbox refuses a private mount namespace, so no small file "
                        "system can be mounted to fill";
    EXPECT_EQ(full, IsolatedResult::passed);
}

} // namespace
