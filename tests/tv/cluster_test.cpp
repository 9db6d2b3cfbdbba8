/*
 * Checks the two kinds of cluster, TCheckBoxes and TRadioButtons, for layout, focus, keys, mouse
 * and the value they exchange as data. build puts a field and then the cluster in a dialog; a test
 * sends events to it and reads the outcome from dataOf, the screen and the cursor. A check box
 * value has one bit per item, while a radio button value is the index of the marked item.
 * Parametrised suites walk the arrow keys through their wrap-around.
 */
#include "support/dialog_fixture.h"
#include "support/stand_in_control.h"
#include "tv/cluster.h"

#include <cstring>
#include <ostream>

namespace {

// Makes a new list on each call, since a Turbo Vision cluster uses up the items it is given. As a
// default argument of build it is evaluated anew for each call too.
TSItem* greekNames() {
    return new TSItem(
        "Mu", new TSItem("Nu", new TSItem("Xi", new TSItem("Phi", new TSItem("Chi", nullptr)))));
}

// The record starts one byte into the buffer, so it has no promised ushort alignment; memcpy takes
// the two bytes out without needing any.
ushort dataOf(TCluster* c) {
    unsigned char rec[3] = {0xAA, 0, 0};
    c->getData(rec + 1);
    ushort v;
    std::memcpy(&v, rec + 1, 2);
    return v;
}

void setDataOf(TCluster* c, ushort v) {
    unsigned char rec[3];
    std::memcpy(rec + 1, &v, 2);
    c->setData(rec + 1);
}

class Cluster : public DialogFixture {
protected:
    // Five boxes in 3 rows and 17 columns, after a field.
    template <class T> T* build(TSItem* items = greekNames(), TRect r = TRect(10, 5, 27, 8)) {
        // Inserted before the cluster, so that the cluster has the focus after show. Tests that
        // press keys straight after build rely on this order.
        dialog->insert(field = new StandInControl(TRect(2, 2, 8, 3)));
        T* c = new T(r, items);
        dialog->insert(c);
        show();
        return c;
    }
    void expectCursorOn(TCluster* c, int x, int y) {
        h.repaint();
        EXPECT_TRUE(h.term->cursorVisible);
        EXPECT_EQ(h.term->cursorWhere, global(c, x, y));
    }
    StandInControl* field = nullptr;
};

TEST_F(Cluster, FillsColumnByColumnAsManyPerColumnAsRows) {
    auto* c = build<TCheckBoxes>();
    // Bits 0 and 4 mark Mu and Chi. With 3 rows, item 4 falls in column 4 / 3 = 1, row 4 % 3 = 1.
    setDataOf(c, 0x0011);
    EXPECT_EQ(h.text(c), " [X] Mu  [ ] Phi \n"
                         " [ ] Nu  [X] Chi \n"
                         " [ ] Xi          ");
}

TEST_F(Cluster, AColumnStartsAfterTheLongestLabelOfTheOneBefore) {
    auto* c = build<TRadioButtons>(new TSItem("~A~lpha", new TSItem("B", new TSItem("C", nullptr))),
                                   TRect(10, 5, 30, 7));
    // A column takes its longest label, tildes not counted, plus 6 cells: Alpha gives 5 + 6 = 11,
    // so C's bracket stands at 12 after a blank. In greekNames the first column is 2 + 6 = 8 wide.
    EXPECT_EQ(h.text(c), " (•) Alpha  ( ) C   \n"
                         " ( ) B              ");
}

TEST_F(Cluster, AColumnStartingBeyondTheViewIsNotDrawn) {
    auto* c = build<TCheckBoxes>(greekNames(), TRect(10, 5, 18, 8));
    EXPECT_EQ(row(c, 0), " [ ] Mu ");
    auto* clipped = new TCheckBoxes(TRect(30, 5, 40, 8), greekNames());
    dialog->insert(clipped);
    // This view is 10 wide, so the second column, starting at 8, shows two of its cells. The view
    // above is 8 wide and shows none of it.
    EXPECT_EQ(row(clipped, 0), " [ ] Mu  [");
    EXPECT_EQ(attrAt(clipped, 10, 0), 0x70) << "nothing past the view's right edge";
}

TEST_F(Cluster, TheFocusedItemIsLitOnlyWhileTheClusterIsFocused) {
    auto* c = build<TCheckBoxes>();
    std::vector<int> lit(17, 0x30);
    for (int x = 0; x < 8; x++)
        lit[x] = 0x3F;
    EXPECT_EQ(attrs(c, 0), lit);
    EXPECT_EQ(attrs(c, 1), std::vector<int>(17, 0x30));
    field->focus();
    EXPECT_EQ(attrs(c, 0), std::vector<int>(17, 0x30));
}

TEST_F(Cluster, HotLettersAndTheDisabledLook) {
    auto* c = build<TRadioButtons>(new TSItem("~A~lpha", new TSItem("~B~eta", nullptr)),
                                   TRect(10, 5, 22, 7));
    // Column 5 holds a label's first letter, here the hot one, which keeps 0x3E whether or not its
    // item is focused. The rest of the label shows the focus: 0x3F against 0x30. Disabling levels
    // them all to 0x38.
    EXPECT_EQ(attrAt(c, 5, 0), 0x3E);
    EXPECT_EQ(attrAt(c, 6, 0), 0x3F);
    EXPECT_EQ(attrAt(c, 5, 1), 0x3E);
    EXPECT_EQ(attrAt(c, 6, 1), 0x30);
    c->disable();
    EXPECT_EQ(attrs(c, 0), std::vector<int>(12, 0x38));
    EXPECT_EQ(attrs(c, 1), std::vector<int>(12, 0x38));
}

TEST_F(Cluster, TheCursorSitsOnTheMarkOfTheFocusedItem) {
    auto* c = build<TCheckBoxes>();
    expectCursorOn(c, 2, 0);
    key(kbRight);
    key(kbDown);
    expectCursorOn(c, 10, 1);
}

struct MoveCase {
    ushort keyCode;
    int from, to;
};

std::ostream& operator<<(std::ostream& os, const MoveCase& m) {
    // Goes back to decimal after the key, because std::hex stays set on the stream and would
    // change the numbers that follow.
    return os << "key 0x" << std::hex << m.keyCode << std::dec << " from " << m.from << " to "
              << m.to;
}

class ClusterMove : public Cluster, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ClusterMove, ArrowsMoveAndRadioButtonsMarkAsTheyMove) {
    const MoveCase& m = GetParam();
    auto* c = build<TRadioButtons>();
    // Setting the value also moves the focus to that item, so the key starts from there.
    setDataOf(c, ushort(m.from));
    key(m.keyCode);
    EXPECT_EQ(dataOf(c), m.to);
    int column = m.to < 3 ? 0 : 8;
    expectCursorOn(c, column + 2, m.to % 3);
}

// Down and Up step through the items and wrap. Right adds the 3 rows and goes to item 0 when that
// passes the end: 2 + 3 = 5 has no item. Left from the first column goes to the last column one
// row up, so 1 leads to 3 and 2 to 4; item 0 has no row above and leads to the last item, 4.
INSTANTIATE_TEST_SUITE_P(
    Arrows, ClusterMove,
    ::testing::Values(MoveCase{kbDown, 0, 1}, MoveCase{kbDown, 2, 3}, MoveCase{kbDown, 4, 0},
                      MoveCase{kbUp, 1, 0}, MoveCase{kbUp, 0, 4}, MoveCase{kbRight, 0, 3},
                      MoveCase{kbRight, 1, 4}, MoveCase{kbRight, 2, 0}, MoveCase{kbRight, 3, 0},
                      MoveCase{kbRight, 4, 0}, MoveCase{kbLeft, 0, 4}, MoveCase{kbLeft, 1, 3},
                      MoveCase{kbLeft, 2, 4}, MoveCase{kbLeft, 3, 0}, MoveCase{kbLeft, 4, 1}));

struct ColumnWalk {
    const char* name;
    // A function and not a list, so that each test builds its own items when it runs.
    TSItem* (*items)();
    TRect bounds;
    int from;
    std::vector<ushort> keys;
    std::vector<int> visited; // the item after each key
};

std::ostream& operator<<(std::ostream& os, const ColumnWalk& w) { return os << w.name; }

TSItem* colours() {
    return new TSItem("Red", new TSItem("Green", new TSItem("Blue", new TSItem("Tan", nullptr))));
}

class ClusterColumnWalk : public Cluster, public ::testing::WithParamInterface<ColumnWalk> {};

TEST_P(ClusterColumnWalk, LeftAndRightMoveByAColumnAndWrapAtTheEnds) {
    const ColumnWalk& w = GetParam();
    auto* c = build<TRadioButtons>(w.items(), w.bounds);
    setDataOf(c, ushort(w.from));
    std::vector<int> visited;
    for (ushort k : w.keys) {
        key(k);
        visited.push_back(dataOf(c));
    }
    EXPECT_EQ(visited, w.visited);
}

// With one column, Right finds nothing beside item 0 and stays there, while Left goes to the last
// item, 3, and then one row up to 2.
INSTANTIATE_TEST_SUITE_P(Walks, ClusterColumnWalk,
                         ::testing::Values(ColumnWalk{"OneColumn",
                                                      colours,
                                                      TRect(10, 5, 22, 9),
                                                      0,
                                                      {kbRight, kbRight, kbLeft, kbLeft},
                                                      {0, 0, 3, 2}},
                                           ColumnWalk{"TwoColumnsFromTheLastRow",
                                                      greekNames,
                                                      TRect(10, 5, 27, 8),
                                                      2,
                                                      {kbRight, kbRight, kbRight, kbLeft, kbLeft},
                                                      {0, 3, 0, 4, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cluster, ArrowsOnlyMoveAFocusedCluster) {
    auto* c = build<TRadioButtons>();
    field->focus();
    key(kbDown);
    EXPECT_EQ(dataOf(c), 0);
}

TEST_F(Cluster, SpaceTogglesTheFocusedCheckBox) {
    auto* c = build<TCheckBoxes>();
    key(kbDown);
    key(' ');
    EXPECT_EQ(dataOf(c), 0x0002);
    EXPECT_EQ(row(c, 1), " [X] Nu  [ ] Chi ");
    key(' ');
    EXPECT_EQ(dataOf(c), 0);
}

TEST_F(Cluster, SpaceMarksTheFocusedRadioButton) {
    auto* c = build<TRadioButtons>();
    setDataOf(c, 2);
    // Radio buttons mark as they move, so Up has already chosen item 1 and the space must leave it
    // marked.
    key(kbUp);
    key(' ');
    EXPECT_EQ(dataOf(c), 1);
    EXPECT_EQ(row(c, 1), " (•) Nu  ( ) Chi ");
}

TEST_F(Cluster, AltHotLetterFocusesAndPressesItsItem) {
    auto* c = build<TCheckBoxes>(new TSItem("~A~lpha", new TSItem("~B~eta", nullptr)),
                                 TRect(10, 5, 22, 7));
    field->focus();
    key(kbAltB);
    EXPECT_EQ(dialog->current, c);
    EXPECT_EQ(dataOf(c), 0x0002);
    expectCursorOn(c, 2, 1);
    key('a');
    EXPECT_EQ(dataOf(c), 0x0003) << "the plain letter works while the cluster is focused";
}

TEST_F(Cluster, AClickFocusesAndPressesTheItem) {
    auto* c = build<TCheckBoxes>();
    field->focus();
    TPoint g = global(c, 14, 1);
    // Queued first, for the press to read while it tracks. Column 14 lies in Chi's label, item 4,
    // hence bit 0x0010.
    h.term->mouse(evMouseUp, g.x, g.y, 0);
    mouseDown(c, 14, 1);
    EXPECT_EQ(dialog->current, c);
    EXPECT_EQ(dataOf(c), 0x0010);
    expectCursorOn(c, 10, 1);
}

TEST_F(Cluster, ReleasingOverAnotherItemOrAnEmptyCellPressesNothing) {
    auto* radio = build<TRadioButtons>();
    TPoint other = global(radio, 3, 0);
    h.term->mouse(evMouseUp, other.x, other.y, 0);
    mouseDown(radio, 3, 1);
    EXPECT_EQ(dataOf(radio), 0);
    // Column 12, row 2 would be item 3 + 2 = 5, and the last one is 4.
    TPoint empty = global(radio, 12, 2);
    h.term->mouse(evMouseUp, empty.x, empty.y, 0);
    mouseDown(radio, 12, 2);
    EXPECT_EQ(dataOf(radio), 0);
    EXPECT_EQ(h.term->pending(), 0u);
}

TEST_F(Cluster, CheckBoxBitsThatNoBoxShowsPassThrough) {
    auto* c = build<TCheckBoxes>();
    // Five boxes use bits 0 to 4. The space clears bit 0 for Mu, and the high bits 0xFE00 must
    // come back unchanged.
    setDataOf(c, 0xFE01);
    EXPECT_EQ(dataOf(c), 0xFE01);
    key(' ');
    EXPECT_EQ(dataOf(c), 0xFE00);
    EXPECT_EQ(c->dataSize(), 2);
}

TEST_F(Cluster, RadioButtonsTakeTheMarkedIndexAndKeepAnUnknownOne) {
    auto* c = build<TRadioButtons>();
    setDataOf(c, 3);
    EXPECT_EQ(row(c, 0), " ( ) Mu  (•) Phi ");
    expectCursorOn(c, 10, 0);
    // No item has index 9: the value is kept, no button shows a mark, and the focus stays on item
    // 3.
    setDataOf(c, 9);
    EXPECT_EQ(dataOf(c), 9);
    EXPECT_EQ(row(c, 0), " ( ) Mu  ( ) Phi ");
    expectCursorOn(c, 10, 0);
    EXPECT_EQ(c->dataSize(), 2);
}

TEST_F(Cluster, ItemsBeyondSixteenHaveNoBit) {
    TSItem* items = nullptr;
    for (int i = 17; i > 0; i--)
        items = new TSItem("x", items);
    auto* c = build<TCheckBoxes>(items, TRect(10, 0, 20, 17));
    // 0x8000 is the bit of item 15, the last that a ushort can hold. Sixteen Downs reach item 16,
    // where the space must change neither the value nor the box.
    setDataOf(c, 0x8000);
    for (int i = 0; i < 16; i++)
        key(kbDown);
    key(' ');
    EXPECT_EQ(dataOf(c), 0x8000);
    EXPECT_EQ(row(c, 16), " [ ] x    ");
}

TEST_F(Cluster, AnEmptyClusterIgnoresKeys) {
    auto* c = build<TCheckBoxes>(nullptr);
    // With no items there is nothing to toggle and no item to wrap round to, so both keys must
    // leave the value at 0.
    key(' ');
    key(kbDown);
    EXPECT_EQ(dataOf(c), 0);
}

} // namespace
