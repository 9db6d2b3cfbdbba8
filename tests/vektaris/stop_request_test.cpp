#include "app/vektaris.h"
#include "records/catalogue_state.h"
#include "support/catalogue/episode_builders.h"
#include "support/catalogue/record_images.h"
#include "support/headless.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

using StopRequest = ScratchDirectory;

// A stop request reaches the program while a box waits for the user: the list and the
// configuration are saved as at a normal exit, without a box, and the process ends.
// meanwhile runs after the load, as another program would.
void runUntilStopped(int signal, bool loadFirst = true, bool changed = true,
                     void (*meanwhile)() = nullptr) {
    HeadlessApp<TVektaris> h;
    Reset_Catalogue_State();
    Series_Selection = 2;
    if (loadFirst) {
        h.term->key(kbEnter);
        h.app->load(Series_Selection);
    }
    if (meanwhile)
        meanwhile();
    current_episode = 7;
    TVektaris::Add_Episode(makeEpisode(7, "Seven"), &strt, &lst);
    TVektaris::Add_Episode(makeEpisode(3, "Three"), &strt, &lst);
    List_Changed = changed;
    h.term->key(kbDown);
    h.term->stop(signal);
    h.app->about();
}

TEST_F(StopRequest, SigtermAndSighupSaveTheSeriesAndConfigurationAndEnd) {
    for (int signal : {SIGTERM, SIGHUP}) {
        std::remove("vekttoon.dat");
        std::remove("vektaris.cfg");
        EXPECT_EXIT(runUntilStopped(signal), ::testing::ExitedWithCode(128 + signal), "") << signal;
        EXPECT_EQ(contents("vektaris.cfg"), "2 7") << signal;
        std::string image = contents("vekttoon.dat");
        ASSERT_EQ(image.size(), 2 * episodeImageSize) << signal;
        EXPECT_EQ(image[0], 3);
        EXPECT_EQ(image[episodeImageSize], 7);
        EXPECT_FALSE(std::filesystem::exists("vekttoon.dat.unsaved"));
    }
}

// Before the first load the list holds nothing of the file, which must stay as it is.
TEST_F(StopRequest, AStopBeforeTheFirstLoadLeavesTheSeriesFileAlone) {
    writeFile("vekttoon.dat", "old records");
    EXPECT_EXIT(runUntilStopped(SIGTERM, false), ::testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_EQ(contents("vekttoon.dat"), "old records");
    EXPECT_EQ(contents("vektaris.cfg"), "2 7");
}

} // namespace

namespace {

void writeTheirs() { writeFile("vekttoon.dat", "their records"); }

} // namespace

// A series file that another program wrote since the load is never saved over without the
// user's word: changes go beside it, and it keeps the other's work.
TEST_F(StopRequest, ChangesThatMayNotReplaceTheFileGoBesideIt) {
    const struct {
        const char* name;
        void (*meanwhile)();
        const char* seriesFile;
    } cases[] = {
        {"written by another program", writeTheirs, "their records"},
        {"made a directory", [] { std::filesystem::create_directory("vekttoon.dat"); }, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EXIT(runUntilStopped(SIGTERM, true, true, k.meanwhile),
                    ::testing::ExitedWithCode(128 + SIGTERM), "");
        if (k.seriesFile) {
            EXPECT_EQ(contents("vekttoon.dat"), k.seriesFile);
        }
        const std::string aside = contents("vekttoon.dat.unsaved");
        ASSERT_EQ(aside.size(), 2 * episodeImageSize);
        EXPECT_EQ(aside[0], 3);
        EXPECT_EQ(aside[episodeImageSize], 7);
        EXPECT_EQ(contents("vektaris.cfg"), "2 7");
        std::filesystem::remove_all("vekttoon.dat");
        std::filesystem::remove("vekttoon.dat.unsaved");
    }
}

// Without changes there is nothing to keep: no side file, and the other's file stays.
TEST_F(StopRequest, NoChangesLeaveNoSideFile) {
    EXPECT_EXIT(runUntilStopped(SIGTERM, true, false, writeTheirs),
                ::testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_EQ(contents("vekttoon.dat"), "their records");
    EXPECT_FALSE(std::filesystem::exists("vekttoon.dat.unsaved"));
}

// A second stop adds to the side file of the first: neither list is lost.
TEST_F(StopRequest, ASideFileLeftEarlierKeepsItsRecords) {
    writeFile("vekttoon.dat.unsaved", imageOf(9));
    EXPECT_EXIT(runUntilStopped(SIGTERM, true, true, writeTheirs),
                ::testing::ExitedWithCode(128 + SIGTERM), "");
    const std::string aside = contents("vekttoon.dat.unsaved");
    ASSERT_EQ(aside.size(), 3 * episodeImageSize);
    EXPECT_EQ(aside[0], 9);
    EXPECT_EQ(aside[episodeImageSize], 3);
    EXPECT_EQ(aside[2 * episodeImageSize], 7);
    EXPECT_EQ(contents("vekttoon.dat"), "their records");
}
