// TListViewer: rows of items in one or more columns with a focused item; TListBox: a list
// viewer over a collection of strings.
#pragma once

#include "tv/views.h"

class TScrollBar;
class TCollection;

class TListViewer : public TView {
public:
    TListViewer(const TRect& bounds, ushort aNumCols, TScrollBar* aHScrollBar,
                TScrollBar* aVScrollBar);

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;
    void changeBounds(const TRect& bounds) override;
    void shutDown() override;

    // Copies at most maxLen characters of the item and a NUL: dest holds maxLen + 1.
    virtual void getText(char* dest, short item, short maxLen);
    virtual Boolean isSelected(short item);
    // Tells the owner with cmListItemSelected.
    virtual void selectItem(short item);
    // Focuses the item, kept within 0 .. range - 1, and scrolls it into view.
    virtual void focusItem(short item);
    void focusItemNum(short item);
    void setRange(short aRange);

    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;
    short numCols;
    short topItem = 0;
    short focused = 0;
    short range = 0;

private:
    Boolean activeAndSelected() const;
    int colWidth() const { return size.x / numCols + 1; }
    // Puts the view's cursor on the focused item while it is in view.
    void placeCursor();
    short itemAt(TPoint local) const;
    void trackMouse(TEvent& event);
    void handleKey(TEvent& event);
};

// The list is the caller's: the list box reads it and never frees it.
class TListBox : public TListViewer {
public:
    TListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar);

    void getText(char* dest, short item, short maxLen) override;
    void newList(TCollection* aList);

    // The data record: the list and the focused index.
    struct TransferRecord {
        TCollection* items;
        short selection;
    };
    ushort dataSize() override;
    void getData(void* rec) override;
    // Takes the list and focuses the index, kept within the list; an empty list keeps the
    // index as it came, for getData to hand back.
    void setData(void* rec) override;

    TCollection* items = nullptr;
};
