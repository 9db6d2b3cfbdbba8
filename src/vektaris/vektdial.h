// The episode chooser's list box.
#pragma once

#include "tv/listviewer.h"

class TMyListBox : public TListBox {
public:
    TMyListBox(const TRect& bounds, ushort num, TScrollBar* bar);
    ~TMyListBox() override = default;

    // A double click announces the item to the owner instead of tracking the mouse.
    void handleEvent(TEvent& event) override;
    // Items are titles inside records: a title that fills its field ends with the field.
    void getText(char* dest, short item, short maxLen) override;
};
