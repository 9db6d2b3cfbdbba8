// Another user exchanges, without pause, a file of his with his link to the victim's file in
// a directory that all may write, while the victim saves the series there and puts it aside,
// hundreds of times each: the victim's file never changes. A slow machine only catches less.
#include "app/vektaris.h"
#include "files/series_file.h"
#include "support/catalogue/episode_builders.h"
#include "support/other_user.h"
#include "support/scratch_directory.h"

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

constexpr uid_t strangerUser = 4242;
constexpr int runs = 300;
const std::string precious = "my thesis, which no one else may change";

class RacedNames : public ScratchDirectory {
protected:
    void SetUp() override {
        ScratchDirectory::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP() << "only root may be both the victim and the stranger";
        ASSERT_EQ(chmod(directory.c_str(), 0755), 0);
        // The victim's file has a second name, so that a save that reached it would write it
        // in place.
        ASSERT_EQ(mkdir("store", 0700), 0);
        writeFile("store/thesis", precious);
        ASSERT_EQ(link("store/thesis", "store/thesis.copy"), 0);
        for (const char* name : {"store", "store/thesis"})
            ASSERT_EQ(chown(name, nobodyUser, nobodyGroup), 0);
        ASSERT_EQ(mkdir("shared", 0755), 0);
        ASSERT_EQ(chmod("shared", 01777), 0);
        strt = lst = nullptr;
        for (int32_t n = 1; n <= 3; n++)
            TVektaris::Add_Episode(makeEpisode(n, "raced"), &strt, &lst);
    }
    void TearDown() override {
        if (exchanger > 0) {
            kill(exchanger, SIGKILL);
            waitpid(exchanger, nullptr, 0);
        }
        freeList(strt, lst);
        ScratchDirectory::TearDown();
    }

    // name: a file of the stranger's that the victim may write, exchanged with his link to
    // the victim's file until the test ends.
    void race(const char* name) {
        const std::string file = std::string("shared/") + name;
        writeFile(file, "the stranger's");
        ASSERT_EQ(chmod(file.c_str(), 0666), 0);
        ASSERT_EQ(symlink((directory + "/store/thesis").c_str(), "shared/lure"), 0);
        for (const std::string& owned : {file, std::string("shared/lure")})
            ASSERT_EQ(lchown(owned.c_str(), strangerUser, strangerUser), 0);
        // A copy in the scratch directory, which the stranger reaches wherever the build is
        // (a build under a home of mode 0700, say).
        const std::string program = directory + "/name_exchanger";
        ASSERT_TRUE(std::filesystem::copy_file(NAME_EXCHANGER, program));
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        exchanger = fork();
        ASSERT_GE(exchanger, 0);
        if (exchanger == 0) {
            dup2(ready[1], STDOUT_FILENO);
            if (setgroups(0, nullptr) == 0 &&
                setresgid(strangerUser, strangerUser, strangerUser) == 0 &&
                setresuid(strangerUser, strangerUser, strangerUser) == 0)
                execl(program.c_str(), program.c_str(), "shared", name, "lure", nullptr);
            _exit(127);
        }
        close(ready[1]);
        char said[6] = {};
        FILE* from = fdopen(ready[0], "r");
        ASSERT_NE(from, nullptr);
        const bool started = std::fgets(said, sizeof said, from) != nullptr;
        std::fclose(from);
        ASSERT_TRUE(started && std::string(said) == "ready") << "the exchanger did not start";
    }

    // The victim, nobody, runs the step hundreds of times in the shared directory.
    static void asVictim(const std::function<void()>& step) {
        const IsolatedResult result = runAsNobody([&] {
            if (chdir("shared") != 0)
                return false;
            for (int run = 0; run < runs; run++)
                step();
            return true;
        });
        ASSERT_EQ(result, IsolatedResult::passed);
    }

    void expectVictimsFileUnchanged() {
        EXPECT_EQ(entries("store"), (std::set<std::string>{"thesis", "thesis.copy"}));
        EXPECT_EQ(contents("store/thesis"), precious);
    }

    Vekt_Episode* strt = nullptr;
    Vekt_Episode* lst = nullptr;
    pid_t exchanger = -1;
};

TEST_F(RacedNames, ASaveOfTheSeriesNeverWritesThroughAnExchangedLink) {
    race("vektaris.dat");
    asVictim([this] { Write_Series_File("vektaris.dat", strt); });
    expectVictimsFileUnchanged();
}

TEST_F(RacedNames, ASideFileIsNeverWrittenThroughAnExchangedLink) {
    race("vektaris.dat.unsaved");
    asVictim([this] {
        Side_File_Name written;
        Write_Side_File("vektaris.dat", strt, written);
    });
    expectVictimsFileUnchanged();
}

} // namespace
