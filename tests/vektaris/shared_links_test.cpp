// Links in a directory that is sticky and writable by all: only the user's and the
// directory owner's are followed, and no file is made through a dangling one there.
#include "files/output_file.h"
#include "files/safe_file.h"
#include "files/walked_path.h"
#include "support/other_user.h"
#include "support/scratch_directory.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using SharedLinks = ScratchDirectory;

constexpr uid_t stranger = 4242;

// A link of the given owner; only root may give one away.
void linkOf(uid_t owner, const char* target, const char* name) {
    ASSERT_EQ(symlink(target, name), 0);
    ASSERT_EQ(lchown(name, owner, owner), 0);
}

// "shared" (1777, owned by nobody) holds links of each owner to "victim", a file outside it.
class SharedDirectory : public SharedLinks {
protected:
    void SetUp() override {
        SharedLinks::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP() << "only root can make links of other users";
        writeFile("victim", "the victim's notes");
        ASSERT_EQ(mkdir("shared", 0777), 0);
        ASSERT_EQ(chmod("shared", 01777), 0);
        ASSERT_EQ(chown("shared", nobodyUser, nobodyUser), 0);
        const std::string victim = directory + "/victim";
        linkOf(stranger, victim.c_str(), "shared/strangers");
        linkOf(nobodyUser, victim.c_str(), "shared/owners");
        linkOf(0, victim.c_str(), "shared/mine");
        linkOf(stranger, (directory + "/nowhere").c_str(), "shared/strangers dangling");
        linkOf(0, (directory + "/nowhere").c_str(), "shared/my dangling");
        ASSERT_EQ(mkdir("store", 0755), 0);
        linkOf(stranger, directory.c_str(), "shared/strangers directory");
        linkOf(0, "../shared/strangers", "store/mine to strangers");
    }
};

TEST_F(SharedDirectory, OnlyTheUsersAndTheDirectoryOwnersLinksAreFollowed) {
    const struct {
        const char* name;
        bool followed;
    } cases[] = {
        {"shared/strangers", false},
        {"shared/owners", true},
        {"shared/mine", true},
        // Every link on the way counts: one to a stranger's, and a stranger's directory.
        {"store/mine to strangers", false},
        {"shared/strangers directory/victim", false},
    };
    for (const auto& k : cases) {
        std::string file;
        errno = 0;
        EXPECT_EQ(Follow_Links(k.name, file), k.followed) << k.name;
        if (!k.followed) {
            EXPECT_EQ(errno, EACCES) << k.name;
        }
        Walked_Path walked;
        EXPECT_EQ(Walk_Path(k.name, true, walked), k.followed) << k.name;
        if (!k.followed) {
            EXPECT_EQ(errno, EACCES) << k.name;
        }
        FILE* read = Open_Regular_File(k.name);
        EXPECT_EQ(read != nullptr, k.followed) << k.name;
        if (read)
            fclose(read);
        EXPECT_EQ(Write_File_Safely(k.name, "1 0", 3) == Save_Result::saved, k.followed) << k.name;
        EXPECT_EQ(contents("victim"), k.followed ? "1 0" : "the victim's notes") << k.name;
        writeFile("victim", "the victim's notes");
    }
    EXPECT_FALSE(Write_Output_File("shared/strangers", "catalogue", 9));
    EXPECT_EQ(contents("victim"), "the victim's notes");
    EXPECT_EQ(entries("store"), std::set<std::string>{"mine to strangers"});
}

TEST_F(SharedDirectory, NoFileIsMadeThroughADanglingLinkThere) {
    for (const char* name : {"shared/my dangling", "shared/strangers dangling"}) {
        EXPECT_EQ(Write_File_Safely(name, "x", 1), Save_Result::untouched) << name;
        EXPECT_FALSE(Write_Output_File(name, "x", 1)) << name;
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"shared", "store", "victim"}));
    // Outside a shared directory the user's dangling link still leads to a new file.
    ASSERT_EQ(symlink("made", "store/dangling"), 0);
    EXPECT_EQ(Write_File_Safely("store/dangling", "x", 1), Save_Result::saved);
    EXPECT_EQ(contents("store/made"), "x");
}

// The files the program names itself are never taken through a link, nor another's.
TEST_F(SharedDirectory, AFileOfTheProgramsOwnIsWrittenOnlyWhenItIsTheUsersPlainFile) {
    writeFile("shared/own", "old");
    writeFile("shared/others", "theirs");
    ASSERT_EQ(chown("shared/others", stranger, stranger), 0);
    writeFile("shared/linked", "old");
    ASSERT_EQ(link("shared/linked", "shared/second name"), 0);
    const struct {
        const char* name;
        Save_Result result;
    } cases[] = {
        {"shared/own", Save_Result::saved},        {"shared/new", Save_Result::saved},
        {"shared/mine", Save_Result::untouched},   {"shared/others", Save_Result::untouched},
        {"shared/linked", Save_Result::untouched},
    };
    for (const auto& k : cases)
        EXPECT_EQ(Write_Own_File(k.name, Single_Piece("new", 3)), k.result) << k.name;
    EXPECT_EQ(contents("shared/own"), "new");
    EXPECT_EQ(contents("shared/new"), "new");
    EXPECT_EQ(contents("shared/others"), "theirs");
    EXPECT_EQ(contents("shared/linked"), "old");
    EXPECT_EQ(contents("victim"), "the victim's notes");
}

TEST_F(SharedLinks, ANewFileGetsAUniqueNameAndIsNeverALinksTarget) {
    ASSERT_EQ(symlink("elsewhere", "side.AAAAAA"), 0);
    std::string name = "side.XXXXXX";
    ASSERT_TRUE(Write_New_File(&name[0], Single_Piece("list", 4)));
    EXPECT_NE(name, "side.XXXXXX");
    EXPECT_EQ(contents(name), "list");
    EXPECT_EQ(entries(), (std::set<std::string>{name, "side.AAAAAA"}));
}

} // namespace
