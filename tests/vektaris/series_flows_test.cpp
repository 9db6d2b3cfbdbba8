// Load and save of the current series, with their boxes on the headless screen.
#include "box_snapshot.h"
#include "episode_builders.h"
#include "failing_file_calls.h"
#include "private_mounts.h"
#include "scratch_directory.h"
#include "series_commands.h"

#include <iostream>
#include <sys/stat.h>

namespace {

using Numbers = std::vector<int32_t>;
using Titles = std::vector<std::string>;

std::string imageOf(int32_t number, const std::string& title) {
    Vekt_Episode e{};
    e.episode_no = number;
    std::strncpy(e.title, title.c_str(), sizeof e.title - 1);
    std::string image(episodeImageSize, '\0');
    Encode_Episode(e, reinterpret_cast<unsigned char*>(&image[0]));
    return image;
}

struct SeriesRow {
    int series;
    const char* file;
    const char* loaded;
    const char* saved;
    const char* loadFailure;
};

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
    void SetUp() override {
        ScratchDirectory::SetUp();
        app = std::make_unique<SnapshotApp>();
        current_episode = 0;
        Last_Load = Series_Load::none_yet;
    }
    void TearDown() override {
        app.reset();
        freeList(strt, lst);
        Working_Episode = nullptr;
        current_episode = 0;
        ScratchDirectory::TearDown();
    }

    // Runs a load or save that is to show one box; what the box showed.
    template <class Run> BoxOnScreen showingBox(Run run) {
        const size_t before = app->app->shots.size();
        app->term->key(kbF2);
        app->term->key(kbEnter);
        run();
        EXPECT_EQ(app->term->pending(), 0u) << "the box did not run";
        EXPECT_EQ(app->app->shots.size(), before + 1);
        return BoxOnScreen(app->app->shots.back());
    }
    BoxOnScreen load(int series) {
        return showingBox([&] { app->app->load(series); });
    }
    BoxOnScreen save(int series) {
        return showingBox([&] { app->app->save(series); });
    }
    static bool isError(const BoxOnScreen& box) {
        return box.titleRow().find(" Error ") != std::string::npos;
    }
    static bool isMessage(const BoxOnScreen& box) {
        return box.titleRow().find(" Message ") != std::string::npos;
    }
    static void setList(const std::vector<std::pair<int32_t, const char*>>& records) {
        freeList(strt, lst);
        for (const auto& r : records)
            TVektaris::Add_Episode(makeEpisode(r.first, r.second), &strt, &lst);
    }

    std::unique_ptr<SnapshotApp> app;
};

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
        EXPECT_EQ(current_episode, 3) << row.file;
        EXPECT_EQ(Working_Episode, nullptr);
    }
}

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
    EXPECT_EQ(three.textRow(0), "Can't Load Series! Opening as ");
    EXPECT_EQ(three.textRow(1), "            new..             ");
}

TEST_F(SeriesFlows, AnEmptyFileLoadsAsAnEmptySeries) {
    writeFile("vekttoon.dat", "");
    current_episode = 9;
    const BoxOnScreen box = load(2);
    EXPECT_EQ(box.text(), "Animated Series has been loaded!");
    EXPECT_EQ(strt, nullptr);
    EXPECT_EQ(current_episode, 0);
}

TEST_F(SeriesFlows, AReadErrorKeepsWhatWasReadButIsNotReportedAsLoaded) {
    ASSERT_EQ(mkdir("vektaris.dat", 0755), 0);
    const BoxOnScreen box = load(1);
    EXPECT_TRUE(isError(box));
    EXPECT_EQ(box.text(), "Can't Load Series! Opening as new...");
    EXPECT_EQ(strt, nullptr);
}

// With no key scripted, a box that ran would end the test with TScriptExhausted.
TEST_F(SeriesFlows, ASeriesWithoutAFileEmptiesTheListAndShowsNothing) {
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
    EXPECT_EQ(entries(), std::set<std::string>{});
}

TEST_F(SeriesFlows, SavingWritesTheListInOrderAndReportsIt) {
    for (const SeriesRow& row : seriesRows) {
        setList({{5, "e"}, {3, "c"}});
        const BoxOnScreen box = save(row.series);
        EXPECT_TRUE(isMessage(box)) << row.file;
        EXPECT_EQ(box.text(), row.saved);
        EXPECT_EQ(contents(row.file), imageOf(3, "c") + imageOf(5, "e")) << row.file;
    }
    setList({});
    EXPECT_EQ(save(1).text(), "Original Series has been saved!");
    EXPECT_EQ(contents("vektaris.dat"), "");
}

TEST_F(SeriesFlows, EqualNumbersTurnAroundOnEachLoad) {
    writeFile("vektaris.dat", imageOf(4, "A") + imageOf(4, "B"));
    load(1);
    EXPECT_EQ(titlesOf(strt), (Titles{"B", "A"}));
    save(1);
    EXPECT_EQ(contents("vektaris.dat"), imageOf(4, "B") + imageOf(4, "A"));
    load(1);
    EXPECT_EQ(titlesOf(strt), (Titles{"A", "B"}));
}

// A file that is there but was not read whole is never replaced by what was read of it.
TEST_F(SeriesFlows, ASeriesFileNotReadWholeIsNeverReplaced) {
    ASSERT_EQ(mkdir("vektaris.dat", 0755), 0);
    load(1);
    ASSERT_EQ(rmdir("vektaris.dat"), 0);
    setList({{1, "a"}});
    const BoxOnScreen box = save(1);
    EXPECT_TRUE(isError(box));
    EXPECT_EQ(box.text(), "Can't Save Series!");
    EXPECT_FALSE(Save_Series_Quietly(1));
    EXPECT_EQ(entries(), std::set<std::string>{});
    writeFile("vektaris.dat", imageOf(2, "b"));
    load(1);
    EXPECT_EQ(save(1).text(), "Original Series has been saved!");
}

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
    for (FileStep step : everyFileStep) {
        writeFile("vektaris.dat", old);
        setList(records);
        FailingFileCalls failing(step);
        const BoxOnScreen box = save(1);
        EXPECT_TRUE(isError(box)) << nameOf(step);
        EXPECT_EQ(box.text(), "Can't Save Series!") << nameOf(step);
        EXPECT_EQ(contents("vektaris.dat"), old) << nameOf(step);
        EXPECT_EQ(entries(), std::set<std::string>{"vektaris.dat"}) << nameOf(step);
    }
}

TEST_F(SeriesFlows, QuietSavingWritesTheSameFileAndShowsNothing) {
    setList({{2, "b"}, {1, "a"}});
    bool saved = false;
    EXPECT_NO_THROW(saved = Save_Series_Quietly(4));
    EXPECT_TRUE(saved);
    const std::string quiet = contents("vekthst.dat");
    EXPECT_EQ(quiet, imageOf(1, "a") + imageOf(2, "b"));
    save(4);
    EXPECT_EQ(contents("vekthst.dat"), quiet);
}

TEST_F(SeriesFlows, ALinkedSeriesFileStaysALink) {
    ASSERT_EQ(mkdir("shelf", 0755), 0);
    writeFile("shelf/original.dat", "");
    ASSERT_EQ(symlink("shelf/original.dat", "vektaris.dat"), 0);
    setList({{8, "h"}});
    EXPECT_EQ(save(1).text(), "Original Series has been saved!");
    EXPECT_TRUE(std::filesystem::is_symlink("vektaris.dat"));
    EXPECT_EQ(contents("shelf/original.dat"), imageOf(8, "h"));
}

bool expect(bool condition, const char* what) {
    if (!condition)
        std::cerr << "expected: " << what << "\n";
    return condition;
}

TEST_F(SeriesFlows, AReadOnlyDirectoryIsReportedAndKeepsTheOldFile) {
    const std::string old = imageOf(1, "old");
    writeFile("vektaris.dat", old);
    setList({{2, "new"}});
    const IsolatedResult result = runWithOwnMounts(
        [&] {
            return mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                   mount(nullptr, directory.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                         nullptr) == 0 &&
                   chdir(directory.c_str()) == 0;
        },
        [&] {
            const BoxOnScreen box = save(1);
            return expect(isError(box) && box.text() == "Can't Save Series!", "the error box") &&
                   expect(contents("vektaris.dat") == old, "the old file stays") &&
                   expect(entries() == std::set<std::string>{"vektaris.dat"}, "no temporary file");
        });
    if (result == IsolatedResult::unavailable)
        GTEST_SKIP() << "this sandbox refuses a private mount namespace, so no directory can "
                        "be made read-only for this user";
    EXPECT_EQ(result, IsolatedResult::passed);
}

} // namespace
