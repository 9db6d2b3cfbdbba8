#include "support/dialog_fixture.h"
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/collection.h"
#include "tv/inputline.h"
#include "tv/listviewer.h"
#include "tv/memo.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// An input line, a memo, check boxes, a list box and a button in the dialog; the line is
// focused.
class Cursor : public DialogFixture {
protected:
    Cursor() {
        dialog->insert(button = new TButton(TRect(40, 12, 50, 14), "~O~K", cmOK, bfNormal));
        dialog->insert(list = new TListBox(TRect(40, 2, 56, 6), 1, nullptr));
        dialog->insert(boxes = new TCheckBoxes(TRect(2, 12, 20, 15),
                                               new TSItem("One", new TSItem("Two", nullptr))));
        dialog->insert(memo = new TMemo(TRect(2, 5, 22, 9), nullptr, nullptr, nullptr, 200));
        dialog->insert(line = new TInputLine(TRect(2, 2, 14, 3), 51));
        for (int i = 0; i < 10; i++)
            items->insert(const_cast<char*>(names[i]));
        list->newList(items.get());
        show();
    }
    void type(const std::string& s) { h.send(text(s)); }

    static constexpr const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    std::unique_ptr<TStringCollection> items = std::make_unique<TStringCollection>(10, 10);
    TButton* button;
    TListBox* list;
    TCheckBoxes* boxes;
    TMemo* memo;
    TInputLine* line;
};

// Views move their cursor as they change, so the place is right before anything is drawn,
// and drawing it leaves nothing to repaint.
TEST_F(Cursor, MovesWithTheViewNotWithItsDrawing) {
    struct Case {
        const char* name;
        TView* view;
        std::vector<ushort> keys;
        std::string text;
        TPoint cursor;
        bool shown;
    };
    const Case cases[] = {
        {"input line, typed", line, {}, "abc", {4, 0}, true},
        {"input line, Home", line, {kbHome}, "", {1, 0}, true},
        {"input line, scrolled", line, {kbEnd}, "defghijklmnop", {11, 0}, true},
        {"memo, second line", memo, {}, "ab\rc", {1, 1}, true},
        {"memo, Ctrl-Home", memo, {kbCtrlHome}, "", {0, 0}, true},
        {"check boxes, Down", boxes, {kbDown}, "", {2, 1}, true},
        {"list box, scrolled", list, {kbDown, kbDown, kbDown, kbDown, kbDown}, "", {1, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.view->focus();
        for (ushort k : c.keys)
            key(k);
        for (char ch : std::string(c.text))
            key(ch == '\r' ? kbEnter : uchar(ch));
        EXPECT_EQ(c.view->cursor, c.cursor);
        h.repaint();
        EXPECT_FALSE(TScreen::isDirty());
        EXPECT_EQ(h.term->cursorVisible, c.shown);
        if (c.shown) {
            EXPECT_EQ(h.term->cursorWhere, global(c.view, c.cursor.x, c.cursor.y));
        }
    }
}

// Ins switches the input line and the memo to overwrite, shown by the block cursor; each
// case goes on from the one before.
TEST_F(Cursor, InsSwitchesToTheBlockCursorAndBack) {
    const struct {
        const char* name;
        TView* view;
        std::vector<ushort> keys;
        bool block;
    } cases[] = {
        {"input line", line, {}, false},
        {"input line, Ins", line, {kbIns}, true},
        {"input line, Ins again", line, {kbIns}, false},
        {"memo", memo, {}, false},
        {"memo, Ins", memo, {kbIns}, true},
        {"memo, Ins again", memo, {kbIns}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.view->focus();
        for (ushort k : c.keys)
            key(k);
        h.repaint();
        EXPECT_TRUE(h.term->cursorVisible);
        EXPECT_EQ(h.term->cursorBlock, c.block);
    }
    // Overwrite belongs to the view: another view's cursor is the normal one.
    key(kbIns);
    button->focus();
    line->focus();
    h.repaint();
    EXPECT_FALSE(h.term->cursorBlock);
}

// A plain view that covers what lies under it.
class Cover : public TView {
public:
    using TView::TView;
};

TEST_F(Cursor, ShowsOnlyWhereNothingCoversOrClipsIt) {
    struct Case {
        const char* name;
        TRect cover;     // on the desktop, in desktop coordinates; empty: none
        TPoint dialogAt; // where the dialog sits on the desktop
        bool buttonFocused;
        bool shown;
    };
    // The line's cursor sits at its column 4: the dialog's (6, 2).
    const Case cases[] = {
        {"nothing over it", TRect(), {2, 2}, false, true},
        {"a view over the cursor cell", TRect(8, 4, 9, 5), {2, 2}, false, false},
        {"a view beside it", TRect(9, 4, 12, 5), {2, 2}, false, true},
        {"cut off by the desktop's edge", TRect(), {-7, 2}, false, false},
        {"the focused view shows no cursor", TRect(), {2, 2}, true, false},
    };
    type("abc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->moveTo(c.dialogAt.x, c.dialogAt.y);
        (c.buttonFocused ? static_cast<TView*>(button) : line)->focus();
        Cover* cover = nullptr;
        if (!c.cover.isEmpty())
            TProgram::deskTop->insert(cover = new Cover(c.cover));
        h.repaint();
        EXPECT_EQ(h.term->cursorVisible, c.shown);
        if (c.shown) {
            EXPECT_EQ(h.term->cursorWhere, global(line, 4, 0));
        }
        if (cover != nullptr)
            TObject::destroy(cover);
    }
}

} // namespace
