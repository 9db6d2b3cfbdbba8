// TBackground and TDeskTop: the area between the menu bar and the status line.
#pragma once

#include "tv/group.h"

class TBackground : public TView {
public:
    TBackground(const TRect& bounds, char aPattern);
    void draw() override;

    char pattern;
};

class TDeskTop : public TGroup {
public:
    explicit TDeskTop(const TRect& bounds);
    void handleEvent(TEvent& event) override;
    static TBackground* initBackground(TRect r);

    TBackground* background = nullptr;
    static const char defaultBkgrnd = '\xB0';
};
