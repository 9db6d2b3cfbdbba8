#include "app/command_flows.h"
#include "app/series_commands.h"
#include "app/vektaris.h"
#include "files/series_lock.h"
#include "records/catalogue_state.h"
#include "support/broadcast_answerer.h"
#include "support/catalogue/box_snapshot.h"
#include "support/catalogue/episode_builders.h"
#include "support/catalogue/failing_file_calls.h"
#include "support/catalogue/fresh_catalogue.h"
#include "support/events.h"
#include "support/headless.h"
#include "support/scratch_directory.h"
#include "tv/collection.h"
#include "tv/desktop.h"
#include "tv/window.h"
#include "ui/vektdial.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

namespace {
using MemoryTerminalKeys = TMemoryTerminal*;

// The catalogue's state at start-up, and a list of its own, freed after each test. Files
// go to a fresh directory.
class Flows : public FreshCatalogue<ScratchDirectory> {
protected:
    void TearDown() override {
        freeList(strt, lst);
        // The chooser's flow deletes its collection itself.
        EXPECT_EQ(Episode_List.Episodes.collection, nullptr);
        FreshCatalogue::TearDown();
    }
    static void reset() { Reset_Catalogue_State(); }

    static Vekt_Episode* add(int32_t number, const char* title = "") {
        Vekt_Episode* e = makeEpisode(number, title);
        TVektaris::Add_Episode(e, &strt, &lst);
        return e;
    }
    // Runs a command as the menus would send it.
    void command(ushort c) {
        h.send(::command(c));
        EXPECT_EQ(h.term->pending(), 0u) << "keys left over after command " << c;
    }
    // Whether the screen, as the last key read found it, shows the text.
    bool screenShows(const std::string& text) { return ScreenShot(*h.term).shows(text); }
    // The last box shown, as the screen held it when its closing key was read.
    std::string shownBox() { return BoxOnScreen(ScreenShot(*h.term)).summary(); }
    // The title chosen with Enter in the chooser over a new list of the titles, numbered
    // from 1, after the keys, the chooser's clock giving the times (0 when none are given).
    std::string chosenAfter(const std::vector<const char*>& titles,
                            const std::function<void(TMemoryTerminal*)>& keys,
                            std::vector<int> times);

    HeadlessApp<TVektaris> h;
};
} // namespace

TEST_F(Flows, AddEpisodeAcceptedGoesIntoTheListAtItsNumber) {
    add(3, "Three");
    add(9, "Nine");
    h.term->text("7");
    h.term->key(kbTab);
    h.term->text("Seven");
    for (int i = 0; i < 5; i++)
        h.term->key(kbTab);
    h.term->text("25");
    h.term->key(kbEnter);
    command(AddVideo);
    EXPECT_EQ(numbersOf(strt), (std::vector<int32_t>{3, 7, 9}));
    ASSERT_NE(Working_Episode, nullptr);
    EXPECT_EQ(Working_Episode, +strt->next);
    EXPECT_STREQ(Working_Episode->title, "Seven");
    EXPECT_EQ(+Working_Episode->price, 25);
    EXPECT_EQ(+Working_Episode->tape_counter, 0);
    EXPECT_EQ(current_episode, 7);
}

TEST_F(Flows, AddEpisodeCancelledLeavesEverythingAsItWas) {
    Vekt_Episode* three = add(3, "Three");
    Working_Episode = three;
    current_episode = 3;
    // Esc, the Cancel button and the close icon, with a number out of range typed first.
    const std::vector<std::function<void()>> cancels = {
        [&] { h.term->key(kbEsc); },
        [&] { h.term->click(3 + 18, 1 + 19); },
        [&] { h.term->click(3 + 3, 1); },
    };
    for (size_t i = 0; i < cancels.size(); i++) {
        h.term->text("5000");
        cancels[i]();
        command(AddVideo);
        EXPECT_EQ(numbersOf(strt), std::vector<int32_t>{3}) << i;
        EXPECT_EQ(Working_Episode, three) << i;
        EXPECT_EQ(current_episode, 3) << i;
    }
}

TEST_F(Flows, AddEpisodeStaysOpenUntilItsNumbersAreInRange) {
    // OK with an empty price: the range error, closed with Enter; then the price is typed.
    h.term->text("7");
    h.term->key(kbEnter);
    h.term->key(kbEnter);
    h.term->text("200");
    h.term->key(kbEnter);
    command(AddVideo);
    ASSERT_EQ(numbersOf(strt), std::vector<int32_t>{7});
    EXPECT_EQ(+strt->price, 200);
}

TEST_F(Flows, AddEpisodeThroughTheMenuKey) {
    h.term->alt('p');
    h.term->text("12");
    h.term->key(kbTab);
    h.term->text("Twelve");
    for (int i = 0; i < 5; i++)
        h.term->key(kbTab);
    h.term->text("0");
    h.term->key(kbEnter);
    h.term->alt('x');
    h.app->run();
    EXPECT_EQ(titlesOf(strt), std::vector<std::string>{"Twelve"});
    EXPECT_EQ(current_episode, 12);
}

TEST_F(Flows, ChangeEpisodeEditsTheRecordInPlace) {
    add(3, "Three");
    Vekt_Episode* five = add(5, "Five");
    add(7, "Seven");
    five->stars = 0xFE01; // bits no box shows pass through
    five->price = 10;
    current_episode = 5;
    // The number's text is selected, so typing replaces it.
    h.term->text("9");
    h.term->key(kbEnter);
    command(ChangeEpisode);
    EXPECT_EQ(numbersOf(strt), (std::vector<int32_t>{3, 9, 7}));
    EXPECT_EQ(Working_Episode, five);
    EXPECT_STREQ(five->title, "Five");
    EXPECT_EQ(+five->stars, 0xFE01);
    EXPECT_EQ(+five->price, 10);
    EXPECT_EQ(current_episode, 5);
    EXPECT_EQ(+five->next, lst);

    // The working number now names no record.
    h.term->key(kbEnter);
    command(ChangeEpisode);
    EXPECT_EQ(shownBox(), "Message: No Working Episode!|");
    EXPECT_EQ(Working_Episode, nullptr);
}

TEST_F(Flows, ChangeEpisodeCancelledChangesNothing) {
    Vekt_Episode* five = add(5, "Five");
    current_episode = 5;
    h.term->text("9");
    h.term->key(kbTab);
    h.term->text("Other");
    h.term->key(kbEsc);
    command(ChangeEpisode);
    EXPECT_EQ(+five->episode_no, 5);
    EXPECT_STREQ(five->title, "Five");
}

TEST_F(Flows, ChangeEpisodeWithoutARecordTellsSoAndRunsNoDialog) {
    const struct {
        short working;
        bool withRecords;
    } cases[] = {{0, false}, {0, true}, {-1, true}, {4, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.working);
        if (k.withRecords && strt == nullptr)
            add(3, "Three");
        current_episode = k.working;
        Working_Episode = nullptr;
        h.term->key(kbEnter);
        command(ChangeEpisode);
        EXPECT_EQ(shownBox(), "Message: No Working Episode!|");
        EXPECT_EQ(Working_Episode, nullptr);
        EXPECT_EQ(current_episode, k.working);
    }
}

TEST_F(Flows, ChangeEpisodeWithNoWorkingNumberEditsTheRecordLastAdded) {
    add(3, "Three");
    Vekt_Episode* added = add(4, "Four");
    Working_Episode = added;
    current_episode = 0;
    h.term->key(kbTab);
    h.term->text("Renamed");
    h.term->key(kbEnter);
    command(ChangeEpisode);
    EXPECT_STREQ(added->title, "Renamed");
}

TEST_F(Flows, ChooserPicksTheFirstRecordOfADuplicateTitle) {
    add(1, "B");
    add(2, "A");
    add(3, "B");
    // Listed once each, alphabetically: A, B.
    h.term->key(kbDown);
    h.term->key(kbEnter);
    command(SetCurrent);
    EXPECT_EQ(current_episode, 1);
    EXPECT_EQ(Episode_List.Episodes.focused, 1);
    EXPECT_EQ(Episode_List.Episodes.collection, nullptr);

    h.term->key(kbHome);
    h.term->key(kbEnter);
    command(SetCurrent);
    EXPECT_EQ(current_episode, 2);
}

TEST_F(Flows, ChooserKeepsAStaleIndexWithinTheNewList) {
    const struct {
        std::vector<const char*> titles;
        short returned;
    } cases[] = {{{"Only"}, 0}, {{"One", "Two"}, 1}};
    for (const auto& k : cases) {
        freeList(strt, lst);
        for (size_t i = 0; i < k.titles.size(); i++)
            add(int32_t(10 + i), k.titles[i]);
        Episode_List.Episodes.focused = 3;
        h.term->key(kbEnter);
        command(SetCurrent);
        EXPECT_EQ(Episode_List.Episodes.focused, k.returned) << k.titles.size();
        EXPECT_EQ(current_episode, 10 + k.returned) << k.titles.size();
    }
}

TEST_F(Flows, ChooserCancelledOrEmptyChangesNothing) {
    add(1, "A");
    add(2, "B");
    current_episode = 2;
    Episode_List.Episodes.focused = 1;
    h.term->key(kbHome);
    h.term->key(kbEsc);
    command(SetCurrent);
    EXPECT_EQ(current_episode, 2);
    EXPECT_EQ(Episode_List.Episodes.focused, 1);

    freeList(strt, lst);
    h.term->key(kbEnter);
    command(SetCurrent);
    EXPECT_EQ(current_episode, 2);
    EXPECT_EQ(EmptyDB, 1);
}

TEST_F(Flows, ChooserDoubleClickAloneLeavesItOpen) {
    add(1, "A");
    add(2, "B");
    // The list's second row on the screen: dialog (10, 1) one row down, list at (5, 3).
    h.term->doubleClick(10 + 5 + 2, 2 + 3 + 1);
    h.term->key(kbEnter);
    command(SetCurrent);
    EXPECT_EQ(current_episode, 2);
}

// The chooser's clock, read once for each typed character or Backspace: the times given, in
// milliseconds, one after the other.
class TypeAheadClock {
public:
    explicit TypeAheadClock(std::vector<int> times) : times(std::move(times)) {
        TMyListBox::clock = [this] {
            const int ms = next < this->times.size() ? this->times[next++] : 100000;
            return std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms));
        };
    }
    ~TypeAheadClock() { TMyListBox::clock = std::chrono::steady_clock::now; }
    TypeAheadClock(const TypeAheadClock&) = delete;
    TypeAheadClock& operator=(const TypeAheadClock&) = delete;

private:
    std::vector<int> times;
    size_t next = 0;
};

namespace {
std::string Flows::chosenAfter(const std::vector<const char*>& titles,
                               const std::function<void(TMemoryTerminal*)>& keys,
                               std::vector<int> times) {
    freeList(strt, lst);
    for (size_t i = 0; i < titles.size(); i++)
        add(int32_t(i + 1), titles[i]);
    if (times.empty())
        times.assign(16, 0);
    TypeAheadClock clock(times);
    current_episode = 0;
    Episode_List.Episodes.focused = 0;
    keys(h.term);
    h.term->key(kbEnter);
    command(SetCurrent);
    return current_episode > 0 ? titles[size_t(current_episode - 1)] : "";
}
} // namespace

TEST_F(Flows, ChooserFocusesTheFirstTitleBeginningWithWhatIsTyped) {
    // Listed as strcmp sorts them: Alpha, Bravo, Charlie, Delta, beta, charm.
    const char* titles[] = {"Alpha", "beta", "Bravo", "Charlie", "charm", "Delta"};
    // A row of the list on the screen: dialog (10, 1) one row down, list at (5, 3).
    const auto row = [](int r) { return TPoint{10 + 5 + 2, 2 + 3 + r}; };
    const struct {
        const char* what;
        std::function<void(TMemoryTerminal*)> keys;
        std::vector<int> times;
        const char* chosen;
    } cases[] = {
        {"one letter, case ignored", [](TMemoryTerminal* t) { t->text("b"); }, {}, "Bravo"},
        {"two letters", [](TMemoryTerminal* t) { t->text("be"); }, {0, 999}, "beta"},
        {"a whole title", [](TMemoryTerminal* t) { t->text("CHARM"); }, {}, "charm"},
        {"Backspace takes a letter back",
         [](TMemoryTerminal* t) {
             t->text("charm");
             t->key(kbBack);
         },
         {},
         "Charlie"},
        {"Backspace, then on",
         [](TMemoryTerminal* t) {
             t->text("charm");
             t->key(kbBack);
             t->key(kbBack);
             t->text("rm");
         },
         {},
         "charm"},
        {"a pause of a second starts anew",
         [](TMemoryTerminal* t) { t->text("be"); },
         {0, 1000},
         "Bravo"},
        {"an arrow starts anew",
         [](TMemoryTerminal* t) {
             t->text("b");
             t->key(kbDown);
             t->text("e");
         },
         {},
         "Charlie"},
        {"a click starts anew",
         [row](TMemoryTerminal* t) {
             t->text("b");
             t->click(row(0).x, row(0).y);
             t->text("e");
         },
         {},
         "Alpha"},
        {"a letter that matches nothing starts anew, from itself",
         [](TMemoryTerminal* t) { t->text("brad"); },
         {},
         "Delta"},
        {"Ctrl-Backspace is no character of the search",
         [](TMemoryTerminal* t) {
             t->text("ch");
             t->key(kbCtrlBack);
             t->text("arm");
         },
         {},
         "charm"},
        {"nothing matching leaves the focus",
         [](TMemoryTerminal* t) { t->text("bz"); },
         {},
         "Bravo"},
        {"Space after a pause selects, and the next letter searches anew",
         [](TMemoryTerminal* t) { t->text("d a"); },
         {0, 1000, 1000},
         "Alpha"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chosenAfter({std::begin(titles), std::end(titles)}, c.keys, c.times), c.chosen)
            << c.what;
}

TEST_F(Flows, ChooserSearchTakesTheSpacesOfTitlesOfSeveralWords) {
    // Listed as strcmp sorts them: Alpha, The Cage, The Long Watch, The Lost, Theory.
    const char* titles[] = {"The Cage", "Theory", "The Long Watch", "The Lost", "Alpha"};
    const struct {
        const char* typed;
        std::vector<int> times;
        const char* chosen;
    } cases[] = {
        {"the lo", {}, "The Long Watch"},
        {"THE LOS", {}, "The Lost"},
        {"the c", {}, "The Cage"},
        {"theo", {}, "Theory"},
        // Two spaces begin no title: the search starts anew and finds nothing.
        {"the  l", {}, "The Cage"},
        // A space after a pause is no search's: it selects, and "lo" finds nothing.
        {"the lo", {0, 0, 0, 1000, 1000, 1000}, "The Cage"},
        {" the", {}, "The Cage"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chosenAfter(
                      {std::begin(titles), std::end(titles)},
                      [&](TMemoryTerminal* t) { t->text(c.typed); }, c.times),
                  c.chosen)
            << c.typed;
}

TEST_F(Flows, ChooserSpaceSelectsOnlyWhenNoSearchGoesOn) {
    const struct {
        const char* what;
        std::vector<int> times;
        const char* typed;
        int selections;
    } cases[] = {
        {"at the start", {0}, " ", 1},
        {"within a search", {0, 0, 0, 0}, "the ", 0},
        {"after a pause", {0, 0, 0, 1000}, "the ", 1},
        {"after a search that found nothing", {0, 0, 0}, "zz ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TStringCollection titles(10, 10);
        for (const char* t : {"Alpha", "The Cage", "The Long Watch"})
            titles.insert(const_cast<char*>(t));
        TDialog* d = h.app->Change_Current_Episode();
        // Counts the announcements of a selection that reach the dialog.
        auto* listener = new BroadcastAnswerer(cmListItemSelected);
        d->insert(listener);
        TListBoxRec data{&titles, 0};
        d->setData(&data);
        // On the desktop, so that the list has the focus that typing needs.
        TProgram::deskTop->insert(d);
        TypeAheadClock clock(c.times);
        TView* list = d->current;
        for (const TEvent& e : text(c.typed)) {
            TEvent typed = e;
            list->handleEvent(typed);
        }
        EXPECT_EQ(int(listener->heard.size()), c.selections);
        TProgram::deskTop->remove(d);
        TObject::destroy(d);
        titles.removeAll();
    }
}

// The look and the keys of the list do not change while a search goes on: the focused title
// is drawn as any focused item, and Enter takes it.
TEST_F(Flows, ChooserShowsTheTitleFoundAsTheFocusedItem) {
    add(1, "Alpha");
    add(2, "Bravo");
    TypeAheadClock clock({0});
    h.term->text("B");
    h.term->key(kbEnter);
    command(SetCurrent);
    EXPECT_EQ(current_episode, 2);
    EXPECT_EQ(Episode_List.Episodes.focused, 1);
}

TEST_F(Flows, ChangeSeriesSavesFirstAndLoadsTheChosenSeries) {
    add(4, "Four");
    // The save box, the chooser's third series, the load box (no file: an error).
    h.term->key(kbEnter);
    h.term->key(kbDown);
    h.term->key(kbDown);
    h.term->key(kbEnter);
    h.term->key(kbEnter);
    command(Change_Series);
    EXPECT_EQ(contents("vektaris.dat").size(), episodeImageSize);
    EXPECT_EQ(Series_Selection, 3);
    EXPECT_EQ(new_series.Series_Choice, 2);
    EXPECT_EQ(strt, nullptr);
    EXPECT_EQ(shownBox(), "Error: Can't Load Series! Opening as|new..");
}

TEST_F(Flows, ChangeSeriesCancelledStillSaves) {
    add(4, "Four");
    Series_Selection = 4;
    new_series.Series_Choice = 3;
    h.term->key(kbEnter);
    h.term->key(kbDown);
    h.term->key(kbEsc);
    command(Change_Series);
    EXPECT_EQ(contents("vekthst.dat").size(), episodeImageSize);
    EXPECT_EQ(Series_Selection, 4);
    EXPECT_EQ(new_series.Series_Choice, 3);
    EXPECT_EQ(numbersOf(strt), std::vector<int32_t>{4});
}

// A save that fails before Change Series: with changes, loading another series would throw
// them away, so the user is asked and only Yes goes on to the chooser; with none there is
// nothing to lose and the chooser comes at once.
TEST_F(Flows, ChangeSeriesAfterAFailedSaveAsksOnlyWhenThereAreChanges) {
    const struct {
        const char* name;
        bool changed;
        std::function<void(MemoryTerminalKeys)> answer;
        bool goesOn;
    } cases[] = {
        {"Enter", true, [](MemoryTerminalKeys t) { t->key(kbEnter); }, false},
        {"Esc", true, [](MemoryTerminalKeys t) { t->key(kbEsc); }, false},
        {"No", true, [](MemoryTerminalKeys t) { t->text("n"); }, false},
        {"Yes", true, [](MemoryTerminalKeys t) { t->text("y"); }, true},
        {"no changes", false, nullptr, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        reset();
        add(4, "Four");
        List_Changed = k.changed;
        FailingFileCalls failing(FileStep::rename);
        h.term->key(kbEnter);
        if (k.answer)
            k.answer(h.term);
        // The chooser's second series, where the changes went, and the load box (no file:
        // an error).
        if (k.goesOn) {
            h.term->key(kbDown);
            h.term->key(kbEnter);
            if (k.changed)
                h.term->key(kbEnter);
            h.term->key(kbEnter);
        }
        command(Change_Series);
        if (k.goesOn) {
            EXPECT_EQ(Series_Selection, 2);
            EXPECT_EQ(strt, nullptr);
            EXPECT_FALSE(List_Changed);
            // The changes went to a side file of a name of its own: the rename failed.
            size_t sideFiles = 0;
            for (const std::string& name : entries())
                if (name.rfind("vektaris.dat.unsaved.", 0) == 0 && std::filesystem::remove(name))
                    sideFiles++;
            EXPECT_EQ(sideFiles, k.changed ? 1u : 0u);
            continue;
        }
        for (const char* text : {"The series is not saved.", "Change series anyway?"})
            EXPECT_TRUE(screenShows(text)) << text;
        EXPECT_EQ(Series_Selection, 1);
        EXPECT_EQ(numbersOf(strt), std::vector<int32_t>{4});
        EXPECT_TRUE(List_Changed);
        freeList(strt, lst);
    }
}

// Only a change to the list counts: an episode added, an edit accepted, a delete of the
// working episode; a cancelled dialog or a delete with no working episode does not.
TEST_F(Flows, ChangesToTheListAreTracked) {
    const struct {
        const char* name;
        std::function<void(MemoryTerminalKeys)> keys;
        ushort command;
        short working;
        bool changed;
    } cases[] = {
        {"add accepted",
         [](MemoryTerminalKeys t) {
             t->text("7");
             for (int i = 0; i < 6; i++)
                 t->key(kbTab);
             t->text("1");
             t->key(kbEnter);
         },
         AddVideo, 3, true},
        {"add cancelled", [](MemoryTerminalKeys t) { t->key(kbEsc); }, AddVideo, 3, false},
        {"edit accepted", [](MemoryTerminalKeys t) { t->key(kbEnter); }, ChangeEpisode, 3, true},
        {"edit cancelled", [](MemoryTerminalKeys t) { t->key(kbEsc); }, ChangeEpisode, 3, false},
        {"delete", nullptr, DeleteEpisode, 3, true},
        {"delete without a working episode", nullptr, DeleteEpisode, 4, false},
        {"working episode chosen", [](MemoryTerminalKeys t) { t->key(kbEnter); }, SetCurrent, 3,
         false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        reset();
        add(3, "Three");
        current_episode = k.working;
        if (k.keys)
            k.keys(h.term);
        command(k.command);
        EXPECT_EQ(List_Changed, k.changed);
        freeList(strt, lst);
    }
}

// A load or a save that worked leaves nothing changed; a save that failed keeps the changes.
TEST_F(Flows, LoadsAndSavesEndTheChanges) {
    add(3, "Three");
    List_Changed = true;
    {
        FailingFileCalls failing(FileStep::sync);
        h.term->key(kbEnter);
        command(SaveDB);
        EXPECT_TRUE(List_Changed);
    }
    h.term->key(kbEnter);
    command(SaveDB);
    EXPECT_FALSE(List_Changed);
    List_Changed = true;
    h.term->key(kbEnter);
    command(LoadDB);
    EXPECT_FALSE(List_Changed);
}

// At exit, a failed save asks whether to give the series up only when that would lose
// changes.
TEST_F(Flows, QuittingWithoutSavingIsAskedOnlyWithChanges) {
    List_Changed = false;
    EXPECT_TRUE(Quit_Without_Saving());
    List_Changed = true;
    h.term->key(kbEnter);
    EXPECT_FALSE(Quit_Without_Saving());
    EXPECT_EQ(h.term->pending(), 0u);
}

// No to going back keeps the episodes in the side file, and says where; only where even that
// cannot be written are they lost, after a second question.
TEST_F(Flows, QuittingWithoutSavingKeepsTheEpisodesBesideTheFile) {
    add(4, "kept");
    List_Changed = true;
    h.term->text("n");
    h.term->key(kbEnter);
    EXPECT_TRUE(Quit_Without_Saving());
    EXPECT_EQ(shownBox(), "Message: The episodes are kept in|vektaris.dat.unsaved");
    unsigned char image[episodeImageSize];
    Encode_Episode(*strt, image);
    EXPECT_EQ(contents("vektaris.dat.unsaved"),
              std::string(reinterpret_cast<const char*>(image), sizeof image));

    ASSERT_EQ(unlink("vektaris.dat.unsaved"), 0);
    FailingFileCalls failing(FileStep::open);
    h.term->text("n");
    h.term->key(kbEnter);
    EXPECT_FALSE(Quit_Without_Saving());
    EXPECT_TRUE(screenShows("The changes will be lost.")) << ScreenShot(*h.term).text();
    h.term->text("nn");
    EXPECT_TRUE(Quit_Without_Saving());
    EXPECT_EQ(h.term->pending(), 0u);
    EXPECT_EQ(entries(), std::set<std::string>{});
}

TEST_F(Flows, ChangeSeriesOpensOnTheFirstSeriesWhateverIsCurrent) {
    Series_Selection = 4;
    h.term->key(kbEnter);
    h.term->key(kbEnter);
    h.term->key(kbEnter);
    command(Change_Series);
    EXPECT_EQ(Series_Selection, 1);
}
