#include "episode_builders.h"
#include "scratch_directory.h"
#include "series_commands.h"
#include "support/headless.h"
#include "vektaris.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using StopRequest = ScratchDirectory;

// A stop request reaches the program while a box waits for the user: the list and the
// configuration are saved as at a normal exit, without a box, and the process ends.
void runUntilStopped(int signal) {
    HeadlessApp<TVektaris> h;
    Series_Selection = 2;
    current_episode = 7;
    strt = lst = nullptr;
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
        EXPECT_EXIT(runUntilStopped(signal), ::testing::ExitedWithCode(128 + signal), "")
            << signal;
        EXPECT_EQ(contents("vektaris.cfg"), "2 7") << signal;
        std::string image = contents("vekttoon.dat");
        ASSERT_EQ(image.size(), 2 * episodeImageSize) << signal;
        EXPECT_EQ(image[0], 3);
        EXPECT_EQ(image[episodeImageSize], 7);
    }
}

} // namespace
