// TFrame: the border of a window, with its title and close icon.
#pragma once

#include "tv/views.h"

class TFrame : public TView {
public:
    explicit TFrame(const TRect& bounds);
    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TFrame(StreamableInit);
    const char* streamableName() const override { return name; }
};
