// Events for tests: key(kbTab), text("abc"), alt('x'), click(x, y) and the rest. Builders of
// one event return a TEvent; text and clicks return several, and Events joins any mix.
#pragma once

#include "tv/events.h"
#include "tv/platform/memory_terminal.h"

#include <initializer_list>
#include <string>
#include <vector>

// A flat run of events. Both converting constructors are implicit, so single events and whole runs
// mix in one braced list: {text("ab"), key(kbTab)} holds three events in that order.
struct Events : std::vector<TEvent> {
    Events() = default;
    Events(const TEvent& e) : std::vector<TEvent>{e} {}
    Events(std::initializer_list<Events> parts) {
        for (const Events& part : parts)
            insert(end(), part.begin(), part.end());
    }
};

inline TEvent key(ushort keyCode, ushort shiftState = 0) {
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = keyCode;
    e.keyDown.controlKeyState = shiftState;
    return e;
}
// The cast keeps bytes above 127 from being sign-extended where char is signed: 0xF0 stays key
// code 0x00F0 instead of becoming 0xFFF0.
inline TEvent letter(char c) { return key(uchar(c)); }
inline TEvent alt(char c) { return key(getAltCode(c)); }
// One key press per byte; bytes are code-page-437 characters.
inline Events text(const std::string& cp437) {
    // A character that takes two bytes in UTF-8 would come out as two key presses.
    Events keys;
    for (char c : cp437)
        keys.push_back(letter(c));
    return keys;
}

// Sets wheel to 0 for every kind of mouse event; the wheel builder puts its direction in
// afterwards.
inline TEvent mouse(ushort what, TPoint where, uchar buttons, bool doubleClick = false) {
    TEvent e;
    e.what = what;
    e.mouse.where = where;
    e.mouse.buttons = buttons;
    e.mouse.doubleClick = doubleClick;
    e.mouse.wheel = 0;
    return e;
}
inline TEvent press(TPoint where, bool doubleClick = false) {
    return mouse(evMouseDown, where, mbLeftButton, doubleClick);
}
inline TEvent press(int x, int y) { return press({x, y}); }
inline TEvent release(TPoint where) { return mouse(evMouseUp, where, 0); }
inline TEvent release(int x, int y) { return release({x, y}); }
// The left button stays down during the move, unlike in release, which reports no buttons.
inline TEvent drag(TPoint where) { return mouse(evMouseMove, where, mbLeftButton); }
inline TEvent drag(int x, int y) { return drag({x, y}); }
inline TEvent wheel(TPoint where, uchar direction) {
    TEvent e = mouse(evMouseWheel, where, 0);
    e.mouse.wheel = direction;
    return e;
}
inline Events click(int x, int y) { return {press(x, y), release(x, y)}; }
// Four events, press and release twice; only the second press carries the double-click flag.
inline Events doubleClick(int x, int y) {
    return {click(x, y), press({x, y}, true), release(x, y)};
}

inline TEvent command(ushort c) {
    TEvent e;
    e.what = evCommand;
    e.message.command = c;
    e.message.infoPtr = nullptr;
    return e;
}
inline TEvent broadcast(ushort command, void* info = nullptr) {
    TEvent e;
    e.what = evBroadcast;
    e.message.command = command;
    e.message.infoPtr = info;
    return e;
}

// Puts the events at the end of the terminal's script.
inline void script(TMemoryTerminal* term, const std::vector<TEvent>& events) {
    // Successive calls join up: play scripts the test's events first and its own F2 key second, so
    // the last picture follows them.
    for (const TEvent& e : events)
        term->push(e);
}
