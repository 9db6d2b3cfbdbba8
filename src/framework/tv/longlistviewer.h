// TLongListViewer: a list viewer of one column whose range, focus and top item are ints, so
// that it scrolls through lists far longer than TListViewer's 16-bit counts. Only the rows in
// view are asked for their text.
#pragma once

#include "tv/views.h"

class TScrollBar;

class TLongListViewer : public TView {
public:
    TLongListViewer(const TRect& bounds, TScrollBar* aVScrollBar);

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;
    void changeBounds(const TRect& bounds) override;
    void shutDown() override;

    // Copies at most maxLen characters of the item and a NUL: dest holds maxLen + 1.
    virtual void getText(char* dest, int item, int maxLen);
    // Tells the owner with cmListItemSelected.
    virtual void selectItem(int item);
    // Focuses the item, kept within 0 .. range - 1, and scrolls it into view.
    virtual void focusItem(int item);
    void focusItemNum(int item);
    // A new count of items; the focus stays where it was when it still names one.
    void setRange(int aRange);

    TScrollBar* vScrollBar;
    int topItem = 0;
    int focused = 0;
    int range = 0;

private:
    Boolean activeAndSelected() const;
    void placeCursor();
    void keepFocusInView();
    int itemAt(TPoint local) const;
    void trackMouse(TEvent& event);
    void handleKey(TEvent& event);
};
