// Scripted input for tests that run a whole application's event loop: keys, mouse steps
// and snapshots (a broadcast nobody answers, on which a test application looks at the screen).
#pragma once

#include "support/headless.h"

#include <vector>

constexpr ushort cmSnapshot = 1000;

struct TStep {
    ushort what;
    ushort keyCode;
    TPoint where;
};

inline TStep key(ushort keyCode) { return {evKeyDown, keyCode, {}}; }
inline TStep letter(char c) { return {evKeyDown, uchar(c), {}}; }
inline TStep press(int x, int y) { return {evMouseDown, 0, {x, y}}; }
inline TStep release(int x, int y) { return {evMouseUp, 0, {x, y}}; }
inline TStep drag(int x, int y) { return {evMouseMove, 0, {x, y}}; }
inline TStep shot() { return {evBroadcast, 0, {}}; }

inline void script(TMemoryTerminal* term, const std::vector<TStep>& steps) {
    for (const TStep& s : steps) {
        TEvent e;
        e.what = s.what;
        if (s.what == evKeyDown) {
            e.keyDown.keyCode = s.keyCode;
        } else if (s.what == evBroadcast) {
            e.message.command = cmSnapshot;
        } else {
            e.mouse.where = s.where;
            e.mouse.buttons = s.what == evMouseUp ? 0 : mbLeftButton;
        }
        term->push(e);
    }
}

// Runs the steps through the program's event loop. A last snapshot lets whatever the
// last step posted arrive, and shows the screen after it.
template <class App> void play(HeadlessApp<App>& h, const std::vector<TStep>& steps) {
    script(h.term, steps);
    script(h.term, {shot()});
    while (h.term->pending() > 0) {
        TEvent e;
        h.app->getEvent(e);
        h.app->handleEvent(e);
    }
}
