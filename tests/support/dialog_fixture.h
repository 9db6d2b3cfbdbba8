// A dialog on the headless desktop, with its controls' cells read back from the screen.
#pragma once

#include "support/events.h"
#include "support/headless.h"
#include "tv/desktop.h"
#include "tv/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The dialog, titled "Test", and its cells on the screen; taken down after the test.
class DialogTest : public ::testing::Test {
protected:
    using App = HeadlessApp<TApplication>;

    explicit DialogTest(const TRect& bounds) : dialog(new TDialog(bounds, "Test")) {}
    ~DialogTest() override { TObject::destroy(dialog); }

    // Puts the dialog on the desktop, where it becomes the active, focused window.
    void show() { TProgram::deskTop->insert(dialog); }

    // Row y of a view, its attributes and one cell's attribute.
    std::string row(TView* v, int y) { return h.text(v, y); }
    std::vector<int> attrs(TView* v, int y) { return h.attrs(v, y); }
    int attrAt(TView* v, int x, int y) { return h.attrAt(v, x, y); }
    TPoint global(TView* v, int x, int y) { return v->makeGlobal({x, y}); }

    App h;
    TDialog* dialog;
};

// The dialog at (2, 2, 62, 20), with helpers that send it events as a user would.
class DialogFixture : public DialogTest {
protected:
    DialogFixture() : DialogTest(TRect(2, 2, 62, 20)) {}

    // Routes an event through the application, as its event loop would.
    TEvent send(const TEvent& e) { return h.send(e); }
    TEvent key(ushort keyCode) { return send(::key(keyCode)); }
    TEvent mouseDown(TView* v, int x, int y) { return send(press(global(v, x, y))); }
    // The event a control posted with putEvent, or evNothing.
    TEvent posted() {
        TEvent e;
        h.term->key(kbNoKey);
        h.app->getEvent(e);
        if (e.what == evKeyDown && e.keyDown.keyCode == kbNoKey) {
            e.what = evNothing;
        } else {
            TEvent marker;
            h.app->getEvent(marker);
        }
        return e;
    }
};
