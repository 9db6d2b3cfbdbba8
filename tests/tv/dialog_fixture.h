// A dialog on the headless desktop, with its controls' cells read back from the screen.
#pragma once

#include "support/headless.h"
#include "tv/desktop.h"
#include "tv/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class DialogFixture : public ::testing::Test {
protected:
    using App = HeadlessApp<TApplication>;

    DialogFixture() : dialog(new TDialog(TRect(2, 2, 62, 20), "Test")) {}
    ~DialogFixture() override { TObject::destroy(dialog); }

    // Puts the dialog on the desktop, where it becomes the active, focused window.
    void show() { TProgram::deskTop->insert(dialog); }

    // Row y of a view as code-page-437 bytes.
    std::string row(TView* v, int y) { return h.viewRow(v, y); }
    std::vector<uchar> attrs(TView* v, int y) { return h.viewAttrs(v, y); }
    uchar attrAt(TView* v, int x, int y) {
        h.repaint();
        TPoint g = v->makeGlobal({x, y});
        return h.term->attrAt(g.x, g.y);
    }
    TPoint global(TView* v, int x, int y) { return v->makeGlobal({x, y}); }

    // Routes an event through the application, as its event loop would.
    TEvent send(TEvent e) {
        h.app->handleEvent(e);
        return e;
    }
    TEvent key(ushort keyCode) {
        TEvent e;
        e.what = evKeyDown;
        e.keyDown.keyCode = keyCode;
        e.keyDown.controlKeyState = 0;
        return send(e);
    }
    TEvent mouseDown(TView* v, int x, int y) {
        TEvent e;
        e.what = evMouseDown;
        e.mouse.where = global(v, x, y);
        e.mouse.buttons = mbLeftButton;
        e.mouse.doubleClick = false;
        return send(e);
    }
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

    App h;
    TDialog* dialog;
};

// Attribute rows are compared as lists of numbers so that a failure shows them.
inline std::vector<int> ints(const std::vector<uchar>& v) {
    return std::vector<int>(v.begin(), v.end());
}
