/*
 * Gives a group a frame, a title, keyboard navigation and a way to close, and gives dialogs the
 * commands that end a modal run. The handlers call their base class first and act only on an event
 * that is still uncleared. Closing a modal window and pressing Esc or Enter in a dialog are not
 * carried out on the spot but posted as new events, so they pass through the normal dispatch;
 * cmCancel then reaches endModal in TDialog.
 */
#include "tv/window.h"

#include "tv/newstr.h"

const char* const TWindow::name = "TWindow";
const char* const TDialog::name = "TDialog";

namespace {
// Turns the event in hand into a message for the next round of the loop.
void repost(TView& view, TEvent& event, ushort what, ushort command) {
    event.what = what;
    event.message.command = command;
    event.message.infoPtr = nullptr;
    // Posting must precede clearing, since clearEvent sets what to evNothing and an empty event
    // would be queued.
    view.putEvent(event);
    view.clearEvent(event);
}
} // namespace

TWindow::TWindow(const TRect& bounds, const char* aTitle, short aNumber)
    : TGroup(bounds), number(aNumber), title(newStr(aTitle)) {
    state |= sfShadow;
    options |= ofSelectable | ofTopSelect;
    growMode = gfGrowAll | gfGrowRel;
    // The frame is a subview, so it takes the window's extent, which starts at (0,0), and not its
    // bounds in the owner.
    frame = initFrame(getExtent());
    insert(frame);
}

TWindow::TWindow(StreamableInit) : TGroup(streamableInit), number(wnNoNumber) {}

TWindow::~TWindow() { delete[] title; }

void TWindow::shutDown() {
    frame = nullptr;
    TGroup::shutDown();
}

TFrame* TWindow::initFrame(TRect r) { return new TFrame(r); }

void TWindow::close() {
    // A refusal by valid leaves the window open and untouched. After destroy no member may be
    // used.
    if (valid(cmClose)) {
        frame = nullptr;
        TObject::destroy(this);
    }
}

const char* TWindow::getTitle(short) { return title; }

void TWindow::handleEvent(TEvent& event) {
    TGroup::handleEvent(event);
    // A null infoPtr addresses whichever window receives the command; otherwise it must name this
    // one.
    if (event.what == evCommand && event.message.command == cmClose && (flags & wfClose) != 0 &&
        (event.message.infoPtr == nullptr || event.message.infoPtr == this)) {
        if ((state & sfModal) == 0) {
            // Cleared before close, which may destroy the window. TDialog::handleEvent then finds
            // evNothing and touches no member on its way out.
            clearEvent(event);
            close();
        } else {
            repost(*this, event, evCommand, cmCancel);
        }
    } else if (event.what == evKeyDown) {
        if (event.keyDown.keyCode == kbTab) {
            focusNext(False);
            clearEvent(event);
        } else if (event.keyDown.keyCode == kbShiftTab) {
            focusNext(True);
            clearEvent(event);
        }
    } else if (event.what == evCommand &&
               (event.message.command == cmNext || event.message.command == cmPrev)) {
        selectNext(event.message.command == cmPrev);
        clearEvent(event);
    }
}

void TWindow::setState(ushort aState, Boolean enable) {
    TGroup::setState(aState, enable);
    // sfActive follows sfSelected. The nested call does not contain sfSelected, so it ends there.
    if ((aState & sfSelected) != 0)
        setState(sfActive, enable);
}

void TWindow::sizeLimits(TPoint& min, TPoint& max) {
    TView::sizeLimits(min, max);
    // This minimum can exceed the maximum in a small owner; locate and calcBounds then let the
    // minimum win.
    min = {16, 6};
}

TStreamable* TWindow::build() { return new TWindow(streamableInit); }

TDialog::TDialog(const TRect& bounds, const char* aTitle) : TWindow(bounds, aTitle, wnNoNumber) {
    // Replaces the grow mode set by TWindow, so calcBounds leaves a dialog's place and size alone
    // when its owner is resized.
    growMode = 0;
    flags = wfMove | wfClose;
}

TDialog::TDialog(StreamableInit) : TWindow(streamableInit) {}

void TDialog::handleEvent(TEvent& event) {
    TWindow::handleEvent(event);
    if (event.what == evKeyDown) {
        if (event.keyDown.keyCode == kbEsc)
            repost(*this, event, evCommand, cmCancel);
        else if (event.keyDown.keyCode == kbEnter)
            repost(*this, event, evBroadcast, cmDefault);
    } else if (event.what == evCommand) {
        switch (event.message.command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
            // In a dialog that is not modal these commands stay uncleared.
            if ((state & sfModal) != 0) {
                endModal(event.message.command);
                clearEvent(event);
            }
            break;
        }
    }
}

Boolean TDialog::valid(ushort command) {
    // Cancelling skips validation, so a dialog with unacceptable contents can still be left.
    return command == cmCancel ? True : TGroup::valid(command);
}

TStreamable* TDialog::build() { return new TDialog(streamableInit); }
