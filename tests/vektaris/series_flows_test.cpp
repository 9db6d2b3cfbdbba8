// Load and save of the current series, with their boxes on the headless screen.
#include "files/series_lock.h"
#include "files/series_session.h"
#include "records/catalogue_state.h"
#include "support/catalogue/box_snapshot.h"
#include "support/catalogue/episode_builders.h"
#include "support/catalogue/failing_file_calls.h"
#include "support/catalogue/record_images.h"
#include "support/child_expectation.h"
#include "support/private_mounts.h"
#include "support/scratch_directory.h"

#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

using Numbers = std::vector<int32_t>;
using Titles = std::vector<std::string>;

// One row for each series: its number, its file and the whole texts that its boxes are to show.
struct SeriesRow {
    int series;
    const char* file;
    const char* loaded;
    const char* saved;
    const char* loadFailure;
};

// The texts are written out in full and not put together from the program's own table, so a slip
// in that table shows here. Series 3 has two dots at the end of its failure text.
const SeriesRow seriesRows[] = {
    {1, "vektaris.dat", "Original Series has been loaded!", "Original Series has been saved!",
     "Can't Load Series! Opening as new..."},
    {2, "vekttoon.dat", "Animated Series has been loaded!", "Animated Series has been saved!",
     "Can't Load Series! Opening as new..."},
    {3, "vektotr.dat", "The Outer Reach has been loaded!", "The Outer Reach has been saved!",
     "Can't Load Series! Opening as new.."},
    {4, "vekthst.dat", "Harbor Station has been loaded!", "Harbor Station has been saved!",
     "Can't Load Series! Opening as new..."},
    {5, "vektway.dat", "Wayfarer has been loaded!", "Wayfarer has been saved!",
     "Can't Load Series! Opening as new..."},
};

class SeriesFlows : public ScratchDirectory {
protected:
    // The directory comes first, because the program finds its series files by bare names in the
    // current one. The list and the other catalogue state are globals, so each test has to start
    // by resetting them.
    void SetUp() override {
        ScratchDirectory::SetUp();
        app = std::make_unique<SnapshotApp>();
        Reset_Catalogue_State();
    }
    // Goes back in the other direction: the application ends first, then the state is reset, and
    // the directory they worked in is left and removed last.
    void TearDown() override {
        app.reset();
        Reset_Catalogue_State();
        ScratchDirectory::TearDown();
    }

    // Runs a load or save whose boxes are closed one after the other by the given keys; the
    // screens they showed.
    using Keys = std::function<void()>;
    // The keys are queued before the run because a box takes over until it is closed, so nothing
    // could be typed in between. Each box gets kbF2, which takes the shot, and then its own
    // closing keys.
    template <class Run>
    std::vector<ScreenShot> showingBoxes(Run run, const std::vector<Keys>& closes) {
        const size_t before = app->app->shots.size();
        for (const Keys& close : closes) {
            app->term->key(kbF2);
            close();
        }
        run();
        // Keys left over mean that fewer boxes came up than the test expected. The opposite case,
        // one box too many, runs out of keys and throws.
        EXPECT_EQ(app->term->pending(), 0u) << "a box did not run";
        EXPECT_EQ(app->app->shots.size(), before + closes.size());
        // Shots of earlier runs stay in the application's list, so only those from this run on are
        // given back.
        return {app->app->shots.begin() + long(before), app->app->shots.end()};
    }
    // Nothing is queued when this is called. The key goes in when showingBoxes runs the closure,
    // so it lands behind the kbF2 of its own box.
    Keys press(ushort key) {
        return [this, key] { app->term->key(key); };
    }
    Keys type(const char* text) {
        return [this, text] { app->term->text(text); };
    }
    // Runs a load or save that is to show one box; what the box showed.
    template <class Run> BoxOnScreen showingBox(Run run) {
        return BoxOnScreen(showingBoxes(run, {press(kbEnter)}).back());
    }
    BoxOnScreen load(int series) {
        return showingBox([&] { app->app->load(series); });
    }
    BoxOnScreen save(int series) {
        return showingBox([&] { app->app->save(series); });
    }

    // Looks in the title row alone, with the blanks around the word, so the same word in the box's
    // text would not count.
    static bool isError(const BoxOnScreen& box) {
        return box.titleRow().find(" Error ") != std::string::npos;
    }
    static bool isMessage(const BoxOnScreen& box) {
        return box.titleRow().find(" Message ") != std::string::npos;
    }
    // Replaces the program's global list. The records go in through the program's own insertion,
    // so they stand in number order however they are given: {5, 3} becomes 3, 5. A test that sets
    // Working_Episode to the list must do so after this, as the old records are freed.
    static void setList(const std::vector<std::pair<int32_t, const char*>>& records) {
        freeList(strt, lst);
        for (const auto& r : records)
            TVektaris::Add_Episode(makeEpisode(r.first, r.second), &strt, &lst);
    }

    std::unique_ptr<SnapshotApp> app;
};

// The stale list and the working pointer into it are there to be replaced. After the load the
// pointer must be null, since the record it led to is freed.
TEST_F(SeriesFlows, LoadingReadsTheSeriesFileAndReportsIt) {
    for (const SeriesRow& row : seriesRows) {
        writeFile(row.file, imageOf(7, "g") + imageOf(3, "c") + imageOf(5, "e"));
        setList({{1, "stale"}, {2, "stale"}});
        Working_Episode = strt;
        const BoxOnScreen box = load(row.series);
        EXPECT_TRUE(isMessage(box)) << row.file;
        EXPECT_EQ(box.text(), row.loaded);
        EXPECT_EQ(numbersOf(strt), (Numbers{3, 5, 7})) << row.file;
        EXPECT_EQ(lst, lastOf(strt));
        // The first number in list order and not in file order, where 7 comes first.
        EXPECT_EQ(current_episode, 3) << row.file;
        EXPECT_EQ(Working_Episode, nullptr);
    }
}

// A missing file still gives an empty list, but 42 has to survive as the working number. An empty
// file that does load sets it to 0 instead.
TEST_F(SeriesFlows, AMissingFileStartsTheSeriesEmptyAndKeepsTheWorkingNumber) {
    for (const SeriesRow& row : seriesRows) {
        setList({{1, "stale"}});
        current_episode = 42;
        const BoxOnScreen box = load(row.series);
        EXPECT_TRUE(isError(box)) << row.file;
        EXPECT_EQ(box.text(), row.loadFailure);
        EXPECT_EQ(strt, nullptr);
        EXPECT_EQ(lst, nullptr);
        EXPECT_EQ(current_episode, 42);
    }
    setList({});
    const BoxOnScreen three = load(3);
    // The box has 30 columns. The text breaks after "as", and the five characters of "new.." are
    // centred with 12 blanks before and 13 after.
    EXPECT_EQ(three.textRow(0), "Can't Load Series! Opening as ");
    EXPECT_EQ(three.textRow(1), "            new..             ");
}

// A file of no bytes is a series without records: the box is a message and not an error, and the
// working number becomes 0.
TEST_F(SeriesFlows, AnEmptyFileLoadsAsAnEmptySeries) {
    writeFile("vekttoon.dat", "");
    current_episode = 9;
    const BoxOnScreen box = load(2);
    EXPECT_EQ(box.text(), "Animated Series has been loaded!");
    EXPECT_EQ(strt, nullptr);
    EXPECT_EQ(current_episode, 0);
}

// Series files that are there but are not read: a directory, a link that leads round in a
// circle, and a file that opens but fails on its first read.
struct UnreadFile {
    const char* name;
    // A plain function pointer is enough, as the makers capture nothing and work on fixed names in
    // the current directory.
    void (*make)();
    const char* loadText;
    // Why a save is refused, in the 30 columns of the box.
    const char* saveText;
};
// Each row is made under the name of series 1 and serves both the load and the save test. The
// first three show the same load text as a missing file, so after a load only Last_Load and the
// refused save tell them apart from it.
const UnreadFile unreadFiles[] = {
    {"a directory", [] { ASSERT_EQ(mkdir("vektaris.dat", 0755), 0); },
     "Can't Load Series! Opening as new...", "Can't Save Series! Its file is a directory."},
    {"a FIFO", [] { ASSERT_EQ(mkfifo("vektaris.dat", 0644), 0); },
     "Can't Load Series! Opening as new...", "Can't Save Series! Its file is a FIFO."},
    {"a link loop", [] { ASSERT_EQ(symlink("vektaris.dat", "vektaris.dat"), 0); },
     "Can't Load Series! Opening as new...", "Can't Save Series! Its links go round in a loop."},
    {"a read error", [] { ASSERT_EQ(symlink("/proc/self/mem", "vektaris.dat"), 0); },
     "The series file could not be read whole!", "Can't Save Series! Its file was not read whole."},
};

TEST_F(SeriesFlows, AFileThatIsThereButNotReadIsReportedAsSuch) {
    for (const UnreadFile& unread : unreadFiles) {
        unread.make();
        setList({{1, "stale"}});
        current_episode = 4;
        const BoxOnScreen box = load(1);
        EXPECT_TRUE(isError(box)) << unread.name;
        EXPECT_EQ(box.text(), unread.loadText) << unread.name;
        EXPECT_EQ(strt, nullptr) << unread.name;
        // This is what a later save goes by. If it were the same as for a missing file, the save
        // would be free to replace a file that was not read.
        EXPECT_EQ(Last_Load, Series_Load::part_of_the_file) << unread.name;
        // Takes away an empty directory and a link itself, so the next row finds the name free.
        std::filesystem::remove("vektaris.dat");
    }
    // Each row of the partial load's text is whole in the box.
    ASSERT_EQ(symlink("/proc/self/mem", "vektaris.dat"), 0);
    const BoxOnScreen box = load(1);
    EXPECT_EQ(box.textRow(0), " The series file could not be ");
    // The 11 characters of the second row are centred in 30 columns, with 9 blanks before and 10
    // after.
    EXPECT_EQ(box.textRow(1), "         read whole!          ");
}

// With no key scripted, a box that ran would end the test with TScriptExhausted.
TEST_F(SeriesFlows, ASeriesWithoutAFileEmptiesTheListAndShowsNothing) {
    // One below the first series, one above the last and a negative number. A load still empties
    // the list and clears the working pointer, but leaves the working number alone.
    for (int series : {0, 6, -1}) {
        setList({{1, "stale"}});
        Working_Episode = strt;
        current_episode = 1;
        EXPECT_NO_THROW(app->app->load(series)) << series;
        EXPECT_NO_THROW(app->app->save(series)) << series;
        EXPECT_EQ(strt, nullptr);
        EXPECT_EQ(lst, nullptr);
        EXPECT_EQ(Working_Episode, nullptr);
        EXPECT_EQ(current_episode, 1);
        EXPECT_FALSE(Save_Series_Quietly(series));
    }
    // Neither a series file nor a lock file may be made for a number that has no series.
    EXPECT_EQ(entries(), std::set<std::string>{});
}

TEST_F(SeriesFlows, SavingWritesTheListInOrderAndReportsIt) {
    for (const SeriesRow& row : seriesRows) {
        // Given as 5, 3 and expected in the file as 3, 5, the order of the list.
        setList({{5, "e"}, {3, "c"}});
        const BoxOnScreen box = save(row.series);
        EXPECT_TRUE(isMessage(box)) << row.file;
        EXPECT_EQ(box.text(), row.saved);
        EXPECT_EQ(contents(row.file), imageOf(3, "c") + imageOf(5, "e")) << row.file;
    }
    // An empty list saves as well, and the two records written for series 1 above must be gone
    // from the file.
    setList({});
    EXPECT_EQ(save(1).text(), "Original Series has been saved!");
    EXPECT_EQ(contents("vektaris.dat"), "");
}

// The same turn as in the tests of the file functions, here through the load and save commands: a
// new record goes in before its equals, so A, B comes back as B, A and, once saved, as A, B.
TEST_F(SeriesFlows, EqualNumbersTurnAroundOnEachLoad) {
    writeFile("vektaris.dat", imageOf(4, "A") + imageOf(4, "B"));
    load(1);
    EXPECT_EQ(titlesOf(strt), (Titles{"B", "A"}));
    save(1);
    EXPECT_EQ(contents("vektaris.dat"), imageOf(4, "B") + imageOf(4, "A"));
    load(1);
    EXPECT_EQ(titlesOf(strt), (Titles{"A", "B"}));
}

// A file that is there but was not read whole is never replaced by what was read of it, and
// the refusal says why.
TEST_F(SeriesFlows, ASeriesFileNotReadWholeIsNeverReplaced) {
    for (const UnreadFile& unread : unreadFiles) {
        unread.make();
        load(1);
        setList({{1, "a"}});
        // Set so that the refusal can be seen to leave it set; were it cleared, the program would
        // take the list for saved.
        List_Changed = true;
        const BoxOnScreen box = save(1);
        EXPECT_TRUE(isError(box)) << unread.name;
        EXPECT_EQ(box.text(), unread.saveText) << unread.name;
        EXPECT_FALSE(Save_Series_Quietly(1)) << unread.name;
        EXPECT_TRUE(List_Changed) << unread.name;
        // The load keeps a lock file beside the series, and entries() counts hidden names too, so
        // it has to go before the directory is compared.
        Release_Series_Lock();
        EXPECT_EQ(entries(), std::set<std::string>{"vektaris.dat"}) << unread.name;
        std::filesystem::remove("vektaris.dat");
    }
    // Read again whole, it is saved.
    writeFile("vektaris.dat", imageOf(2, "b"));
    load(1);
    EXPECT_EQ(save(1).text(), "Original Series has been saved!");
}

// No load comes first here, so the save is not refused on account of one; it is tried and fails,
// and the text gives no reason. The file inside shows that the directory was not emptied to make
// room.
TEST_F(SeriesFlows, AFileThatCannotBeReplacedIsReportedAndKept) {
    ASSERT_EQ(mkdir("vektaris.dat", 0755), 0);
    writeFile("vektaris.dat/inside", "kept");
    setList({{1, "a"}});
    const BoxOnScreen box = save(1);
    EXPECT_TRUE(isError(box));
    EXPECT_EQ(box.text(), "Can't Save Series!");
    EXPECT_EQ(contents("vektaris.dat/inside"), "kept");
    EXPECT_EQ(entries(), std::set<std::string>{"vektaris.dat"});
    EXPECT_FALSE(Save_Series_Quietly(1));
}

TEST_F(SeriesFlows, AFailureAtAnyStepOfASaveIsReportedAndKeepsTheOldFile) {
    const std::string old = imageOf(1, "old");
    std::vector<std::pair<int32_t, const char*>> records;
    for (int32_t n = 1; n <= 5; n++)
        records.push_back({n, "new"});
    // The old file and the list are made anew for each step, so that each failure meets the same
    // state.
    for (FileStep step : everyFileStep) {
        writeFile("vektaris.dat", old);
        setList(records);
        // Lives to the end of the round, so the file calls fail for this save and work again when
        // the next round writes its file.
        FailingFileCalls failing(step);
        const BoxOnScreen box = save(1);
        EXPECT_TRUE(isError(box)) << nameOf(step);
        EXPECT_EQ(box.text(), "Can't Save Series!") << nameOf(step);
        EXPECT_EQ(contents("vektaris.dat"), old) << nameOf(step);
        // The temporary file must be gone as well, at whichever step the save failed.
        EXPECT_EQ(entries(), std::set<std::string>{"vektaris.dat"}) << nameOf(step);
    }
}

// A hard-linked file is written in place; after a failure part way its old bytes are back,
// and the box says so.
TEST_F(SeriesFlows, AFailedSaveInPlaceSaysTheFileIsAsItWas) {
    const std::string old = imageOf(1, "old");
    for (FileStep step : everyInPlaceStep) {
        writeFile("vektaris.dat", old);
        // The second name is what makes the save write in place: putting a new file under the
        // first name would leave shelf.dat with the old bytes and part the two.
        ASSERT_EQ(link("vektaris.dat", "shelf.dat"), 0);
        setList({{1, "new"}, {2, "new"}});
        FailingFileCalls failing(step);
        const BoxOnScreen box = save(1);
        // At these two steps no byte of the file has been changed yet, so there is nothing to put
        // back and the text stays the plain one.
        const bool untouched = step == FileStep::open || step == FileStep::reserve;
        EXPECT_EQ(box.text(),
                  untouched ? "Can't Save Series!" : "Can't Save Series! Its file is as it was.")
            << nameOf(step);
        // Read through the other name, so this shows both that the bytes are back and that
        // shelf.dat still has them.
        EXPECT_EQ(contents("shelf.dat"), old) << nameOf(step);
        // The next round makes this link again, and link fails if the name is taken.
        ASSERT_EQ(unlink("shelf.dat"), 0);
    }
}

// A save in place that died with the file half written is undone by the next load, which
// says so after its usual box; the series is then saved as ever.
TEST_F(SeriesFlows, ALoadUndoesAnInterruptedSaveAndSaysSo) {
    std::string old;
    for (int32_t n = 1; n <= 12; n++)
        old += imageOf(n, "old");
    writeFile("vektaris.dat", old);
    ASSERT_EQ(link("vektaris.dat", "shelf.dat"), 0);
    setList({{1, "new"}, {2, "new"}, {3, "new"}});
    {
        DyingDisk dying(1);
        EXPECT_EQ(save(1).text(), "Can't Save Series! Its file may be damaged.");
    }
    ASSERT_NE(contents("shelf.dat"), old);
    const std::vector<ScreenShot> boxes =
        showingBoxes([&] { app->app->load(1); }, {press(kbEnter), press(kbEnter)});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(BoxOnScreen(boxes[0]).text(), "Original Series has been loaded!");
    const BoxOnScreen undone(boxes[1]);
    EXPECT_TRUE(isMessage(undone));
    EXPECT_EQ(undone.textRow(0), " An interrupted save of this  ");
    EXPECT_EQ(undone.textRow(1), "      series was undone.      ");
    EXPECT_EQ(contents("shelf.dat"), old);
    EXPECT_EQ(entries(),
              (std::set<std::string>{".vektaris.dat.lock", "shelf.dat", "vektaris.dat"}));
    EXPECT_EQ(numbersOf(strt).size(), 12u);
    EXPECT_EQ(save(1).text(), "Original Series has been saved!");
}

// Only a flushed directory keeps the new name through a power cut: a save whose directory
// does not flush is not reported saved, and the changes are kept to be saved again.
TEST_F(SeriesFlows, ASaveThatTheDiskDidNotConfirmIsNotReportedSaved) {
    writeFile("vektaris.dat", imageOf(1, "old"));
    setList({{1, "new"}});
    List_Changed = true;
    {
        FailingFileCalls failing(FileStep::directorySync);
        const BoxOnScreen box = save(1);
        EXPECT_TRUE(isError(box));
        EXPECT_EQ(box.text(), "Can't Save Series! The disk did not confirm it.");
        EXPECT_TRUE(List_Changed);
        EXPECT_FALSE(Save_Series_Quietly(1));
    }
    EXPECT_EQ(entries(), std::set<std::string>{"vektaris.dat"});
    EXPECT_TRUE(isMessage(save(1)));
    EXPECT_FALSE(List_Changed);
    EXPECT_EQ(contents("vektaris.dat"), imageOf(1, "new"));
}

TEST_F(SeriesFlows, QuietSavingWritesTheSameFileAndShowsNothing) {
    setList({{2, "b"}, {1, "a"}});
    bool saved = false;
    // No keys are scripted, so a box would throw. The result is kept from inside the macro because
    // the call may be made only once.
    EXPECT_NO_THROW(saved = Save_Series_Quietly(4));
    EXPECT_TRUE(saved);
    const std::string quiet = contents("vekthst.dat");
    EXPECT_EQ(quiet, imageOf(1, "a") + imageOf(2, "b"));
    save(4);
    EXPECT_EQ(contents("vekthst.dat"), quiet);
}

// The save has to write to the file at the end of the link. A rename onto vektaris.dat itself
// would put a plain file there and leave the original empty.
TEST_F(SeriesFlows, ALinkedSeriesFileStaysALink) {
    ASSERT_EQ(mkdir("shelf", 0755), 0);
    writeFile("shelf/original.dat", "");
    ASSERT_EQ(symlink("shelf/original.dat", "vektaris.dat"), 0);
    setList({{8, "h"}});
    EXPECT_EQ(save(1).text(), "Original Series has been saved!");
    EXPECT_TRUE(std::filesystem::is_symlink("vektaris.dat"));
    EXPECT_EQ(contents("shelf/original.dat"), imageOf(8, "h"));
}

// Where no new file can be made, a load goes on without a lock file and a save fails.
TEST_F(SeriesFlows, AReadOnlyDirectoryIsReportedAndKeepsTheOldFile) {
    const std::string old = imageOf(1, "old");
    writeFile("vektaris.dat", old);
    const IsolatedResult result = runWithOwnMounts(
        [&] {
            // Two mounts are needed because a new bind mount takes no notice of the read-only
            // flag; the remount sets it. The chdir comes last, since the current directory is
            // still the one below the mount, where writing works.
            return mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                   mount(nullptr, directory.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                         nullptr) == 0 &&
                   chdir(directory.c_str()) == 0;
        },
        [&] {
            // The load is allowed one box, its usual message: that no lock file can be made is not
            // reported.
            const bool loaded = load(1).text() == "Original Series has been loaded!";
            setList({{2, "new"}});
            const BoxOnScreen box = save(1);
            return expect(loaded, "the load box alone") &&
                   expect(isError(box) && box.text() == "Can't Save Series!", "the error box") &&
                   expect(contents("vektaris.dat") == old, "the old file stays") &&
                   expect(entries() == std::set<std::string>{"vektaris.dat"},
                          "no temporary or lock file");
        });
    // Some systems do not let this user make the mounts. That says nothing about the program, so
    // the test is skipped and not failed.
    if (result == IsolatedResult::unavailable)
        GTEST_SKIP() << "this sandbox refuses a private mount namespace, so no directory can "
                        "be made read-only for this user";
    EXPECT_EQ(result, IsolatedResult::passed);
}

} // namespace

namespace {

// Another program writes or replaces the series file while the list is in memory.
struct ChangeElsewhere {
    const char* name;
    void (*change)();
};
// Sets the write time ten seconds on and keeps the time of access. Two writes close together can
// get the same time from the file system, and a change of equal size would then go unseen.
void laterTime(const char* name) {
    struct stat st;
    ASSERT_EQ(stat(name, &st), 0);
    const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + 10, st.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, name, times, 0), 0);
}
// Each entry leaves a different trace: a later time with the same size, another file under the
// same name with the same bytes, and a greater size.
const ChangeElsewhere changesElsewhere[] = {
    // The same size, in place: only the time of the write tells.
    {"rewritten in place",
     [] {
         // Opened for reading as well, since opening for output alone would empty the file and
         // change more than one byte.
         std::fstream f("vektaris.dat", std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4);
         f.write("X", 1);
         f.close();
         laterTime("vektaris.dat");
     }},
    {"replaced by a copy",
     [] {
         std::filesystem::copy_file("vektaris.dat", "copy.dat");
         std::filesystem::rename("copy.dat", "vektaris.dat");
     }},
    {"grown", [] { std::ofstream("vektaris.dat", std::ios::app | std::ios::binary) << "more"; }},
};

// Looked for piece by piece, as the box breaks the question into lines and draws the buttons apart
// from it.
const char* const changedQuestion[] = {"The series file was changed by", "another program.",
                                       "Save over it?", "Yes", "No"};

} // namespace

// No, the default, counts as a failed save and keeps the other's file; the next save asks
// again. Yes saves over it, and the saves after that ask no more.
TEST_F(SeriesFlows, ASeriesFileChangedByAnotherProgramIsSavedOverOnlyAfterYes) {
    for (const ChangeElsewhere& change : changesElsewhere) {
        writeFile("vektaris.dat", imageOf(1, "loaded"));
        load(1);
        change.change();
        const std::string theirs = contents("vektaris.dat");
        List_Changed = true;
        // Enter takes the default button and Esc closes the box; both must count as No.
        for (ushort no : {kbEnter, kbEsc}) {
            // Two boxes in turn: the question, closed by the key under test, and then the error
            // box, closed by Enter.
            const auto shots =
                showingBoxes([&] { app->app->save(1); }, {press(no), press(kbEnter)});
            for (const char* text : changedQuestion)
                EXPECT_NE(shots[0].text().find(text), std::string::npos)
                    << change.name << ": " << text;
            const BoxOnScreen box(shots[1]);
            EXPECT_TRUE(isError(box)) << change.name;
            EXPECT_EQ(box.text(), "Can't Save Series!") << change.name;
            EXPECT_EQ(contents("vektaris.dat"), theirs) << change.name;
            EXPECT_TRUE(List_Changed) << change.name;
        }
        // A quiet save has no way to ask, so it must fail and leave the other program's file
        // alone.
        EXPECT_FALSE(Save_Series_Quietly(1)) << change.name;
        EXPECT_EQ(contents("vektaris.dat"), theirs) << change.name;
        const auto shots = showingBoxes([&] { app->app->save(1); }, {type("y"), press(kbEnter)});
        EXPECT_EQ(BoxOnScreen(shots[1]).text(), "Original Series has been saved!") << change.name;
        EXPECT_EQ(contents("vektaris.dat"), imageOf(1, "loaded")) << change.name;
        EXPECT_FALSE(List_Changed) << change.name;
        // With a single box expected, a question that came up again would fail here: the file is
        // now the one this program wrote.
        EXPECT_EQ(save(1).text(), "Original Series has been saved!") << change.name;
        EXPECT_TRUE(Save_Series_Quietly(1)) << change.name;
    }
}

// A file that another program made where there was none is someone's work too; one that
// it removed holds nothing to lose.
TEST_F(SeriesFlows, AFileMadeSinceTheLoadIsAskedForAndOneRemovedIsNot) {
    // The load finds no file, and that counts as the known state: a file that is there at the next
    // save must be someone else's.
    load(1);
    writeFile("vektaris.dat", imageOf(9, "theirs"));
    setList({{1, "mine"}});
    const auto shots = showingBoxes([&] { app->app->save(1); }, {press(kbEnter), press(kbEnter)});
    EXPECT_NE(shots[0].text().find("Save over it?"), std::string::npos);
    EXPECT_EQ(BoxOnScreen(shots[1]).text(), "Can't Save Series!");
    EXPECT_EQ(contents("vektaris.dat"), imageOf(9, "theirs"));
    // Now there is nothing to save over, so the one box that save() expects is the message.
    std::filesystem::remove("vektaris.dat");
    EXPECT_EQ(save(1).text(), "Original Series has been saved!");
    EXPECT_EQ(contents("vektaris.dat"), imageOf(1, "mine"));
}

// Each load and save takes the file's state anew: saving twice, or after loading again what
// another program wrote, asks nothing.
TEST_F(SeriesFlows, TheLastLoadOrSaveIsTheFileThatIsKnown) {
    writeFile("vektaris.dat", imageOf(1, "a"));
    load(1);
    EXPECT_EQ(save(1).text(), "Original Series has been saved!");
    EXPECT_EQ(save(1).text(), "Original Series has been saved!");
    // The title differs and the size does not, so the time is moved on to make sure the change
    // could be noticed. Loading takes the new state, and the save that follows has no reason to
    // ask.
    writeFile("vektaris.dat", imageOf(2, "theirs"));
    laterTime("vektaris.dat");
    load(1);
    EXPECT_EQ(numbersOf(strt), Numbers{2});
    EXPECT_EQ(save(1).text(), "Original Series has been saved!");
}

// Another running copy holds the series' lock: the load says so, after its own report.
TEST_F(SeriesFlows, ALoadTellsOfAnotherCopyThatHasTheSeriesOpen) {
    writeFile("vektaris.dat", imageOf(1, "a"));
    // The test plays the other copy itself. A flock belongs to the opened file and not to the
    // process, so a lock taken through this second descriptor stands against the program's own.
    const int other = open(".vektaris.dat.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_SH), 0);
    // Loading again must tell it again: the program's own hold on the series from the first load
    // may not hide the other copy.
    for (int again = 0; again < 2; again++) {
        const auto shots =
            showingBoxes([&] { app->app->load(1); }, {press(kbEnter), press(kbEnter)});
        EXPECT_EQ(BoxOnScreen(shots[0]).text(), "Original Series has been loaded!");
        const BoxOnScreen box(shots[1]);
        EXPECT_TRUE(isMessage(box));
        EXPECT_EQ(box.textRow(0), " Another copy of the program  ");
        EXPECT_EQ(box.textRow(1), "    has this series open!     ");
    }
    // Alone on the next series: no second box, which would want a key more.
    load(2);
    // Closing the only descriptor gives up the lock, so the last load shows its one box and no
    // more.
    close(other);
    load(1);
}
