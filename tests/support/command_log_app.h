// An application that notes every command reaching it, so that a test sees what its views
// posted. Derived applications give their own parts through TProgInit, as any program does.
#pragma once

#include "tv/program.h"

#include <vector>

struct PostedCommand {
    ushort command;
    void* infoPtr;
};

class CommandLogApp : public TApplication {
public:
    CommandLogApp()
        : TProgInit(&TApplication::initStatusLine, &TApplication::initMenuBar,
                    &TApplication::initDeskTop) {}

    void handleEvent(TEvent& event) override {
        if (event.what == evCommand)
            posted.push_back({event.message.command, event.message.infoPtr});
        TApplication::handleEvent(event);
    }

    // The commands alone, in the order they came.
    std::vector<ushort> commands() const {
        std::vector<ushort> c;
        for (const PostedCommand& p : posted)
            c.push_back(p.command);
        return c;
    }

    std::vector<PostedCommand> posted;
};
