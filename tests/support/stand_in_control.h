// A selectable view that stands in for a control: it takes the focus, an editing one takes
// every typed character as an input line does, and it notes each broadcast that reaches it.
#pragma once

#include "tv/views.h"

#include <utility>
#include <vector>

class StandInControl : public TView {
public:
    explicit StandInControl(const TRect& r, bool editing = false) : TView(r), editing(editing) {
        options |= ofSelectable;
        eventMask |= evBroadcast;
    }
    void handleEvent(TEvent& e) override {
        TView::handleEvent(e);
        if (e.what == evBroadcast)
            broadcasts.emplace_back(e.message.command, e.message.infoPtr);
        if (editing && e.what == evKeyDown && e.keyDown.charScan.charCode != 0)
            clearEvent(e);
    }

    // What each broadcast of the command carried, in the order they came.
    std::vector<void*> heard(ushort command) const {
        std::vector<void*> infos;
        for (const auto& [c, info] : broadcasts)
            if (c == command)
                infos.push_back(info);
        return infos;
    }
    // What the last broadcast of the command carried; null when none came.
    void* lastHeard(ushort command) const {
        const std::vector<void*> infos = heard(command);
        return infos.empty() ? nullptr : infos.back();
    }

    bool editing;
    std::vector<std::pair<ushort, void*>> broadcasts;
};
