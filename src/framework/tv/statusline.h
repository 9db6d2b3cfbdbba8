// The status line: key bindings and their labels on the bottom line.
#pragma once

#include "tv/views.h"

class TStatusItem {
public:
    TStatusItem(const char* aText, ushort key, ushort cmd, TStatusItem* aNext = nullptr);
    ~TStatusItem();
    TStatusItem(const TStatusItem&) = delete;
    TStatusItem& operator=(const TStatusItem&) = delete;

    TStatusItem* next;
    char* text; // a copy; null for a key binding without a label
    ushort keyCode;
    ushort command;
};

// The items shown while the help context lies in min..max; it owns its items.
class TStatusDef {
public:
    TStatusDef(ushort aMin, ushort aMax, TStatusItem* someItems = nullptr,
               TStatusDef* aNext = nullptr);
    ~TStatusDef();
    TStatusDef(const TStatusDef&) = delete;
    TStatusDef& operator=(const TStatusDef&) = delete;

    TStatusDef* next;
    ushort min, max;
    TStatusItem* items;
};

TStatusDef& operator+(TStatusDef& s1, TStatusItem& s2);
TStatusDef& operator+(TStatusDef& s1, TStatusDef& s2);

// Owns its chain of definitions.
class TStatusLine : public TView {
public:
    TStatusLine(const TRect& bounds, TStatusDef& aDefs);
    ~TStatusLine() override;

    void draw() override;
    void handleEvent(TEvent& event) override;
    // Picks the definition that covers the focused view's help context.
    void update();

    TStatusItem* items;
    TStatusDef* defs;

private:
    void findItems();
    // Follows a mouse press until the button goes up; posts the command it ends on.
    void trackPress(TEvent& event);
    TStatusItem* itemMouseIsIn(TPoint mouse);

    TStatusItem* pressed = nullptr;
};
