#include "episode_builders.h"
#include "scratch_directory.h"
#include "series_commands.h"
#include "support/headless.h"
#include "vektaris.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace {

using StopRequest = ScratchDirectory;

// A stop request reaches the program while a box waits for the user: the list and the
// configuration are saved as at a normal exit, without a box, and the process ends.
void runUntilStopped(int signal, bool loadFirst = true) {
    HeadlessApp<TVektaris> h;
    Last_Load = Series_Load::none_yet;
    Series_Selection = 2;
    strt = lst = nullptr;
    if (loadFirst) {
        h.term->key(kbEnter);
        h.app->load(Series_Selection);
    }
    current_episode = 7;
    TVektaris::Add_Episode(makeEpisode(7, "Seven"), &strt, &lst);
    TVektaris::Add_Episode(makeEpisode(3, "Three"), &strt, &lst);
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
    }
}

// Before the first load the list holds nothing of the file, which must stay as it is.
TEST_F(StopRequest, AStopBeforeTheFirstLoadLeavesTheSeriesFileAlone) {
    {
        std::ofstream old("vekttoon.dat", std::ios::binary);
        old << "old records";
    }
    EXPECT_EXIT(runUntilStopped(SIGTERM, false), ::testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_EQ(contents("vekttoon.dat"), "old records");
    EXPECT_EQ(contents("vektaris.cfg"), "2 7");
}

} // namespace
