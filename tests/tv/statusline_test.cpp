/*
 * Runs small headless programs around a status line and checks what it shows and which commands it
 * makes. Keys and clicks go in as scripts; the programs log the posted commands, and some also
 * take snapshots on the way, so the look during a press can be compared after the script has
 * ended. One program swaps in a line with two definitions to test the choice by help context.
 */
#include "support/command_log_app.h"
#include "support/headless.h"
#include "tv/desktop.h"
#include "tv/statusline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr ushort cmLow = 200, cmHigh = 201;

// The framework's own status line and no menu bar; records the commands that reach it.
class TStatusTestApp : public CommandLogApp {
public:
    TStatusTestApp()
        : TProgInit(&TProgram::initStatusLine, &TStatusTestApp::initMenuBar,
                    &TProgram::initDeskTop) {}

    // The program leaves out a part whose maker gives none.
    static TMenuBar* initMenuBar(TRect) { return nullptr; }
};

// Two definitions: contexts 0 to 99 and 100 to 199; nothing above.
class TContextApp : public TStatusTestApp {
public:
    // TProgInit is a virtual base, so the initialiser in TStatusTestApp is skipped when a
    // TContextApp is built, and all three makers are named again here.
    TContextApp()
        : TProgInit(&TContextApp::initStatusLine, &TStatusTestApp::initMenuBar,
                    &TProgram::initDeskTop) {}

    static TStatusLine* initStatusLine(TRect r) {
        // Keeps only the last row of the given rectangle: rows 0 to 25 become 24 to 25, the end
        // being exclusive.
        r.a.y = r.b.y - 1;
        return new TStatusLine(
            r, *new TStatusDef(0, 99) + *new TStatusItem("~F1~ Low", kbF1, cmLow) +
                   *new TStatusDef(100, 199) + *new TStatusItem("~F2~ High", kbF2, cmHigh));
    }
};

// The status line's row on the 80 x 25 screen.
constexpr int bottom = 24;

TEST(StatusLine, ShowsLabelledItemsFromColumnZeroWithTheirHotText) {
    // The label with its leading blank takes 11 columns. At width 11 it is shown without its
    // trailing blank, at 10 not at all.
    struct {
        int width;
        std::string line;
    } cases[] = {
        {80, " Alt-X Exit" + std::string(69, ' ')},
        {11, " Alt-X Exit"},
        {10, std::string(10, ' ')}, // an item that does not fit is left out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        HeadlessApp<TStatusTestApp> h(c.width, 25);
        EXPECT_EQ(h.line(24), c.line);
    }

    HeadlessApp<TStatusTestApp> h;
    h.repaint();
    std::vector<uchar> expected(80, 0x70);
    for (int x = 1; x <= 5; x++)
        expected[size_t(x)] = 0x74;
    EXPECT_EQ(h.term->attrs(0, 24, 80), expected);
}

TEST(StatusLine, TurnsItsKeysIntoCommandsInPlaceAndOnTheWayThroughTheProgram) {
    struct {
        ushort keyCode;
        ushort command; // 0: the key is not bound
    } cases[] = {
        {kbAltX, cmQuit}, {kbF10, cmMenu}, {kbAltA, 0}, {'x', 0}, {kbEsc, 0}, {kbF1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << c.keyCode);
        HeadlessApp<ShotOnF2<TStatusTestApp>> h;
        TEvent e = key(c.keyCode);
        // First the line is handed the key directly. The event is changed in place, so the same
        // object comes back either as a command or untouched.
        TProgram::statusLine->handleEvent(e);
        if (c.command == 0) {
            EXPECT_EQ(e.what, evKeyDown);
            EXPECT_EQ(e.keyDown.keyCode, c.keyCode);
        } else {
            EXPECT_EQ(e.what, evCommand);
            EXPECT_EQ(e.message.command, c.command);
            EXPECT_EQ(e.message.infoPtr, nullptr);
        }

        // Then the same key goes through the running program, where a bound key must post its
        // command exactly once.
        play(h, {key(c.keyCode)});
        if (c.command == 0) {
            EXPECT_TRUE(h.app->posted.empty());
        } else {
            ASSERT_EQ(h.app->posted.size(), 1u);
            EXPECT_EQ(h.app->posted[0].command, c.command);
            EXPECT_EQ(h.app->posted[0].infoPtr, nullptr);
        }
    }
}

TEST(StatusLine, AClickOnALabelledItemPostsItsCommandOnRelease) {
    // " Alt-X Exit " covers columns 0 to 11.
    struct {
        const char* name;
        Events steps;
        std::vector<ushort> commands;
        int pressedCells; // cells drawn in the pressed colours at the first snapshot
    } cases[] = {
        {"click", {press(3, bottom), shot(), release(3, bottom)}, {cmQuit}, 12},
        {"click the first cell", {press(0, bottom), shot(), release(0, bottom)}, {cmQuit}, 12},
        {"click the last cell", {press(11, bottom), shot(), release(11, bottom)}, {cmQuit}, 12},
        {"click beside it", {press(12, bottom), shot(), release(12, bottom)}, {}, 0},
        {"press, drag off, release",
         {press(3, bottom), drag(40, bottom), shot(), release(40, bottom)},
         {},
         0},
        {"press, drag up off the line, release",
         {press(3, bottom), drag(3, 20), shot(), release(3, 20)},
         {},
         0},
        {"press, drag off and back, release",
         {press(3, bottom), drag(40, bottom), drag(5, bottom), shot(), release(5, bottom)},
         {cmQuit},
         12},
        {"press beside it, drag onto it, release",
         {press(30, bottom), drag(2, bottom), shot(), release(2, bottom)},
         {cmQuit},
         12},
    };
    // The item under the pointer at release decides: a press at column 30 dragged to column 2
    // still quits, while one dragged away makes no command.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessApp<ShotOnF2<TStatusTestApp>> h;
        play(h, c.steps);
        EXPECT_EQ(h.app->commands(), c.commands);
        // One snapshot comes from shot() in the steps, with the button down; the other shows the
        // line after the release.
        ASSERT_EQ(h.app->shots.size(), 2u);
        const std::vector<int> pressed = h.app->shots[0].attrs(0, bottom, 80);
        std::vector<int> expected(80, 0x70);
        if (c.pressedCells > 0) {
            for (int x = 0; x < c.pressedCells; x++)
                expected[size_t(x)] = 0x20;
            // Overwrites part of the run just filled: the hot text keeps its own foreground on the
            // pressed background.
            for (int x = 1; x <= 5; x++)
                expected[size_t(x)] = 0x24;
        } else {
            for (int x = 1; x <= 5; x++)
                expected[size_t(x)] = 0x74;
        }
        EXPECT_EQ(pressed, expected);
        // Released, it is drawn as before.
        EXPECT_EQ(h.app->shots[1].attrAt(0, bottom), 0x70);
        EXPECT_EQ(h.app->shots[1].attrAt(1, bottom), 0x74);
    }
}

// A focusable view with a help context.
class TContextView : public TView {
public:
    TContextView(ushort ctx) : TView(TRect(1, 1, 5, 2)) {
        // select() needs this flag to make the view current; without it the view's help context
        // would not be the focused one.
        options |= ofSelectable;
        helpCtx = ctx;
    }
};

TEST(StatusLine, UpdatePicksTheDefinitionCoveringTheFocusedViewsHelpContext) {
    // Both ends of each range are tried: 99 is still low, 100 already high, and 200 is beyond
    // both, so the line is blank and neither key makes a command.
    struct {
        ushort helpCtx;
        const char* line;
        ushort command; // what F1 or F2 makes, 0 for neither
    } cases[] = {
        {0, " F1 Low ", cmLow},     {99, " F1 Low ", cmLow}, {100, " F2 High ", cmHigh},
        {199, " F2 High ", cmHigh}, {200, "         ", 0},   {0xFFFF, "         ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "help context " << c.helpCtx);
        HeadlessApp<TContextApp> h;
        auto* view = new TContextView(c.helpCtx);
        TProgram::deskTop->insert(view);
        view->select();
        TProgram::statusLine->update();
        // Only as many columns as the expected text are compared; nine blanks cover the longer
        // label, F2 High with a blank at either side.
        EXPECT_EQ(h.line(24).substr(0, std::string(c.line).size()), c.line);

        // F2 is a key under test here, not a snapshot; keys turn into commands in place, so
        // nothing is left to arrive after the last one.
        script(h.term, {key(kbF1), key(kbF2)});
        // Both keys are played in every case, so the single command expected also shows that the
        // other definition's key does nothing.
        h.runScript();
        if (c.command == 0)
            EXPECT_TRUE(h.app->posted.empty());
        else
            EXPECT_EQ(h.app->commands(), std::vector<ushort>{c.command});
    }
}

TEST(StatusLine, StaysOnTheBottomLineAndGrowsWithTheScreen) {
    HeadlessApp<ShotOnF2<TStatusTestApp>> h;
    h.term->resize(100, 30);
    // An empty script lets the program take up the new size before the line is looked at.
    play(h, {});
    TStatusLine* line = TProgram::statusLine;
    EXPECT_EQ(line->origin, (TPoint{0, 29}));
    EXPECT_EQ(line->size, (TPoint{100, 1}));
    EXPECT_EQ(h.line(29), " Alt-X Exit" + std::string(89, ' '));
    // The last of the 100 columns, which the line covers only after growing.
    EXPECT_EQ(h.term->attrAt(99, 29), 0x70);
}

} // namespace
