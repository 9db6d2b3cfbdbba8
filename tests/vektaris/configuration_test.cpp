// The configuration file: the current series and the working episode between runs.
#include "app/vektaris.h"
#include "records/catalogue_state.h"
#include "support/catalogue/fresh_catalogue.h"
#include "support/private_mounts.h"
#include "support/scratch_directory.h"

#include <sys/stat.h>

namespace {

using Configuration = FreshCatalogue<ScratchDirectory>;

// The numbers are read as scanf's %d would: blanks and line ends are skipped, a sign is allowed,
// and reading stops at the first other character.
TEST_F(Configuration, ReadsTwoNumbersAsFormattedInputDoes) {
    struct Case {
        const char* file;
        short series, episode;
    };
    // A number that cannot be read ends the reading, so "x 5" keeps both defaults and does not
    // take 5 as the episode, while "4x9" gives series 4 and episode 0. Larger values lose their
    // upper bits: 70000 - 65536 = 4464 and 65539 - 65536 = 3. The series is checked after that
    // cut, so 65539 counts as series 3.
    const Case cases[] = {
        {"3 12", 3, 12},
        {"3", 3, 0},
        {"x 5", 1, 0},
        {"2\n7", 2, 7},
        {"3 12\n", 3, 12},
        {"  4\t\r\n  -7 trailing", 4, -7},
        {"+5 +6", 5, 6},
        {"4 x", 4, 0},
        {"4x9", 4, 0},
        {"4 -", 4, 0},
        {"-", 1, 0},
        {"", 1, 0},
        {"2 70000", 2, 4464}, // kept to 16 bits
        // A series without files becomes series 1; the episode read with it stays.
        {"9 5", 1, 5},
        {"0 5", 1, 5},
        {"-1 5", 1, 5},
        {"6", 1, 0},
        {"65539 8", 3, 8},
    };
    for (const Case& c : cases) {
        writeFile("vektaris.cfg", c.file);
        // Back to the defaults before each file, or a value that was not read would show the
        // number from the case before.
        Reset_Catalogue_State();
        Initialize();
        EXPECT_EQ(Series_Selection, c.series) << '"' << c.file << '"';
        EXPECT_EQ(current_episode, c.episode) << '"' << c.file << '"';
    }
}

TEST_F(Configuration, NoFileKeepsTheDefaults) {
    Initialize();
    EXPECT_EQ(Series_Selection, 1);
    EXPECT_EQ(current_episode, 0);
}

TEST_F(Configuration, WritesTheTwoNumbersWithOneBlankAndNoLineEnd) {
    struct Case {
        short series, episode;
        const char* file;
    };
    for (const Case& c :
         {Case{3, 12, "3 12"}, Case{1, 0, "1 0"}, Case{2, -1, "2 -1"}, Case{5, 32767, "5 32767"}}) {
        Series_Selection = c.series;
        current_episode = c.episode;
        Save_Configuration();
        // Compares the whole file, so a line end or a second blank would fail.
        EXPECT_EQ(contents("vektaris.cfg"), c.file);
        // Without this reset the check below would pass even if Initialize read nothing, as the
        // values are still in memory.
        Reset_Catalogue_State();
        Initialize();
        EXPECT_EQ(Series_Selection, c.series) << c.file;
        EXPECT_EQ(current_episode, c.episode) << c.file;
    }
    // Saving leaves no temporary file beside the configuration.
    EXPECT_EQ(entries(), std::set<std::string>{"vektaris.cfg"});
}

TEST_F(Configuration, AFileThatCannotBeWrittenIsLeftAlone) {
    // A directory of that name cannot be opened for writing by any user, root included, which a
    // mode bit would not ensure.
    ASSERT_EQ(mkdir("vektaris.cfg", 0755), 0);
    Save_Configuration();
    EXPECT_EQ(entries(), std::set<std::string>{"vektaris.cfg"});
    EXPECT_TRUE(std::filesystem::is_directory("vektaris.cfg"));
    // Reading it is no better, so the defaults stay.
    Initialize();
    EXPECT_EQ(Series_Selection, 1);
    EXPECT_EQ(current_episode, 0);
}

TEST_F(Configuration, ALinkedFileStaysLinked) {
    ASSERT_EQ(mkdir("settings", 0755), 0);
    writeFile("settings/vektaris.cfg", "4 2");
    ASSERT_EQ(symlink("settings/vektaris.cfg", "vektaris.cfg"), 0);
    Initialize();
    EXPECT_EQ(Series_Selection, 4);
    current_episode = 8;
    Save_Configuration();
    // A save that renamed a new file over the name would turn the link into a plain file and leave
    // the 4 2 in settings as it was.
    EXPECT_TRUE(std::filesystem::is_symlink("vektaris.cfg"));
    EXPECT_EQ(contents("settings/vektaris.cfg"), "4 8");
}

TEST_F(Configuration, AWriteProtectedFileIsNotRewritten) {
    writeFile("vektaris.cfg", "4 2");
    ASSERT_EQ(chmod("vektaris.cfg", 0444), 0);
    Initialize();
    EXPECT_EQ(Series_Selection, 4);
    current_episode = 8;
    Save_Configuration();
    // The episode in memory is 8, so the old text shows that the save was given up. Replacing the
    // file through the directory would have been possible despite its mode.
    EXPECT_EQ(contents("vektaris.cfg"), "4 2");
    EXPECT_EQ(std::filesystem::status("vektaris.cfg").permissions(), std::filesystem::perms(0444));
    EXPECT_EQ(entries(), std::set<std::string>{"vektaris.cfg"});
}

// Opening a FIFO for reading would wait for a writer; neither it nor a device is read or
// written, and nothing takes their place.
TEST_F(Configuration, WhatIsNotARegularFileIsNeitherReadNorWritten) {
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    ASSERT_EQ(symlink("/dev/null", "device"), 0);
    for (const char* name : {"fifo", "device"}) {
        ASSERT_EQ(symlink(name, "vektaris.cfg"), 0);
        // Runs in a child process, so that a wait on the FIFO holds up the child and can be
        // reported as a failure.
        const IsolatedResult result = runInChild([] { return true; },
                                                 [] {
                                                     // Series 3 is not the default, so a value still at 3
                                                     // shows that Initialize took nothing from the file.
                                                     Series_Selection = 3;
                                                     Initialize();
                                                     Save_Configuration();
                                                     return Series_Selection == 3;
                                                 });
        EXPECT_EQ(result, IsolatedResult::passed) << name << " was read or waited on";
        EXPECT_TRUE(std::filesystem::is_symlink("vektaris.cfg")) << name;
        // The name must be free before the next link can be made, and gone before the listing
        // below.
        ASSERT_EQ(unlink("vektaris.cfg"), 0);
    }
    EXPECT_TRUE(std::filesystem::is_fifo("fifo"));
    EXPECT_EQ(entries(), (std::set<std::string>{"device", "fifo"}));
}

} // namespace
