// The episode chooser's list box.
#pragma once

#include "tv/listviewer.h"

class TMyListBox : public TListBox {
public:
    TMyListBox(const TRect& bounds, ushort num, TScrollBar* bar);
    ~TMyListBox() override = default;

    // A double click announces the item to the owner instead of tracking the mouse.
    void handleEvent(TEvent& event) override;
};
