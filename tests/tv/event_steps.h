// Scripted input for tests that run a whole application's event loop: the events of
// support/events.h and snapshots (a broadcast nobody answers, on which a test application
// looks at the screen).
#pragma once

#include "support/events.h"
#include "support/headless.h"

#include <vector>

constexpr ushort cmSnapshot = 1000;

using TStep = TEvent;

inline TStep shot() { return broadcast(cmSnapshot); }

// Runs the steps through the program's event loop. A last snapshot lets whatever the
// last step posted arrive, and shows the screen after it.
template <class App> void play(HeadlessApp<App>& h, const std::vector<TEvent>& steps) {
    script(h.term, steps);
    script(h.term, {shot()});
    h.runScript();
}
