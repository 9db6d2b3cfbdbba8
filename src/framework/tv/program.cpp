/*
 * Builds the root view with its desktop, status line and menu bar, and supplies the events that
 * views ask for. getEvent hands out an event put back earlier, or else loops: it honours a stop
 * request, fits the layout to the terminal, repaints, waits for input and calls idle when nothing
 * came. While a mouse button is held, the wait has a limit, and its timeout becomes a repeat
 * event. The static pointers give the rest of the program access to the standard views; they may
 * be null, so they are tested before use.
 */
#include "tv/program.h"

#include "tv/desktop.h"
#include "tv/menus.h"
#include "tv/screen.h"
#include "tv/statusline.h"

#include <algorithm>
#include <cstdlib>

TProgram* TProgram::application = nullptr;
TStatusLine* TProgram::statusLine = nullptr;
TMenuBar* TProgram::menuBar = nullptr;
TDeskTop* TProgram::deskTop = nullptr;

namespace {
// A held button repeats first after this long, then at this pace, as the classic event
// queue's clock ticks of 55 ms made it: 9 ticks, then every 2.
constexpr int tickMs = 55, autoDelayMs = 9 * tickMs, autoRepeatMs = 2 * tickMs;

// The program lays its views out as if the screen had room for the menu bar and the status
// line; a smaller screen just clips them. Laying out below that would lose the views'
// positions for when the screen grows again.
TRect layoutBounds(const TRect& screen) {
    // An 80 by 1 screen is laid out as 80 by 2: menu bar in row 0, status line in row 1, and an
    // empty desktop between them.
    return TRect(0, 0, std::max(screen.b.x, 1), std::max(screen.b.y, 2));
}
} // namespace

TProgInit::TProgInit(TStatusLine* (*cStatusLine)(TRect), TMenuBar* (*cMenuBar)(TRect),
                     TDeskTop* (*cDeskTop)(TRect))
    : createStatusLine(cStatusLine), createMenuBar(cMenuBar), createDeskTop(cDeskTop) {}

TProgram::TProgram()
    : TProgInit(&TProgram::initStatusLine, &TProgram::initMenuBar, &TProgram::initDeskTop),
      TGroup(layoutBounds(TScreen::open())) {
    application = this;
    state = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
    options = 0;
    // A null factory, or one that returns null, leaves that view out.
    if (createDeskTop != nullptr && (deskTop = createDeskTop(getExtent())) != nullptr)
        insert(deskTop);
    if (createStatusLine != nullptr && (statusLine = createStatusLine(getExtent())) != nullptr)
        insert(statusLine);
    if (createMenuBar != nullptr && (menuBar = createMenuBar(getExtent())) != nullptr)
        insert(menuBar);
}

TProgram::~TProgram() {
    // Destroying a program that is no longer the current one leaves the newer one's pointers
    // alone.
    if (application == this) {
        application = nullptr;
        statusLine = nullptr;
        menuBar = nullptr;
        deskTop = nullptr;
    }
}

void TProgram::shutDown() {
    statusLine = nullptr;
    menuBar = nullptr;
    deskTop = nullptr;
    TGroup::shutDown();
}

void TProgram::adaptToScreenSize() {
    if (TScreen::adaptSize()) {
        TPoint s = TScreen::size();
        changeBounds(layoutBounds(TRect(0, 0, s.x, s.y)));
    }
}

void TProgram::getEvent(TEvent& event) {
    // An event put back bypasses noteMouse, so it neither starts nor ends a repeat, but it still
    // passes the status line below.
    if (pending.what != evNothing) {
        event = pending;
        pending.what = evNothing;
    } else {
        TTerminal* terminal = TScreen::terminal();
        for (;;) {
            // The default stopRequested does not return; after an override that does, the loop
            // carries on.
            if (int signal = terminal->stopRequest())
                stopRequested(signal);
            adaptToScreenSize();
            TScreen::update(this);
            terminal->getEvent(event, held.what != evNothing ? autoWaitMs : -1);
            // The first repeat comes after 495 ms, later ones every 110 ms. A stop request also
            // ends the wait without an event, so it is ruled out here and handled on the next
            // pass.
            if (event.what == evNothing && held.what != evNothing && terminal->stopRequest() == 0) {
                event = held;
                event.what = evMouseAuto;
                event.mouse.doubleClick = false;
                autoWaitMs = autoRepeatMs;
                break;
            }
            if (event.what != evNothing)
                break;
            idle();
        }
        noteMouse(event);
    }
    // The status line sees keys before the caller does, and presses only inside its bounds. The
    // caller gets the event as the status line leaves it.
    if (statusLine != nullptr) {
        TView* line = statusLine;
        if ((event.what & evKeyDown) != 0 ||
            ((event.what & evMouseDown) != 0 && line->containsMouse(event)))
            line->handleEvent(event);
    }
}

void TProgram::putEvent(TEvent& event) { pending = event; }

void TProgram::noteMouse(const TEvent& event) {
    // Moves update the held position without restarting the delay, so repeats follow the mouse.
    if (event.what == evMouseDown) {
        held = event;
        autoWaitMs = autoDelayMs;
    } else if (event.what == evMouseMove && held.what != evNothing) {
        held.mouse.where = event.mouse.where;
    } else if (event.what == evMouseUp) {
        held.what = evNothing;
    }
}

void TProgram::handleEvent(TEvent& event) {
    TGroup::handleEvent(event);
    // The group goes first, so a view that clears the quit command keeps the program running.
    if (event.what == evCommand && event.message.command == cmQuit) {
        endModal(cmQuit);
        clearEvent(event);
    }
}

void TProgram::idle() {
    if (statusLine != nullptr)
        statusLine->update();
}

void TProgram::outOfMemory() {}

void TProgram::run() { execute(); }

TView* TProgram::validView(TView* p) {
    if (p == nullptr)
        return nullptr;
    if (!p->valid(cmValid)) {
        TObject::destroy(p);
        return nullptr;
    }
    return p;
}

void TProgram::stopRequested(int signal) {
    // std::exit does not unwind the stack, so the terminal is given back here. The status follows
    // the shell convention: SIGTERM, 15, gives 143.
    TScreen::close();
    std::exit(128 + signal);
}

TStatusLine* TProgram::initStatusLine(TRect r) {
    r.a.y = r.b.y - 1;
    return new TStatusLine(
        r, *new TStatusDef(0, 0xFFFF,
                           new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit,
                                           new TStatusItem(nullptr, kbF10, cmMenu))));
}

TMenuBar* TProgram::initMenuBar(TRect r) {
    r.b.y = r.a.y + 1;
    return new TMenuBar(r, new TMenu());
}

TDeskTop* TProgram::initDeskTop(TRect r) {
    r.a.y++;
    r.b.y--;
    return new TDeskTop(r);
}

// TProgInit is a virtual base, so the most derived class initialises it: these factories replace
// the ones TProgram names, and are in place before its constructor calls them.
TApplication::TApplication()
    : TProgInit(&TApplication::initStatusLine, &TApplication::initMenuBar,
                &TApplication::initDeskTop) {}

TApplication::~TApplication() { TScreen::close(); }
