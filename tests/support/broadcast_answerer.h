// A view of no size that answers one broadcast, so that its sender sees it taken, and notes
// what each one carried: it shows what reaches a control's owner.
#pragma once

#include "tv/views.h"

#include <vector>

class BroadcastAnswerer : public TView {
public:
    explicit BroadcastAnswerer(ushort command) : TView(TRect(0, 0, 0, 0)), command(command) {
        eventMask |= evBroadcast;
    }
    void handleEvent(TEvent& e) override {
        if (e.what == evBroadcast && e.message.command == command) {
            heard.push_back(e.message.infoPtr);
            clearEvent(e);
        }
    }
    // What the last one carried; null when none came.
    void* lastHeard() const { return heard.empty() ? nullptr : heard.back(); }

    const ushort command;
    std::vector<void*> heard;
};
