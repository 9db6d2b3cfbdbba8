// The lock of the current series, seen as another running copy would see it.
#include "files/series_lock.h"
#include "records/catalogue_state.h"
#include "support/scratch_directory.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Another copy of the program: its own open of a lock file and its own flock.
class OtherCopy {
public:
    explicit OtherCopy(const char* name = ".vektaris.dat.lock")
        : fd(open(name, O_RDONLY | O_CREAT | O_CLOEXEC, 0644)) {}
    ~OtherCopy() {
        if (fd >= 0)
            close(fd);
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    bool opened() const { return fd >= 0; }
    bool holdShared() { return flock(fd, LOCK_SH | LOCK_NB) == 0; }
    // Whether it would find no copy but itself.
    bool alone() {
        const bool taken = flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (taken)
            flock(fd, LOCK_UN);
        return taken;
    }

private:
    int fd;
};

class SeriesLock : public ScratchDirectory {
protected:
    void TearDown() override {
        Release_Series_Lock();
        ScratchDirectory::TearDown();
    }
};

TEST_F(SeriesLock, AloneTheLockIsTakenAndSeenByOthers) {
    EXPECT_FALSE(Hold_Series_Lock("vektaris.dat"));
    EXPECT_EQ(entries(), std::set<std::string>{".vektaris.dat.lock"});
    OtherCopy other;
    ASSERT_TRUE(other.opened());
    EXPECT_FALSE(other.alone());
    // Others may hold it beside it.
    EXPECT_TRUE(other.holdShared());
}

TEST_F(SeriesLock, AnotherCopyHoldingTheSeriesIsFound) {
    OtherCopy other;
    ASSERT_TRUE(other.holdShared());
    EXPECT_TRUE(Hold_Series_Lock("vektaris.dat"));
    // Held again, as a load of the same series does, it is found again and still held.
    EXPECT_TRUE(Hold_Series_Lock("vektaris.dat"));
    EXPECT_FALSE(Hold_Series_Lock("vekttoon.dat"));
    EXPECT_FALSE(OtherCopy(".vekttoon.dat.lock").alone());
}

// Let go on a change of series; the file goes with the last copy that held it.
TEST_F(SeriesLock, LettingGoRemovesTheFileOnlyWhenNoOtherCopyHoldsIt) {
    Hold_Series_Lock("vektaris.dat");
    Hold_Series_Lock("vektotr.dat");
    EXPECT_EQ(entries(), std::set<std::string>{".vektotr.dat.lock"});
    {
        OtherCopy other(".vektotr.dat.lock");
        ASSERT_TRUE(other.holdShared());
        Release_Series_Lock();
        EXPECT_EQ(entries(), std::set<std::string>{".vektotr.dat.lock"});
    }
    Hold_Series_Lock("vektotr.dat");
    Release_Series_Lock();
    EXPECT_EQ(entries(), std::set<std::string>{});
    Release_Series_Lock();
}

// The state of a program that has just started holds no series.
TEST_F(SeriesLock, TheCatalogueResetLetsGoToo) {
    Hold_Series_Lock("vektaris.dat");
    Reset_Catalogue_State();
    EXPECT_EQ(entries(), std::set<std::string>{});
    EXPECT_TRUE(OtherCopy().alone());
}

// A copy that let go removed the file this one had opened: the lock is taken on the file
// that others will find.
TEST_F(SeriesLock, ALockFileRemovedByACopyLettingGoIsMadeAgain) {
    OtherCopy other;
    ASSERT_TRUE(other.holdShared());
    EXPECT_TRUE(Hold_Series_Lock("vektaris.dat"));
    ASSERT_EQ(unlink(".vektaris.dat.lock"), 0);
    EXPECT_FALSE(Hold_Series_Lock("vektaris.dat"));
    EXPECT_FALSE(OtherCopy().alone());
}

TEST_F(SeriesLock, ALockOfAKilledCopyIsGone) {
    int taken[2];
    ASSERT_EQ(pipe(taken), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(taken[0]);
        // Alone, so it finds no other copy.
        const char answer = Hold_Series_Lock("vektaris.dat") ? 'n' : 'y';
        if (write(taken[1], &answer, 1) != 1)
            _exit(1);
        pause();
        _exit(0);
    }
    close(taken[1]);
    // The child says when it has taken its lock.
    char answer = 0;
    EXPECT_EQ(read(taken[0], &answer, 1), 1);
    close(taken[0]);
    EXPECT_EQ(answer, 'y');
    const bool held = std::filesystem::exists(".vektaris.dat.lock") && !OtherCopy().alone();
    const bool found = Hold_Series_Lock("vektaris.dat");
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_TRUE(held);
    EXPECT_TRUE(found);
    EXPECT_FALSE(Hold_Series_Lock("vektaris.dat"));
}

// Where no lock can be had the program goes on without one, and never hangs on a FIFO or
// follows a link to make a file elsewhere.
TEST_F(SeriesLock, NoLockWhereNoLockFileCanBeHad) {
    const struct {
        const char* name;
        int (*make)();
    } cases[] = {
        {"a directory", [] { return mkdir(".vektaris.dat.lock", 0755); }},
        {"a FIFO", [] { return mkfifo(".vektaris.dat.lock", 0644); }},
        {"a link", [] { return symlink("elsewhere", ".vektaris.dat.lock"); }},
    };
    for (const auto& k : cases) {
        ASSERT_EQ(k.make(), 0) << k.name;
        EXPECT_FALSE(Hold_Series_Lock("vektaris.dat")) << k.name;
        Release_Series_Lock();
        EXPECT_FALSE(std::filesystem::exists("elsewhere")) << k.name;
        std::filesystem::remove(".vektaris.dat.lock");
    }
}

} // namespace

namespace {

// Another copy's open file description lock on the series file.
bool lockedByAnother(int fd, short type, int command) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, command, &lock) == 0 && (command != F_OFD_GETLK || lock.l_type != F_UNLCK);
}

// Where no lock file can be made, the series file itself is locked, so that a second copy
// still warns.
TEST_F(SeriesLock, WithoutALockFileTheSeriesFileItselfIsLocked) {
    writeFile("vektaris.dat", "records");
    for (const char* holder : {"a directory", "a FIFO"}) {
        if (std::string(holder) == "a directory")
            ASSERT_EQ(mkdir(".vektaris.dat.lock", 0755), 0);
        else
            ASSERT_EQ(mkfifo(".vektaris.dat.lock", 0644), 0);
        EXPECT_FALSE(Hold_Series_Lock("vektaris.dat")) << holder;
        const int other = open("vektaris.dat", O_RDONLY);
        ASSERT_GE(other, 0);
        EXPECT_TRUE(lockedByAnother(other, F_WRLCK, F_OFD_GETLK)) << holder;
        ASSERT_TRUE(lockedByAnother(other, F_RDLCK, F_OFD_SETLK)) << holder;
        EXPECT_TRUE(Hold_Series_Lock("vektaris.dat")) << holder;
        Release_Series_Lock();
        close(other);
        EXPECT_FALSE(Hold_Series_Lock("vektaris.dat")) << holder;
        Release_Series_Lock();
        std::filesystem::remove(".vektaris.dat.lock");
    }
}

} // namespace
