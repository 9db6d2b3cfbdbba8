/*
 * Drives scroll bars by calls, presses, drags, held buttons and the wheel, and checks the value,
 * the cells and the broadcasts that result. The fixture's dialog holds one bar of each direction
 * and a recorder view that logs the broadcasts. A press is not over once it is sent: the bar reads
 * on until the release, so the moves and the release are queued first. The last test builds its
 * own program, with bars that come and go with a list box and a memo.
 */
#include "support/dialog_fixture.h"
#include "support/events.h"
#include "support/headless.h"
#include "support/stand_in_control.h"
#include "tv/desktop.h"
#include "tv/listviewer.h"
#include "tv/memo.h"
#include "tv/scrollbar.h"
#include "tv/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using App = HeadlessApp<TApplication>;

// A vertical bar of 6 rows and a horizontal one of 8 columns in a dialog on the desktop.
class ScrollBarTest : public DialogTest {
protected:
    ScrollBarTest() : DialogTest(TRect(0, 0, 60, 12)) {
        dialog->insert(vBar = new TScrollBar(TRect(50, 2, 51, 8)));
        dialog->insert(hBar = new TScrollBar(TRect(2, 9, 10, 10)));
        dialog->insert(recorder = new StandInControl(TRect(2, 2, 10, 3)));
        show();
    }

    // The bar's cells in order as UTF-8, and whether they all carry 0x13.
    std::string cells(TScrollBar* bar) {
        // One snapshot serves the whole loop. A cell of another colour puts an exclamation mark
        // after its character, so a single string comparison checks shape and colour together.
        const ScreenShot screen = h.screen();
        std::string s;
        for (int i = 0; i < bar->size.x * bar->size.y; i++) {
            const TPoint g = at(bar, i);
            s += screen.text(g.x, g.y, 1);
            if (screen.attrAt(g.x, g.y) != 0x13)
                s += "!";
        }
        return s;
    }
    TPoint at(TScrollBar* bar, int i) {
        return bar->makeGlobal(bar->size.x == 1 ? TPoint{0, i} : TPoint{i, 0});
    }
    // A press at cell i of the bar, then what the script holds.
    void press(TScrollBar* bar, int i) { h.send(::press(at(bar, i))); }
    // Queues one mouse event on the terminal without running it. Moves and repeats carry the left
    // button as still held, a release carries none.
    void script(ushort what, TScrollBar* bar, int i) {
        TPoint g = at(bar, i);
        h.term->mouse(what, g.x, g.y, what == evMouseUp ? 0 : mbLeftButton);
    }
    void click(TScrollBar* bar, int i) {
        // The release has to be waiting before the press is sent, or the bar would have nothing to
        // end its tracking with.
        script(evMouseUp, bar, i);
        press(bar, i);
    }

    TScrollBar* vBar;
    TScrollBar* hBar;
    // Hears the scroll bar broadcasts that reach the dialog.
    StandInControl* recorder;
};

TEST_F(ScrollBarTest, DrawsArrowsTrackAndThumb) {
    struct Case {
        bool vertical;
        int value, min, max;
        std::string cells;
    };
    // The arrows take the end cells and the thumb moves over the rest, rounded to the nearest
    // cell. Six rows leave a track of cells 1 to 4, so 3 in 0..10 gives 3 * 3 / 10 = 0.9, rounded
    // to 1, and the thumb stands on cell 2. Where minimum and maximum are equal there is no thumb
    // and the track has a pattern of its own.
    const Case cases[] = {
        {true, 0, 0, 10, "▲■▒▒▒▼"},       {true, 3, 0, 10, "▲▒■▒▒▼"},
        {true, 5, 0, 10, "▲▒▒■▒▼"},       {true, 10, 0, 10, "▲▒▒▒■▼"},
        {true, 0, 0, 0, "▲▓▓▓▓▼"},        {true, -5, -10, 0, "▲▒▒■▒▼"},
        {false, 0, 0, 100, "◄■▒▒▒▒▒►"},   {false, 50, 0, 100, "◄▒▒▒■▒▒►"},
        {false, 100, 0, 100, "◄▒▒▒▒▒■►"}, {false, 3, 3, 3, "◄▓▓▓▓▓▓►"},
        {true, 7, 7, 8, "▲■▒▒▒▼"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vertical ? "vertical " : "horizontal ") +
                     std::to_string(c.value) + " in " + std::to_string(c.min) + ".." +
                     std::to_string(c.max));
        TScrollBar* bar = c.vertical ? vBar : hBar;
        bar->setParams(c.value, c.min, c.max, 1, 1);
        EXPECT_EQ(cells(bar), c.cells);
    }
}

TEST_F(ScrollBarTest, SetParamsKeepsTheValueInRangeAndAnnouncesChanges) {
    struct Case {
        const char* name;
        void (*call)(TScrollBar*);
        int value, min, max, pgStep, arStep;
        size_t broadcasts;
    };
    // Each case starts from 5 in 0..10 with steps 4 and 1. A range of 8 to 2 has its maximum
    // raised to 8, which pulls the value up to 8 as well. Only a change of value is announced: new
    // steps, or a range that still holds 5, stay silent.
    const Case cases[] = {
        {"a new value", [](TScrollBar* b) { b->setValue(7); }, 7, 0, 10, 4, 1, 1},
        {"the same value", [](TScrollBar* b) { b->setValue(5); }, 5, 0, 10, 4, 1, 0},
        {"above the range", [](TScrollBar* b) { b->setValue(99); }, 10, 0, 10, 4, 1, 1},
        {"below the range", [](TScrollBar* b) { b->setValue(-3); }, 0, 0, 10, 4, 1, 1},
        {"a range that cuts the value", [](TScrollBar* b) { b->setRange(0, 3); }, 3, 0, 3, 4, 1, 1},
        {"a range that keeps it", [](TScrollBar* b) { b->setRange(2, 20); }, 5, 2, 20, 4, 1, 0},
        {"a maximum below the minimum", [](TScrollBar* b) { b->setRange(8, 2); }, 8, 8, 8, 4, 1, 1},
        {"steps", [](TScrollBar* b) { b->setStep(9, 2); }, 5, 0, 10, 9, 2, 0},
        {"everything", [](TScrollBar* b) { b->setParams(1, 1, 5, 2, 3); }, 1, 1, 5, 2, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vBar->setParams(5, 0, 10, 4, 1);
        // Cleared after the reset above, which may itself announce a change from the previous
        // case's value.
        recorder->broadcasts.clear();
        c.call(vBar);
        EXPECT_EQ(vBar->value, c.value);
        EXPECT_EQ(vBar->minVal, c.min);
        EXPECT_EQ(vBar->maxVal, c.max);
        EXPECT_EQ(vBar->pgStep, c.pgStep);
        EXPECT_EQ(vBar->arStep, c.arStep);
        EXPECT_EQ(recorder->heard(cmScrollBarChanged), std::vector<void*>(c.broadcasts, vBar));
    }
}

TEST_F(ScrollBarTest, ArrowsStepByOneAndTheTrackByAPage) {
    struct Case {
        bool vertical;
        int value, cell, expected;
    };
    // With a page of 3, value 5 has its thumb on cell 3, so cell 1 pages back to 2 and cell 4
    // forward to 8. Steps are cut at the ends: 2 paged back gives 0 and 8 paged forward gives 10.
    const Case cases[] = {
        {true, 5, 0, 4},   {true, 5, 5, 6},  {true, 5, 1, 2},  {true, 5, 4, 8},   {true, 0, 0, 0},
        {true, 10, 5, 10}, {false, 0, 7, 1}, {false, 0, 0, 0}, {false, 0, 5, 3},  {false, 10, 1, 7},
        {true, 0, 2, 3},   {false, 0, 3, 3}, {true, 2, 1, 0},  {false, 8, 6, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vertical ? "vertical" : "horizontal") + " value " +
                     std::to_string(c.value) + ", cell " + std::to_string(c.cell));
        TScrollBar* bar = c.vertical ? vBar : hBar;
        bar->setParams(c.value, 0, 10, 3, 1);
        recorder->broadcasts.clear();
        click(bar, c.cell);
        EXPECT_EQ(bar->value, c.expected);
        EXPECT_EQ(recorder->heard(cmScrollBarChanged).size(), c.value == c.expected ? 0u : 1u);
        EXPECT_EQ(recorder->heard(cmScrollBarClicked), std::vector<void*>{bar});
    }
}

TEST_F(ScrollBarTest, DraggingTheThumbSetsTheValue) {
    vBar->setParams(5, 0, 10, 3, 1);
    // Held still, the thumb keeps its value.
    click(vBar, 3);
    EXPECT_EQ(vBar->value, 5);

    script(evMouseMove, vBar, 4);
    script(evMouseUp, vBar, 4);
    press(vBar, 3);
    EXPECT_EQ(vBar->value, 10);

    // Cell 2 is one of three steps along the track, so the value becomes 10 / 3, cut to 3. The end
    // of the drag counts, not cell 1 on the way.
    script(evMouseMove, vBar, 1);
    script(evMouseMove, vBar, 2);
    script(evMouseUp, vBar, 2);
    press(vBar, 4);
    EXPECT_EQ(vBar->value, 3);
    EXPECT_EQ(cells(vBar), "▲▒■▒▒▼");

    // Beyond the ends the thumb stops at the last track cell.
    hBar->setParams(0, 0, 100, 10, 1);
    script(evMouseMove, hBar, 8);
    script(evMouseUp, hBar, 8);
    press(hBar, 1);
    EXPECT_EQ(hBar->value, 100);
}

// Held, the press repeats a page at a time until the thumb reaches the pointer; moving the
// pointer meanwhile changes nothing.
TEST_F(ScrollBarTest, AHeldPressOnTheTrackStepsByPagesUpToThePointer) {
    vBar->setParams(0, 0, 10, 3, 1);
    script(evMouseMove, vBar, 1);
    // The press and four repeats offer five page steps, but only three are taken: 3, 6 and 9. At 9
    // the thumb rounds to cell 4, under the pointer, and the rest do nothing.
    for (int i = 0; i < 4; i++)
        script(evMouseAuto, vBar, 4);
    script(evMouseUp, vBar, 4);
    press(vBar, 4);
    EXPECT_EQ(vBar->value, 9);
    EXPECT_EQ(recorder->heard(cmScrollBarChanged), std::vector<void*>(3, vBar));
    EXPECT_EQ(cells(vBar), "▲▒▒▒■▼");
}

// The program repeats a held press while no other input comes, so the page steps go on.
TEST_F(ScrollBarTest, AButtonHeldStillRepeatsThePress) {
    vBar->setParams(0, 0, 10, 3, 1);
    // Here the press comes through the queue too. The five empty events stand for input that does
    // not come, and each lets the program repeat the press by itself.
    script(evMouseDown, vBar, 4);
    for (int i = 0; i < 5; i++)
        h.term->push(TEvent());
    script(evMouseUp, vBar, 4);
    // Drops earlier waits so that only the script's are compared. Its seven events give seven
    // waits: one before the press, 9 * 55 = 495 before the first repeat, and five of 2 * 55 = 110,
    // the last ended by the release.
    h.term->waits.clear();
    h.runScript();
    EXPECT_EQ(vBar->value, 9);
    EXPECT_EQ(recorder->heard(cmScrollBarChanged), std::vector<void*>(3, vBar));
    // As the classic's clock ticks of 55 ms: the first repeat after 9, the rest every 2.
    EXPECT_EQ(h.term->waits, std::vector<int>({-1, 495, 110, 110, 110, 110, 110}));
}

// Without UTF-8 the bar shows in ASCII, the thumb apart from the track.
TEST_F(ScrollBarTest, InAsciiTheThumbStandsOutFromTheTrack) {
    // An empty range has no place for a thumb and shows the whole track as #; otherwise the thumb
    // is on the same cell as in UTF-8.
    const struct {
        TScrollBar* bar;
        int value, max;
        const char* shown;
    } cases[] = {
        {vBar, 5, 10, "^\n:\n:\n#\n:\nv"},
        {vBar, 0, 0, "^\n#\n#\n#\n#\nv"},
        {hBar, 50, 100, "<:::#::>"},
        {hBar, 0, 100, "<#:::::>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.max));
        c.bar->setParams(c.value, 0, c.max, 1, 1);
        const TPoint a = c.bar->makeGlobal({0, 0});
        EXPECT_EQ(h.screen().ascii(TRect(a, a + c.bar->size)), c.shown);
    }
}

TEST_F(ScrollBarTest, TheWheelMovesByThreeArrowStepsANotch) {
    struct Case {
        const char* name;
        bool vertical;
        int cell; // where the pointer is; -1: over the recorder, which is no bar
        uchar wheel;
        int value, arStep, expected;
    };
    // A notch moves by 3 * arStep: 10 goes to 13, and with a step of 2, 0 goes to 6. The result
    // stays in 0..100, so 2 goes up to 0, not -1. A bar answers only the wheel that runs along it.
    const Case cases[] = {
        {"down", true, 2, mwDown, 10, 1, 13},
        {"up", true, 0, mwUp, 10, 1, 7},
        {"up near the top", true, 4, mwUp, 2, 1, 0},
        {"down with a larger step", true, 3, mwDown, 0, 2, 6},
        {"down near the end", true, 5, mwDown, 99, 1, 100},
        {"right", false, 4, mwRight, 10, 1, 13},
        {"left", false, 4, mwLeft, 10, 1, 7},
        {"sideways over a vertical bar", true, 2, mwRight, 10, 1, 10},
        {"up and down over a horizontal bar", false, 2, mwDown, 10, 1, 10},
        {"beside the bar", true, -1, mwDown, 10, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScrollBar* bar = c.vertical ? vBar : hBar;
        bar->setParams(c.value, 0, 100, 10, c.arStep);
        TEvent e = wheel(c.cell >= 0 ? at(bar, c.cell) : recorder->makeGlobal({1, 0}), c.wheel);
        // The event enters at the program, so the case beside the bar also checks that the wheel
        // goes by the pointer's position.
        h.app->handleEvent(e);
        EXPECT_EQ(bar->value, c.expected);
    }
}

TEST_F(ScrollBarTest, IsNotSelectable) {
    recorder->select();
    EXPECT_EQ(vBar->options & ofSelectable, 0);
    click(vBar, 5);
    EXPECT_EQ(dialog->current, recorder);
}

// A list box's bar and a memo's two bars show while the view they scroll is visible in the
// active window.
TEST(ScrollBars, ShowWhileTheViewTheyScrollIsActiveAndVisible) {
    App h;
    auto* dialog = new TDialog(TRect(0, 0, 60, 14), "Bars");
    auto* listBar = new TScrollBar(TRect(20, 2, 21, 8));
    auto* memoHBar = new TScrollBar(TRect(30, 8, 50, 9));
    auto* memoVBar = new TScrollBar(TRect(50, 2, 51, 8));
    for (TView* bar : {listBar, memoHBar, memoVBar})
        dialog->insert(bar);
    auto* list = new TListBox(TRect(2, 2, 20, 8), 1, listBar);
    auto* memo = new TMemo(TRect(30, 2, 50, 8), memoHBar, memoVBar, nullptr, 100);
    dialog->insert(list);
    dialog->insert(memo);
    TProgram::deskTop->insert(dialog);
    // List bar, memo bars
    auto shown = [&] {
        std::string s;
        for (TView* bar : {listBar, memoHBar, memoVBar})
            s += bar->getState(sfVisible) ? 'S' : '-';
        return s;
    };
    EXPECT_EQ(shown(), "SSS");
    auto* other = new TDialog(TRect(5, 5, 30, 10), "Other");
    // The new dialog becomes the active window, which hides all three bars of the first one until
    // it is destroyed.
    TProgram::deskTop->insert(other);
    EXPECT_EQ(shown(), "---");
    TObject::destroy(other);
    EXPECT_EQ(shown(), "SSS");
    memo->hide();
    // Hiding one view takes away only its own bars, although the window stays active.
    EXPECT_EQ(shown(), "S--");
    list->hide();
    EXPECT_EQ(shown(), "---");
    memo->show();
    EXPECT_EQ(shown(), "-SS");
    TObject::destroy(dialog);
}

} // namespace
