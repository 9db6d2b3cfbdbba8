/*
 * Drives TListBox with keys, mouse and wheel, then compares its focused index, top item, scroll
 * bar, drawn rows and data record. The fixture puts two boxes and a recording control in one
 * dialog; a test fills a box with give, sends events and reads the result back. The collections
 * are built over one static vector of titles and belong to the tests, not to the boxes. The last
 * test reads text from a box that is in no dialog.
 */
#include "support/dialog_fixture.h"
#include "support/events.h"
#include "support/headless.h"
#include "support/stand_in_control.h"
#include "support/wordstar_arrows.h"
#include "tv/collection.h"
#include "tv/desktop.h"
#include "tv/listviewer.h"
#include "tv/scrollbar.h"
#include "tv/window.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using App = HeadlessApp<TApplication>;

// The program's layout of the list box record.
struct ListRec {
    TCollection* collection;
    short focused;
};

// Sorted like their numbers, so the list shows them in that order.
const std::vector<std::string>& names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        // Two digits for each number keep string order and number order alike: with one digit,
        // Item 10 would sort before Item 9. The numbers end at 29, so titles may be asked for 30
        // at most.
        for (int i = 0; i < 30; i++)
            v.push_back(std::string("Item ") + char('0' + i / 10) + char('0' + i % 10));
        return v;
    }();
    return all;
}

// The strings are not the collection's: deleting it frees only its array.
std::unique_ptr<TStringCollection> titles(int n) {
    // The inserted pointers lead into the static names, which outlive the collections made in the
    // tests.
    auto c = std::make_unique<TStringCollection>(10, 10);
    for (int i = 0; i < n; i++)
        c->insert(const_cast<char*>(names()[i].c_str()));
    return c;
}

// A one-column list of 5 rows with its scroll bar, a two-column list of 3 rows without one,
// and a recorder, in a dialog on the desktop.
class ListBoxTest : public DialogTest {
protected:
    // The bar is made first because the list's constructor takes it. The list is 28 columns by 5
    // rows and the grid 20 by 3, which makes each grid column 10 cells wide; the expected rows and
    // page steps below rest on these sizes.
    ListBoxTest() : DialogTest(TRect(0, 0, 60, 16)) {
        dialog->insert(bar = new TScrollBar(TRect(30, 2, 31, 7)));
        dialog->insert(list = new TListBox(TRect(2, 2, 30, 7), 1, bar));
        dialog->insert(grid = new TListBox(TRect(2, 9, 22, 12), 2, nullptr));
        dialog->insert(recorder = new StandInControl(TRect(40, 2, 50, 3)));
        show();
        list->select();
    }

    // Fills a box through its data record. The box keeps the pointer and not a copy of the
    // collection, so c has to live for as long as the box may still draw or read it.
    void give(TListBox* box, TCollection* c, short focused) {
        ListRec rec{c, focused};
        box->setData(&rec);
    }
    ListRec taken(TListBox* box) {
        // Start values that no test expects back, so a getData that left a field alone would show
        // up.
        ListRec rec{nullptr, -99};
        box->getData(&rec);
        return rec;
    }

    std::vector<int> rowAttrs(TView* v, int y) { return h.attrs(v, y); }
    static std::vector<int> same(int n, int attr) { return std::vector<int>(size_t(n), attr); }

    TEvent press(ushort keyCode) { return h.send(key(keyCode)); }

    TScrollBar* bar;
    TListBox* list;
    TListBox* grid;
    // Hears cmListItemSelected.
    StandInControl* recorder;
    std::unique_ptr<TStringCollection> three = titles(3);
    std::unique_ptr<TStringCollection> twenty = titles(20);
    std::unique_ptr<TStringCollection> seven = titles(7);
};

TEST_F(ListBoxTest, DrawsItemsAndTheFocusedItem) {
    give(list, three.get(), 1);
    std::string blank(28, ' ');
    EXPECT_EQ(row(list, 0), " Item 00" + std::string(20, ' '));
    EXPECT_EQ(row(list, 1), " Item 01" + std::string(20, ' '));
    EXPECT_EQ(row(list, 2), " Item 02" + std::string(20, ' '));
    EXPECT_EQ(row(list, 3), blank);
    EXPECT_EQ(rowAttrs(list, 0), same(28, 0x30));
    EXPECT_EQ(rowAttrs(list, 1), same(28, 0x2F));
    EXPECT_EQ(rowAttrs(list, 4), same(28, 0x30));

    // Without the focus the current item keeps a mark of its own.
    recorder->select();
    EXPECT_EQ(rowAttrs(list, 1), same(28, 0x3E));
    EXPECT_EQ(rowAttrs(list, 0), same(28, 0x30));

    // And so it does while the dialog is not the active window.
    list->select();
    dialog->setState(sfActive, False);
    EXPECT_EQ(rowAttrs(list, 1), same(28, 0x3E));
}

TEST_F(ListBoxTest, ColumnsAreDividedAndFollowTheFocus) {
    give(grid, seven.get(), 0);
    grid->select();
    EXPECT_EQ(row(grid, 0), " Item 00  │ Item 03 ");
    EXPECT_EQ(row(grid, 2), " Item 02  │ Item 05 ");
    std::vector<int> attrs = same(20, 0x30);
    for (int x = 0; x < 10; x++)
        attrs[size_t(x)] = 0x2F;
    attrs[10] = 0x31;
    EXPECT_EQ(rowAttrs(grid, 0), attrs);

    // Right adds the three rows of a column: 0, 3, 6. Item 6 opens a third column, so the view
    // moves on by one column and topItem becomes 3. There is no item 7, hence the blank cell
    // beside Item 04.
    press(kbRight);
    EXPECT_EQ(grid->focused, 3);
    press(kbRight);
    EXPECT_EQ(grid->focused, 6);
    EXPECT_EQ(grid->topItem, 3);
    EXPECT_EQ(row(grid, 0), " Item 03  │ Item 06 ");
    EXPECT_EQ(row(grid, 1), " Item 04  │         ");
    press(kbLeft);
    EXPECT_EQ(grid->focused, 3);
}

TEST_F(ListBoxTest, AnEmptyListSaysSo) {
    auto none = titles(0);
    give(list, none.get(), 0);
    EXPECT_EQ(row(list, 0), " <empty>" + std::string(20, ' '));
    EXPECT_EQ(rowAttrs(list, 0), same(28, 0x30));
    give(list, nullptr, 0);
    EXPECT_EQ(row(list, 0), " <empty>" + std::string(20, ' '));
    EXPECT_EQ(list->range, 0);
}

TEST_F(ListBoxTest, FocusStaysWithinTheList) {
    struct Case {
        int count;
        short in;
        bool withBar;
        short out;
    };
    // An index past the end falls back to count - 1, so 3 in a list of two gives 1, and a negative
    // one becomes 0. Both boxes are tried, since the limit has to hold without a scroll bar too.
    const Case cases[] = {
        {1, 3, true, 0},
        {1, 3, false, 0},
        {2, 3, true, 1},
        {2, 3, false, 1},
        {5, 4, true, 4},
        {5, 2, false, 2},
        {5, -2, true, 0},
        {5, -2, false, 0},
        {20, 19, true, 19},
        {20, 25, true, 19},
        // An empty list hands the index back as it came.
        {0, 3, true, 3},
        {0, 3, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " titles, index " + std::to_string(c.in) +
                     (c.withBar ? ", scroll bar" : ", no scroll bar"));
        auto items = titles(c.count);
        TListBox* box = c.withBar ? list : grid;
        give(box, items.get(), c.in);
        ListRec back = taken(box);
        EXPECT_EQ(back.collection, items.get());
        EXPECT_EQ(back.focused, c.out);
        if (c.withBar) {
            // With no items the bar stands at 0, though the box still reports the index it was
            // given.
            EXPECT_EQ(bar->value, c.count > 0 ? c.out : 0);
        }
        // items is destroyed at the end of this pass, so the box lets go of it first.
        give(box, nullptr, 0);
    }
    give(grid, three.get(), 0);
    grid->focusItem(9);
    EXPECT_EQ(grid->focused, 2);
    grid->focusItem(-4);
    EXPECT_EQ(grid->focused, 0);
}

TEST_F(ListBoxTest, DataIsTheListAndTheFocusedIndex) {
    EXPECT_EQ(list->dataSize(), sizeof(ListRec));
    give(list, twenty.get(), 7);
    // The record may sit at any offset of a dialog's data.
    std::vector<char> bytes(sizeof(ListRec) + 1, 0);
    // An offset of one byte puts both fields off their natural alignment. The list is given other
    // data in between, to prove that setData brings back the collection as well as the index.
    list->getData(bytes.data() + 1);
    give(list, three.get(), 0);
    list->setData(bytes.data() + 1);
    EXPECT_EQ(list->items, twenty.get());
    EXPECT_EQ(list->focused, 7);
}

TEST_F(ListBoxTest, KeysMoveTheFocusAndTheBarFollows) {
    struct Case {
        std::vector<ushort> keys;
        short focused, topItem;
    };
    // Five rows are in view. Six Downs reach 6 with items 2 to 6 showing, so topItem is 2; a page
    // moves the focus by five, and topItem follows just far enough to show it. End and Home go to
    // the last and first row in view, which is why End gives 4 where Ctrl-PgDn gives 19.
    const Case cases[] = {
        {{kbDown}, 1, 0},
        {{kbUp}, 0, 0},
        {std::vector<ushort>(6, kbDown), 6, 2},
        {{kbPgDn}, 5, 1},
        {{kbPgDn, kbPgDn, kbPgUp}, 5, 5},
        {{kbPgDn, kbPgUp}, 0, 0},
        {{kbEnd}, 4, 0},
        {{kbCtrlPgDn}, 19, 15},
        {{kbCtrlPgDn, kbHome}, 15, 15},
        {{kbCtrlPgDn, kbDown}, 19, 15},
        {{kbCtrlPgDn, kbCtrlPgUp}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keys.size()) + " keys, first " + std::to_string(c.keys[0]));
        give(list, twenty.get(), 0);
        for (ushort k : c.keys)
            EXPECT_EQ(press(k).what, evNothing);
        EXPECT_EQ(list->focused, c.focused);
        EXPECT_EQ(list->topItem, c.topItem);
        EXPECT_EQ(bar->value, c.focused);
        EXPECT_EQ(bar->maxVal, 19);
    }
    // Sideways keys mean nothing to a single column.
    EXPECT_EQ(press(kbLeft).what, evKeyDown);
    EXPECT_EQ(press(kbRight).what, evKeyDown);
}

TEST_F(ListBoxTest, WordStarKeysMoveAsTheirArrows) {
    for (const WordStar_Arrow& p : wordStarArrows) {
        SCOPED_TRACE(p.wordStar);
        give(list, twenty.get(), 9);
        press(p.arrow);
        const short byArrow = list->focused, topByArrow = list->topItem;
        give(list, twenty.get(), 9);
        TEvent e = key(p.wordStar, kbCtrlShift);
        h.app->handleEvent(e);
        EXPECT_EQ(e.what, evNothing);
        EXPECT_EQ(list->focused, byArrow);
        EXPECT_EQ(list->topItem, topByArrow);
    }
    // Ctrl-S and Ctrl-D go sideways through columns, as Left and Right do.
    give(grid, seven.get(), 4);
    grid->select();
    TEvent e = key(kbCtrlS, kbCtrlShift);
    h.app->handleEvent(e);
    EXPECT_EQ(grid->focused, 1);
    e = key(kbCtrlD, kbCtrlShift);
    h.app->handleEvent(e);
    EXPECT_EQ(grid->focused, 4);
}

TEST_F(ListBoxTest, MonochromeMarksTheFocusedAndTheCurrentItem) {
    // Without colours the marks are characters in the first and last cells, so the row stays 28
    // wide: a mark, seven characters, 19 blanks, a mark. The pair changes when the list loses the
    // focus.
    h.term->colourCount = 0;
    give(list, three.get(), 1);
    EXPECT_EQ(row(list, 0), " Item 00" + std::string(20, ' '));
    EXPECT_EQ(row(list, 1), "»Item 01" + std::string(19, ' ') + "«");
    recorder->select();
    EXPECT_EQ(row(list, 1), "→Item 01" + std::string(19, ' ') + "←");
    EXPECT_EQ(row(list, 0), " Item 00" + std::string(20, ' '));
}

// A step past the last of 32767 items stays on it rather than wrapping round to the first.
TEST_F(ListBoxTest, StepsPastTheLargestRangeStopAtTheEnd) {
    // No collection is given, as only the index sums matter here. A page on from 32766 is 32771
    // and a grid column on is 32769, both more than a short holds, so the sum has to be limited
    // before it is stored in one.
    list->setRange(SHRT_MAX);
    list->focusItem(SHRT_MAX - 1);
    for (ushort k : {kbPgDn, kbDown, kbEnd}) {
        press(k);
        EXPECT_EQ(list->focused, SHRT_MAX - 1) << k;
    }
    grid->setRange(SHRT_MAX);
    grid->focusItem(SHRT_MAX - 1);
    grid->select();
    press(kbRight);
    EXPECT_EQ(grid->focused, SHRT_MAX - 1);
}

TEST_F(ListBoxTest, ScrollsWithMoreItemsThanRows) {
    give(list, twenty.get(), 0);
    for (int i = 0; i < 6; i++)
        press(kbDown);
    EXPECT_EQ(row(list, 0).substr(0, 8), " Item 02");
    EXPECT_EQ(row(list, 4).substr(0, 8), " Item 06");
    EXPECT_EQ(rowAttrs(list, 4), same(28, 0x2F));
    // The thumb stands where 6 of 0 .. 19 falls in the three track cells.
    TPoint thumb = bar->makeGlobal({0, 2});
    // The bar is five cells high with arrows in cells 0 and 4, which leaves 1 to 3 as track. 6 of
    // 19 is nearest to the middle one, cell 2.
    h.repaint();
    EXPECT_EQ(h.term->charAt(thumb.x, thumb.y), 0xFE);
}

TEST_F(ListBoxTest, TheBarMovesTheFocus) {
    give(list, twenty.get(), 0);
    recorder->select();
    TPoint down = bar->makeGlobal({0, 4});
    h.term->click(down.x, down.y);
    h.runScript();
    EXPECT_EQ(list->focused, 1);
    EXPECT_EQ(dialog->current, list);
    bar->setValue(12);
    // No event is sent by the test here; the change of value alone reaches the list. Item 12 comes
    // in on the bottom row, so topItem is 12 - 4 = 8.
    EXPECT_EQ(list->focused, 12);
    EXPECT_EQ(list->topItem, 8);
}

TEST_F(ListBoxTest, SpaceAndDoubleClickSelectTheItemAndAClickFocusesIt) {
    give(list, twenty.get(), 0);
    press(' ');
    EXPECT_EQ(recorder->heard(cmListItemSelected), std::vector<void*>{list});

    recorder->broadcasts.clear();
    TPoint third = list->makeGlobal({5, 2});
    h.term->click(third.x, third.y);
    h.runScript();
    EXPECT_EQ(list->focused, 2);
    EXPECT_TRUE(recorder->heard(cmListItemSelected).empty());

    TPoint fourth = list->makeGlobal({5, 3});
    h.term->doubleClick(fourth.x, fourth.y);
    h.runScript();
    EXPECT_EQ(list->focused, 3);
    EXPECT_EQ(recorder->heard(cmListItemSelected), std::vector<void*>{list});

    // Nothing to select in an empty list.
    recorder->broadcasts.clear();
    auto none = titles(0);
    give(list, none.get(), 0);
    h.term->doubleClick(fourth.x, fourth.y);
    h.runScript();
    press(' ');
    EXPECT_TRUE(recorder->heard(cmListItemSelected).empty());
}

TEST_F(ListBoxTest, ClickBelowTheLastItemFocusesTheLast) {
    give(list, three.get(), 0);
    TPoint below = list->makeGlobal({5, 4});
    h.term->click(below.x, below.y);
    h.runScript();
    EXPECT_EQ(list->focused, 2);
}

TEST_F(ListBoxTest, DraggingFollowsTheMouse) {
    give(list, twenty.get(), 0);
    TPoint a = list->makeGlobal({3, 1});
    TPoint b = list->makeGlobal({3, 3});
    // Row 5 is one below the last visible row. The mouse gets as far as item 3 inside the list,
    // and the two moves below it carry the focus on to 5, which scrolls topItem to 1.
    TPoint under = list->makeGlobal({3, 5});
    h.term->mouse(evMouseDown, a.x, a.y);
    h.term->mouse(evMouseMove, b.x, b.y);
    h.term->mouse(evMouseMove, under.x, under.y);
    h.term->mouse(evMouseMove, under.x, under.y);
    h.term->mouse(evMouseUp, under.x, under.y, 0);
    h.runScript();
    EXPECT_EQ(list->focused, 5);
    EXPECT_EQ(list->topItem, 1);
}

TEST_F(ListBoxTest, TheWheelOverTheListOrItsBarMovesTheFocusByThree) {
    struct Case {
        const char* name;
        TView* over;
        uchar wheel;
        short from, to;
    };
    // A notch moves three items and stops at the ends: 1 - 3 becomes 0, and 28 + 3 becomes 29, the
    // last of 30.
    const Case cases[] = {
        {"down over the list", list, mwDown, 0, 3},  {"up over the list", list, mwUp, 10, 7},
        {"down over the bar", bar, mwDown, 4, 7},    {"up past the top", list, mwUp, 1, 0},
        {"down past the end", list, mwDown, 28, 29}, {"sideways", list, mwRight, 4, 4},
    };
    auto items = titles(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        give(list, items.get(), c.from);
        TEvent e = wheel(c.over->makeGlobal({0, 1}), c.wheel);
        h.app->handleEvent(e);
        EXPECT_EQ(list->focused, c.to);
        EXPECT_EQ(bar->value, c.to);
    }
}

TEST_F(ListBoxTest, IsSelectableAndLeavesItsListAlone) {
    EXPECT_NE(list->options & ofSelectable, 0);
    EXPECT_NE(list->options & ofFirstClick, 0);
    EXPECT_NE(list->eventMask & evBroadcast, 0);
    give(list, three.get(), 0);
    // Destroying the dialog takes the list box with it, and the collection must come through with
    // its items. The pointer is cleared so that no later code uses the destroyed dialog.
    TObject::destroy(dialog);
    dialog = nullptr;
    EXPECT_EQ(three->getCount(), 3);
    EXPECT_STREQ(static_cast<char*>(three->at(2)), "Item 02");
}

TEST(ListBoxText, CopiesAtMostMaxLenCharacters) {
    App h;
    auto items = titles(2);
    TListBox box(TRect(0, 0, 10, 3), 1, nullptr);
    box.newList(items.get());
    // Room for seven characters and the closing zero, which maxLen does not count. An index past
    // the end, 5 in a list of two, gives an empty string.
    char dest[8];
    box.getText(dest, 1, 4);
    EXPECT_STREQ(dest, "Item");
    box.getText(dest, 0, 7);
    EXPECT_STREQ(dest, "Item 00");
    box.getText(dest, 5, 7);
    EXPECT_STREQ(dest, "");
}

} // namespace
