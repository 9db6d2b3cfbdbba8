/*
 * Checks that a TLongListViewer handles item numbers far beyond the range of a short, up to a
 * million rows. NumberedRows makes up each row's text from its number and notes which rows were
 * asked for, so no data has to be stored. The tests set a range, send keys or move the bar, and
 * compare focus, top row, bar and drawn text.
 */
#include "support/dialog_fixture.h"
#include "support/wordstar_arrows.h"
#include "tv/longlistviewer.h"
#include "tv/scrollbar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Each row shows its number; the rows asked for are counted.
class NumberedRows : public TLongListViewer {
public:
    NumberedRows(const TRect& r, TScrollBar* bar) : TLongListViewer(r, bar) {}
    void getText(char* dest, int item, int maxLen) override {
        asked.push_back(item);
        // snprintf counts the closing zero in its size and maxLen does not, hence the one more.
        std::snprintf(dest, size_t(maxLen) + 1, "row %d", item);
    }
    std::vector<int> asked;
};

class LongList : public DialogFixture {
protected:
    LongList() {
        bar = new TScrollBar(TRect(22, 2, 23, 7));
        dialog->insert(bar);
        list = new NumberedRows(TRect(2, 2, 22, 7), bar);
        dialog->insert(list);
        dialog->selectNext(False);
        show();
    }
    std::string shownRow(int y) { return row(list, y).substr(0, 14); }

    TScrollBar* bar;
    NumberedRows* list;
};

constexpr int million = 1000000;

TEST_F(LongList, AMillionRowsScrollToTheLast) {
    list->setRange(million);
    key(kbCtrlPgDn);
    EXPECT_EQ(list->focused, million - 1);
    EXPECT_EQ(list->topItem, million - 5);
    EXPECT_EQ(bar->value, million - 1);
    EXPECT_EQ(bar->maxVal, million - 1);
    list->asked.clear();
    EXPECT_EQ(shownRow(4), " row 999999   ");
    EXPECT_EQ(shownRow(0), " row 999995   ");
    // Only the rows in view are asked for.
    EXPECT_LE(list->asked.size(), 5u * 2);
    // Past the end stays at the end; back to the start with Ctrl-PgUp.
    key(kbDown);
    key(kbPgDn);
    EXPECT_EQ(list->focused, million - 1);
    key(kbCtrlPgUp);
    EXPECT_EQ(list->focused, 0);
    EXPECT_EQ(shownRow(0), " row 0        ");
}

TEST_F(LongList, KeysMoveTheFocusAndTheBarFollows) {
    list->setRange(million);
    // The steps run on from each other. PgDn takes 1 to 6 with top 2, End stays as 6 is already
    // the bottom row, Home goes to the top row 2, and PgUp from 1 stops at 0 instead of going to
    // -4.
    const struct {
        ushort key;
        int focused, top;
    } steps[] = {{kbDown, 1, 0},
                 {kbPgDn, 6, 2},
                 {kbEnd, 6, 2},
                 {kbHome, 2, 2},
                 {kbUp, 1, 1},
                 {kbPgUp, 0, 0},
                 {kbCtrlPgDn, million - 1, million - 5}};
    for (const auto& s : steps) {
        key(s.key);
        EXPECT_EQ(list->focused, s.focused) << s.key;
        EXPECT_EQ(list->topItem, s.top) << s.key;
        EXPECT_EQ(bar->value, s.focused) << s.key;
    }
    // The bar moved by the mouse moves the focus.
    bar->setValue(500000);
    EXPECT_EQ(list->focused, 500000);
    EXPECT_EQ(shownRow(0), " row 500000   ");
}

TEST_F(LongList, WordStarKeysMoveAsTheirArrows) {
    list->setRange(million);
    for (const WordStar_Arrow& p : wordStarArrows) {
        SCOPED_TRACE(p.wordStar);
        list->focusItem(500000);
        key(p.arrow);
        const int byArrow = list->focused, topByArrow = list->topItem;
        list->focusItem(500000);
        // The global key only builds an event; the fixture's own key sends one and hides it, so
        // the colons are needed.
        TEvent e = send(::key(p.wordStar, kbCtrlShift));
        EXPECT_EQ(e.what, evNothing);
        EXPECT_EQ(list->focused, byArrow);
        EXPECT_EQ(list->topItem, topByArrow);
    }
}

TEST_F(LongList, ARangeThatShrinksKeepsTheFocusWithinIt) {
    list->setRange(million);
    key(kbCtrlPgDn);
    // The focus was at 999999 with top 999995; both have to come down, to 2 and 0, or the view
    // would show rows that are gone.
    list->setRange(3);
    EXPECT_EQ(list->focused, 2);
    EXPECT_EQ(list->topItem, 0);
    EXPECT_EQ(shownRow(3), "              ");
    list->setRange(0);
    EXPECT_EQ(shownRow(0), " <empty>      ");
}

TEST_F(LongList, MonochromeMarksTheFocusedAndTheCurrentRow) {
    h.term->colourCount = 0;
    auto* other = new TView(TRect(30, 2, 40, 3));
    // A plain TView cannot be selected without this flag, and the list needs another view to lose
    // the focus to.
    other->options |= ofSelectable;
    dialog->insert(other);
    list->setRange(3);
    list->focusItem(1);
    list->select();
    EXPECT_EQ(row(list, 0), " row 0" + std::string(14, ' '));
    EXPECT_EQ(row(list, 1), "»row 1" + std::string(13, ' ') + "«");
    other->select();
    EXPECT_EQ(row(list, 1), "→row 1" + std::string(13, ' ') + "←");
    EXPECT_EQ(row(list, 0), " row 0" + std::string(14, ' '));
}

} // namespace
