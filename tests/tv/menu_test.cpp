/*
 * Feeds scripted keys and mouse events to an application with a menu bar and checks what appears
 * on the screen and which commands are posted. A test builds a HeadlessApp, hands play() the
 * steps, and reads the results from two places: shots, the pictures asked for by shot() steps, and
 * commands(), the log of commands. As the expected counts show, play() adds one more picture at
 * its end, so shots.back() is the state after the last step. Positions are screen cells, with the
 * bar in row 0 and a dropdown normally starting in row 1.
 */
#include "support/command_log_app.h"
#include "support/headless.h"
#include "support/utf8_length.h"
#include "tv/desktop.h"
#include "tv/menus.h"
#include "tv/statusline.h"
#include "tv/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The commands of the test menus, by number.
constexpr ushort cmAddElement = 100, cmChangeElement = 101, cmSetCurrent = 102, cmSaveScript = 103,
                 cmLoadScript = 104, cmChangeScript = 105, cmDeleteElement = 106, cmAbout = 107,
                 cmStatistics = 108, cmPrintResults = 109;

// Four titles, a separator and an item with a parameter text; two items are bound to the
// Alt letters of titles (Alt-E, Alt-R), so that a title's letter is seen to win.
TSubMenu& testMenus() {
    // The + operator hangs an item under the title added last, so the order of these lines is the
    // shape of the menu. The first title's name is a symbol without an Alt letter; Alt-Space opens
    // it, and the test of the item keys expects the kbAltZ given here to do nothing.
    return *new TSubMenu("~\xF0~", kbAltZ) +
           *new TMenuItem("~A~bout", cmAbout, kbAltA, hcNoContext) +
           *new TSubMenu("~S~cript", kbAltS) +
           *new TMenuItem("~C~hange Script...", cmChangeScript, kbAltE, hcNoContext) +
           *new TMenuItem("~L~oad Current Script", cmLoadScript, kbAltL, hcNoContext) +
           *new TMenuItem("~S~ave Current Script", cmSaveScript, kbAltV, hcNoContext) + newLine() +
           *new TMenuItem("E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X") +
           *new TSubMenu("~E~lement", kbAltE) +
           *new TMenuItem("~A~dd Element...", cmAddElement, kbAltP, hcNoContext) +
           *new TMenuItem("~C~hange Current Element...", cmChangeElement, kbAltC, hcNoContext) +
           *new TMenuItem("~D~elete Current Element", cmDeleteElement, kbAltD, hcNoContext) +
           *new TMenuItem("~S~et new Current Element...", cmSetCurrent, kbAltI, hcNoContext) +
           *new TSubMenu("~R~esults", kbAltR) +
           *new TMenuItem("~S~tatistics Window...", cmStatistics, kbAltT, hcNoContext) +
           *new TMenuItem("~P~rint Results...", cmPrintResults, kbAltR, hcNoContext);
}

// Where the first dropdown's top left corner is; {-1, -1} without one.
TPoint boxCorner(const ScreenShot& s) {
    // Goes row by row from the top, so with several boxes the topmost corner is found. A box has a
    // blank column left of its frame, hence x - 1: the Script box has its frame corner at column 4
    // and its own corner at 3.
    for (int y = 0; y < s.size().y; y++)
        for (int x = 0; x < s.size().x; x++)
            if (s.text(x, y, 1) == "┌")
                return {x - 1, y};
    return {-1, -1};
}

// The test menus and the framework's own status line; records the commands that reach it.
class TMenuTestApp : public CommandLogApp {
public:
    // TProgInit is a virtual base, so the most derived class initializes it and the makers named
    // here are then ignored. That is why TMenuOnlyApp and TNestedMenuApp name all three again,
    // even those they keep.
    TMenuTestApp()
        : TProgInit(&TProgram::initStatusLine, &TMenuTestApp::initMenuBar, &TProgram::initDeskTop) {
    }

    static TMenuBar* initMenuBar(TRect r) {
        r.b.y = r.a.y + 1;
        return new TMenuBar(r, testMenus());
    }
};

// The same menus without a status line.
class TMenuOnlyApp : public TMenuTestApp {
public:
    TMenuOnlyApp()
        : TProgInit(&TMenuOnlyApp::initStatusLine, &TMenuTestApp::initMenuBar,
                    &TProgram::initDeskTop) {}

    // The program leaves out a part whose maker gives none.
    static TStatusLine* initStatusLine(TRect) { return nullptr; }
};

// Tells whether a title is highlighted: 0x70 is plain text and 0x74 a hot letter, and a cell in
// another colour counts as lit. A disabled title is drawn in 0x78 and would count too, so this
// works only for bars whose titles are all enabled.
bool barLit(const ScreenShot& s) {
    for (int x = 0; x < s.size().x; x++)
        if (s.attrAt(x, 0) != 0x70 && s.attrAt(x, 0) != 0x74)
            return true;
    return false;
}

// Titles: " ≡ " at 1, " Script " at 4, " Element " at 12, " Results " at 21.
const int scriptX = 5, elementX = 13, resultsX = 22;

TEST(MenuTree, PlusPutsEachItemUnderTheLastTitleAndCopiesTheTexts) {
    char title[] = "~S~cript";
    char param[] = "Alt-X";
    // Each item goes to the title before it: one under the first title, and three, with the
    // separator among them, under the second.
    TMenu menu(*new TSubMenu("~\xF0~", kbAltZ) + *new TMenuItem("~A~bout", cmAbout, kbAltA) +
               *new TSubMenu(title, kbAltS) + *new TMenuItem("~L~oad", cmLoadScript, kbAltL) +
               newLine() + *new TMenuItem("E~x~it", cmQuit, kbAltX, hcNoContext, param));
    // Overwrites the caller's strings but keeps their final zero, so that a menu holding on to the
    // pointers instead of copies would show z's in the checks below.
    std::memset(title, 'z', sizeof title - 1);
    std::memset(param, 'z', sizeof param - 1);

    TMenuItem* first = menu.items;
    TMenuItem* script = first->next;
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->next, nullptr);
    EXPECT_STREQ(first->name, "~\xF0~");
    EXPECT_STREQ(script->name, "~S~cript");
    EXPECT_STREQ(first->subMenu->items->name, "~A~bout");
    EXPECT_EQ(first->subMenu->items->next, nullptr);

    TMenuItem* load = script->subMenu->items;
    // The first item added becomes the default, the one selected when the menu is first opened.
    EXPECT_EQ(script->subMenu->deflt, load);
    EXPECT_STREQ(load->name, "~L~oad");
    // A separator is an item without a name, so code that walks the items must expect a null here.
    EXPECT_EQ(load->next->name, nullptr);
    TMenuItem* exit = load->next->next;
    EXPECT_STREQ(exit->name, "E~x~it");
    EXPECT_STREQ(exit->param, "Alt-X");
    EXPECT_EQ(exit->command, cmQuit);
    EXPECT_EQ(exit->next, nullptr);
}

TEST(MenuBar, ShowsTheTitlesFromColumnOneWithTheirHotLetters) {
    HeadlessApp<ShotOnF2<TMenuTestApp>> h;
    EXPECT_EQ(h.line(0), "  ≡  Script  Element  Results" + std::string(51, ' '));
    // The terminal holds the code page byte, while line() returns it as the UTF-8 character ≡.
    EXPECT_EQ(h.term->charAt(2, 0), 0xF0);

    struct {
        int x;
        uchar attr;
    } cells[] = {{0, 0x70},  {1, 0x70},        {2, 0x74},  {3, 0x70},
                 {4, 0x70},  {scriptX, 0x74},  {6, 0x70},  {elementX, 0x74},
                 {14, 0x70}, {resultsX, 0x74}, {23, 0x70}, {79, 0x70}};
    for (const auto& c : cells)
        EXPECT_EQ(h.term->attrAt(c.x, 0), c.attr) << "column " << c.x;
}

struct TDropdownCase {
    const char* name;
    Events open;
    int titleX; // the title's blank before its name
    // The blank column left of the frame belongs to the box, so the corner lies one column left of
    // titleX: 12 for Element gives 11.
    TPoint corner;
    std::vector<const char*> rows;
};

TEST(MenuBar, AltAndATitleLetterOpensItsDropdownUnderTheTitle) {
    const TDropdownCase cases[] = {
        {"Alt-Space", {key(kbAltSpace)}, 1, {0, 1}, {" ┌───────┐ ", " │ About │ ", " └───────┘ "}},
        {"Alt-S",
         {key(kbAltS)},
         4,
         {3, 1},
         {" ┌─────────────────────┐ ", " │ Change Script...    │ ", " │ Load Current Script │ ",
          " │ Save Current Script │ ", " ├─────────────────────┤ ", " │ Exit          Alt-X │ ",
          " └─────────────────────┘ "}},
        {"Alt-E",
         {key(kbAltE)},
         12,
         {11, 1},
         {" ┌────────────────────────────┐ ", " │ Add Element...             │ ",
          " │ Change Current Element...  │ ", " │ Delete Current Element     │ ",
          " │ Set new Current Element... │ ", " └────────────────────────────┘ "}},
        {"Alt-R",
         {key(kbAltR)},
         21,
         {20, 1},
         {" ┌──────────────────────┐ ", " │ Statistics Window... │ ", " │ Print Results...     │ ",
          " └──────────────────────┘ "}},
    };
    for (const TDropdownCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessApp<ShotOnF2<TMenuTestApp>> h;
        play(h, {c.open, shot(), key(kbEsc)});

        ASSERT_EQ(h.app->shots.size(), 2u);
        const ScreenShot& open = h.app->shots[0];
        EXPECT_EQ(boxCorner(open), c.corner);
        // Counted in characters, not bytes: a frame character takes three bytes in UTF-8 but one
        // column on the screen.
        int width = int(utf8Length(c.rows[0]));
        for (size_t i = 0; i < c.rows.size(); i++)
            EXPECT_EQ(open.text(c.corner.x, c.corner.y + int(i), width), c.rows[i]) << "row " << i;
        // The title is lit while its menu is open.
        EXPECT_EQ(open.attrAt(c.titleX, 0), 0x20);
        EXPECT_EQ(open.attrAt(c.titleX + 1, 0), 0x24);
        EXPECT_TRUE(h.app->commands().empty());

        const ScreenShot& closed = h.app->shots[1];
        EXPECT_EQ(boxCorner(closed), (TPoint{-1, -1}));
        EXPECT_FALSE(barLit(closed));
    }
}

struct TCellCase {
    int x, y;
    uchar attr;
};

void expectCells(const ScreenShot& s, const std::vector<TCellCase>& cells) {
    for (const TCellCase& c : cells)
        EXPECT_EQ(s.attrAt(c.x, c.y), c.attr) << "cell " << c.x << "," << c.y;
}

// The Script box spans columns 3 to 27 and rows 1 to 7; its items start at column 6.
TEST(MenuBox, SelectionBarHotLettersAndShadowTakeTheMenuColours) {
    HeadlessApp<ShotOnF2<TMenuTestApp>> h;
    // The selection starts in row 2 and goes through rows 3 and 4; the third Down jumps the
    // separator in row 5 and lands on Exit in row 6.
    play(h, {key(kbAltS), shot(), key(kbDown), key(kbDown), key(kbDown), shot(), key(kbEsc)});
    ASSERT_EQ(h.app->shots.size(), 3u);

    SCOPED_TRACE("first item selected");
    // Plain text and hot letters are 0x70 and 0x74, under the selection bar 0x20 and 0x24; the
    // shadow is 0x08 and the desktop 0x71. The bar fills the inside of the frame, columns 5 to 25.
    // With the box on columns 3 to 27 the shadow takes columns 28 and 29 from row 2 on, and row 8
    // from column 5 on, so cells (28,1) and (4,8) still show the desktop.
    expectCells(h.app->shots[0], {{4, 0, 0x20},
                                  {scriptX, 0, 0x24},
                                  {11, 0, 0x20},
                                  {12, 0, 0x70},
                                  {3, 2, 0x70},
                                  {4, 2, 0x70},
                                  {5, 2, 0x20},
                                  {6, 2, 0x24},
                                  {7, 2, 0x20},
                                  {25, 2, 0x20},
                                  {26, 2, 0x70},
                                  {27, 2, 0x70},
                                  {5, 3, 0x70},
                                  {6, 3, 0x74},
                                  {7, 3, 0x70},
                                  {7, 6, 0x74},
                                  {20, 6, 0x70},
                                  // the shadow, two columns right and one row down
                                  {28, 1, 0x71},
                                  {28, 2, 0x08},
                                  {29, 7, 0x08},
                                  {4, 8, 0x71},
                                  {5, 8, 0x08},
                                  {29, 8, 0x08},
                                  {30, 4, 0x71}});
    // The shadow recolours what lies beneath and keeps its character, here the desktop's pattern.
    EXPECT_EQ(h.app->shots[0].text(28, 2, 1), "░");

    SCOPED_TRACE("Down three times: over the separator onto Exit");
    expectCells(h.app->shots[1], {{6, 2, 0x74},
                                  {7, 2, 0x70},
                                  {5, 6, 0x20},
                                  {6, 6, 0x20},
                                  {7, 6, 0x24},
                                  {20, 6, 0x20},
                                  {24, 6, 0x20},
                                  {25, 6, 0x20},
                                  {5, 5, 0x70}});
}

TEST(MenuBox, DisabledItemsAndTitlesAreGreyAndCannotBeChosen) {
    HeadlessApp<ShotOnF2<TMenuTestApp>> h;
    TMenuItem* script = TProgram::menuBar->menu->items->next;
    TMenuItem* element = script->next;
    TMenuItem* load = script->subMenu->items->next;
    load->disabled = True;
    element->disabled = True;

    // Alt-E no longer opens the disabled title, so the item bound to Alt-E gets it.
    play(h, {key(kbAltL), key(kbAltS), shot(), key(kbDown), shot(), key(kbEnter), letter('l'),
             key(kbEsc), key(kbAltE)});
    ASSERT_EQ(h.app->shots.size(), 3u);
    // A disabled entry is drawn in 0x78 throughout, its hot letter included, and in 0x28 under the
    // selection bar, since Down still stops on it.
    expectCells(h.app->shots[0],
                {{elementX, 0, 0x78}, {14, 0, 0x78}, {5, 3, 0x78}, {6, 3, 0x78}, {7, 3, 0x78}});
    expectCells(h.app->shots[1], {{5, 3, 0x28}, {6, 3, 0x28}, {7, 3, 0x28}});
    // Alt-L, Enter on the grey item and its letter l must all post nothing; the single command
    // comes from Alt-E.
    EXPECT_EQ(h.app->commands(), std::vector<ushort>{cmChangeScript});
}

struct TCommandCase {
    const char* name;
    Events steps;
    std::vector<ushort> commands;
};

// The selection runs in a ring without the separator: Change, Load, Save, Exit, then Change again.
// So Down four times and Enter gives cmChangeScript, and Up once gives cmQuit. Left and Right go
// round the titles in the same way, and from an open menu they open the next one. With F10 the log
// starts with cmMenu, because the status line turns the key into that command and the bar answers
// to it.
TEST(MenuBar, KeyboardChoosesItemsAndClosesTheMenu) {
    const TCommandCase cases[] = {
        {"Alt-S l", {key(kbAltS), letter('l')}, {cmLoadScript}},
        {"Alt-S S", {key(kbAltS), letter('S')}, {cmSaveScript}},
        {"Alt-S x", {key(kbAltS), letter('x')}, {cmQuit}},
        {"Alt-E d", {key(kbAltE), letter('d')}, {cmDeleteElement}},
        {"Alt-R p", {key(kbAltR), letter('p')}, {cmPrintResults}},
        {"Alt-Space a", {key(kbAltSpace), letter('a')}, {cmAbout}},
        {"Alt-S q Esc", {key(kbAltS), letter('q'), key(kbEsc)}, {}},
        {"Alt-S Down Down Enter",
         {key(kbAltS), key(kbDown), key(kbDown), key(kbEnter)},
         {cmSaveScript}},
        {"Alt-S Down x3 Enter",
         {key(kbAltS), key(kbDown), key(kbDown), key(kbDown), key(kbEnter)},
         {cmQuit}},
        {"Alt-S Down x4 Enter",
         {key(kbAltS), key(kbDown), key(kbDown), key(kbDown), key(kbDown), key(kbEnter)},
         {cmChangeScript}},
        {"Alt-S Up Enter", {key(kbAltS), key(kbUp), key(kbEnter)}, {cmQuit}},
        {"Alt-S Up Up Enter", {key(kbAltS), key(kbUp), key(kbUp), key(kbEnter)}, {cmSaveScript}},
        {"Alt-S End Home Enter",
         {key(kbAltS), key(kbEnd), key(kbHome), key(kbEnter)},
         {cmChangeScript}},
        {"Alt-S Right Enter", {key(kbAltS), key(kbRight), key(kbEnter)}, {cmAddElement}},
        {"Alt-S Left Enter", {key(kbAltS), key(kbLeft), key(kbEnter)}, {cmAbout}},
        {"Alt-Space Left Enter", {key(kbAltSpace), key(kbLeft), key(kbEnter)}, {cmStatistics}},
        {"Alt-R Right Enter", {key(kbAltR), key(kbRight), key(kbEnter)}, {cmAbout}},
        {"Alt-S Alt-R Down Enter",
         {key(kbAltS), key(kbAltR), key(kbDown), key(kbEnter)},
         {cmPrintResults}},
        {"Alt-S Alt-P", {key(kbAltS), key(kbAltP)}, {cmAddElement}},
        {"Alt-S Alt-X", {key(kbAltS), key(kbAltX)}, {cmQuit}},
        {"Alt-S Esc", {key(kbAltS), key(kbEsc)}, {}},
        {"Alt-S Down Esc Alt-S Enter",
         {key(kbAltS), key(kbDown), key(kbEsc), key(kbAltS), key(kbEnter)},
         {cmLoadScript}},
        {"F10 Esc", {key(kbF10), key(kbEsc)}, {cmMenu}},
        {"F10 Enter Enter", {key(kbF10), key(kbEnter), key(kbEnter)}, {cmMenu, cmAbout}},
        {"F10 Down Enter", {key(kbF10), key(kbDown), key(kbEnter)}, {cmMenu, cmAbout}},
        {"F10 Right Down Down Enter",
         {key(kbF10), key(kbRight), key(kbDown), key(kbDown), key(kbEnter)},
         {cmMenu, cmLoadScript}},
        {"F10 Left Enter Down Enter",
         {key(kbF10), key(kbLeft), key(kbEnter), key(kbDown), key(kbEnter)},
         {cmMenu, cmPrintResults}},
        {"F10 e a", {key(kbF10), letter('e'), letter('a')}, {cmMenu, cmAddElement}},
    };
    for (const TCommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new app because a menu remembers its selected item: after Alt-S, Down,
        // Esc the next Alt-S starts on Load. With a shared app one case could change the outcome
        // of the next.
        HeadlessApp<ShotOnF2<TMenuTestApp>> h;
        play(h, c.steps);
        EXPECT_EQ(h.app->commands(), c.commands);
        ASSERT_FALSE(h.app->shots.empty());
        EXPECT_EQ(boxCorner(h.app->shots.back()), (TPoint{-1, -1}));
        EXPECT_FALSE(barLit(h.app->shots.back()));
    }
}

TEST(MenuBar, F10LightsTheFirstTitleWithoutOpeningIt) {
    HeadlessApp<ShotOnF2<TMenuTestApp>> h;
    // A lit title and an open box are separate states. While no box is open, Right just moves the
    // light to the next title; Down then opens the box of the title it has reached.
    play(h, {key(kbF10), shot(), key(kbRight), shot(), key(kbDown), shot(), key(kbEsc)});
    ASSERT_EQ(h.app->shots.size(), 4u);
    expectCells(
        h.app->shots[0],
        {{0, 0, 0x70}, {1, 0, 0x20}, {2, 0, 0x24}, {3, 0, 0x20}, {4, 0, 0x70}, {scriptX, 0, 0x74}});
    EXPECT_EQ(boxCorner(h.app->shots[0]), (TPoint{-1, -1}));
    expectCells(h.app->shots[1], {{1, 0, 0x70}, {2, 0, 0x74}, {4, 0, 0x20}, {scriptX, 0, 0x24}});
    EXPECT_EQ(boxCorner(h.app->shots[1]), (TPoint{-1, -1}));
    EXPECT_EQ(boxCorner(h.app->shots[2]), (TPoint{3, 1}));
}

// An item's key works while the menu is closed. kbAltE and kbAltR are both an item's key and a
// title's letter; there the title's box opens and no command is posted.
TEST(MenuBar, ItemKeysPostTheirCommandsUnlessATitleHasTheLetter) {
    struct {
        ushort keyCode;
        std::vector<ushort> commands;
        TPoint opened;
    } cases[] = {
        {kbAltA, {cmAbout}, {-1, -1}},
        {kbAltP, {cmAddElement}, {-1, -1}},
        {kbAltT, {cmStatistics}, {-1, -1}},
        {kbAltV, {cmSaveScript}, {-1, -1}},
        {kbAltL, {cmLoadScript}, {-1, -1}},
        {kbAltC, {cmChangeElement}, {-1, -1}},
        {kbAltD, {cmDeleteElement}, {-1, -1}},
        {kbAltI, {cmSetCurrent}, {-1, -1}},
        {kbAltE, {}, {11, 1}},
        {kbAltR, {}, {20, 1}},
        {kbAltS, {}, {3, 1}},
        {kbAltSpace, {}, {0, 1}},
        {kbAltQ, {}, {-1, -1}},
        {kbAltZ, {}, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << c.keyCode);
        HeadlessApp<ShotOnF2<TMenuTestApp>> h;
        play(h, {key(c.keyCode), shot(), key(kbEsc)});
        EXPECT_EQ(h.app->commands(), c.commands);
        for (const PostedCommand& p : h.app->posted)
            EXPECT_EQ(p.infoPtr, nullptr);
        ASSERT_FALSE(h.app->shots.empty());
        EXPECT_EQ(boxCorner(h.app->shots[0]), c.opened);
    }
}

TEST(MenuBar, AltXQuitsThroughTheStatusLineAndThroughTheExitItemAlone) {
    {
        // Each app has a block of its own, so the first is gone before the second is built: both
        // use the same static members of TProgram, such as statusLine.
        SCOPED_TRACE("status line and menu bar");
        HeadlessApp<ShotOnF2<TMenuTestApp>> h;
        play(h, {key(kbAltX)});
        // The status line and the Exit item both know Alt-X, yet the log must hold cmQuit once,
        // not twice.
        EXPECT_EQ(h.app->commands(), std::vector<ushort>{cmQuit});
    }
    {
        SCOPED_TRACE("menu bar alone");
        HeadlessApp<ShotOnF2<TMenuOnlyApp>> h;
        ASSERT_EQ(TProgram::statusLine, nullptr);
        play(h, {key(kbAltX)});
        ASSERT_EQ(h.app->posted.size(), 1u);
        EXPECT_EQ(h.app->posted[0].command, cmQuit);
        EXPECT_EQ(h.app->posted[0].infoPtr, nullptr);
    }
}

// An item is chosen where the button comes up, not where it went down. Change, Load and Save are
// in rows 2, 3 and 4, so pressing Script, dragging to (8,4) and releasing picks Save, while a
// release at (60,12) picks nothing. A release on the title after a drag through the box leaves the
// menu open, but a new click on the title of an open menu closes it.
TEST(MenuBar, MouseOpensTitlesAndPicksItemsOnRelease) {
    struct {
        const char* name;
        Events steps;
        std::vector<ushort> commands;
        TPoint firstShotBox;
    } cases[] = {
        {"click Script, click Load",
         {press(scriptX, 0), release(scriptX, 0), shot(), press(8, 3), release(8, 3)},
         {cmLoadScript},
         {3, 1}},
        {"click the first title, click About",
         {press(2, 0), release(2, 0), shot(), press(4, 2), release(4, 2)},
         {cmAbout},
         {0, 1}},
        {"press Script, drag to Save, release",
         {press(scriptX, 0), drag(scriptX, 2), drag(8, 4), shot(), release(8, 4)},
         {cmSaveScript},
         {3, 1}},
        {"press an item, drag off it, release outside",
         {press(scriptX, 0), release(scriptX, 0), press(8, 3), drag(60, 12), shot(),
          release(60, 12)},
         {},
         {3, 1}},
        {"press Script, drag into the box and back, release on the title: it stays open",
         {press(scriptX, 0), drag(8, 3), drag(scriptX, 0), release(scriptX, 0), shot(), key(kbEsc)},
         {},
         {3, 1}},
        {"click Script, click outside",
         {press(scriptX, 0), release(scriptX, 0), press(60, 12), release(60, 12), shot()},
         {},
         {-1, -1}},
        {"click Script, click Results",
         {press(scriptX, 0), release(scriptX, 0), press(resultsX, 0), release(resultsX, 0), shot(),
          key(kbEsc)},
         {},
         {20, 1}},
        {"click Script, click its title again: the menu closes",
         {press(scriptX, 0), release(scriptX, 0), shot(), press(scriptX + 1, 0),
          release(scriptX + 1, 0)},
         {},
         {3, 1}},
        {"press Script, drag to the title's end, release, press it again: the menu closes",
         {press(scriptX, 0), drag(scriptX + 3, 0), release(scriptX + 3, 0), shot(),
          press(scriptX, 0), release(scriptX, 0)},
         {},
         {3, 1}},
        {"F10, Enter, click the open title: the menu closes",
         {key(kbF10), key(kbEnter), shot(), press(2, 0), release(2, 0)},
         {cmMenu},
         {0, 1}},
        {"F10, click the lit title: it opens",
         {key(kbF10), press(2, 0), release(2, 0), shot(), key(kbEsc)},
         {cmMenu},
         {0, 1}},
        {"click the bar beyond the titles: the default menu opens",
         {press(60, 0), release(60, 0), shot(), key(kbEsc)},
         {},
         {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessApp<ShotOnF2<TMenuTestApp>> h;
        play(h, c.steps);
        EXPECT_EQ(h.app->commands(), c.commands);
        // There must be the picture a case asks for and the final one, which has to show the menu
        // closed whatever the case did.
        ASSERT_GE(h.app->shots.size(), 2u);
        EXPECT_EQ(boxCorner(h.app->shots[0]), c.firstShotBox);
        EXPECT_EQ(boxCorner(h.app->shots.back()), (TPoint{-1, -1}));
        EXPECT_FALSE(barLit(h.app->shots.back()));
    }
}

// A dialog that records the commands that reach it.
class TRecordingDialog : public TDialog {
public:
    TRecordingDialog() : TDialog(TRect(20, 5, 60, 15), "Modal") {}
    void handleEvent(TEvent& event) override {
        // Recorded before the base class sees it, as TDialog may clear a command it handles, and
        // cmCancel would then be missing from the list.
        if (event.what == evCommand)
            commands.push_back(event.message.command);
        TDialog::handleEvent(event);
    }
    std::vector<ushort> commands;
};

TEST(MenuBar, AModalDialogDoesNotGetTheMenuKeys) {
    HeadlessApp<ShotOnF2<TMenuTestApp>> h;
    auto* dialog = new TRecordingDialog();
    // Queued beforehand, as execView() runs an event loop of its own and returns when the dialog
    // ends. The Esc at the end of the list brings that about.
    script(h.term, {key(kbAltA), key(kbAltP), key(kbAltS), key(kbAltSpace), key(kbF10), shot(),
                    key(kbEsc)});
    ushort result = TProgram::deskTop->execView(dialog);
    // Copied out because the dialog is destroyed before the checks are made.
    std::vector<ushort> seen = dialog->commands;
    TObject::destroy(dialog);
    play(h, {});

    EXPECT_EQ(result, cmCancel);
    for (ushort c : seen)
        EXPECT_TRUE(c == cmMenu || c == cmCancel) << "the dialog got command " << c;
    EXPECT_TRUE(h.app->commands().empty());
    ASSERT_EQ(h.app->shots.size(), 2u);
    EXPECT_FALSE(barLit(h.app->shots[0]));
    // This cell would hold a piece of the frame if the box of Script or of the first title had
    // opened, so the desktop's pattern shows that neither did.
    EXPECT_EQ(h.app->shots[0].text(4, 1, 1), "░");
}

// The Results box is 26 columns wide and normally starts at 20, which needs 46; on 40 columns it
// moves to 40 - 26 = 14. The Element box is 32 wide and moves to 8. The Script box is 7 rows high,
// so on a screen of 7 rows it goes up to row 0 and covers the bar.
TEST(MenuBox, MovesLeftOrUpToFitTheScreen) {
    struct {
        int width, height;
        ushort keyCode;
        TPoint corner;
    } cases[] = {
        {80, 25, kbAltR, {20, 1}},
        {40, 25, kbAltR, {14, 1}},
        {40, 25, kbAltE, {8, 1}},
        {80, 7, kbAltS, {3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " key 0x" << std::hex << c.keyCode);
        HeadlessApp<ShotOnF2<TMenuTestApp>> h(c.width, c.height);
        play(h, {key(c.keyCode), shot(), key(kbEsc)});
        ASSERT_FALSE(h.app->shots.empty());
        EXPECT_EQ(boxCorner(h.app->shots[0]), c.corner);
    }
}

TEST(MenuBar, GrowsWithTheScreenWidth) {
    HeadlessApp<ShotOnF2<TMenuTestApp>> h;
    h.term->resize(100, 30);
    // Runs the app without steps so that it takes in the new size. This run leaves a picture too,
    // which is why the open menu is in shots[1] below.
    play(h, {});
    EXPECT_EQ(TProgram::menuBar->size.x, 100);
    EXPECT_EQ(TProgram::menuBar->size.y, 1);
    EXPECT_EQ(h.term->attrAt(99, 0), 0x70);
    play(h, {key(kbAltR), shot(), key(kbEsc)});
    EXPECT_EQ(boxCorner(h.app->shots[1]), (TPoint{20, 1}));
}

// A bar with a second menu level: Recent carries a TMenu where other items have a command. The
// item inside has a key of its own, to check that keys are also found below the first level.
class TNestedMenuApp : public TMenuOnlyApp {
public:
    TNestedMenuApp()
        : TProgInit(&TMenuOnlyApp::initStatusLine, &TNestedMenuApp::initMenuBar,
                    &TProgram::initDeskTop) {}

    static TMenuBar* initMenuBar(TRect r) {
        r.b.y = r.a.y + 1;
        return new TMenuBar(r, *new TSubMenu("~F~ile", kbAltF) +
                                   *new TMenuItem("~R~ecent", kbNoKey,
                                                  new TMenu(*new TMenuItem("~O~ne", 200, kbAltO))) +
                                   *new TMenuItem("~Q~uit", cmQuit, kbNoKey));
    }
};

TEST(MenuBox, ASubmenuItemOpensABoxBesideItAndEscClosesOnlyThatBox) {
    HeadlessApp<ShotOnF2<TNestedMenuApp>> h;
    // The letter r opens the nested box, the first Esc takes away that box alone, and the second
    // closes File. The pictures are, in order, File, both boxes, File again and the closed menu.
    play(h, {key(kbAltF), shot(), letter('r'), shot(), key(kbEsc), shot(), key(kbEsc)});
    ASSERT_EQ(h.app->shots.size(), 4u);
    const ScreenShot& file = h.app->shots[0];
    EXPECT_EQ(file.text(0, 2, 15), " │ Recent  ► │ ");
    const ScreenShot& nested = h.app->shots[1];
    EXPECT_EQ(nested.text(2, 3, 10), " ┌──────┐ ");
    EXPECT_EQ(nested.text(2, 4, 10), " │ One  │ ");
    // The nested box covered part of this row, which must look as before once the box is gone.
    EXPECT_EQ(h.app->shots[2].text(0, 3, 15), file.text(0, 3, 15));
    EXPECT_TRUE(barLit(h.app->shots[2]));
    EXPECT_FALSE(barLit(h.app->shots[3]));
    EXPECT_TRUE(h.app->commands().empty());

    // The item is reached first through both boxes and then by Alt-O with the menu closed, so the
    // log must hold 200 twice.
    play(h, {key(kbAltF), letter('r'), letter('o')});
    play(h, {key(kbAltO)});
    EXPECT_EQ(h.app->commands(), (std::vector<ushort>{200, 200}));
}

} // namespace
