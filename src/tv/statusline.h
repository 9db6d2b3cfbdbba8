// The status line: key bindings and their labels on the bottom line.
#pragma once

#include "tv/views.h"

class TStatusItem {
public:
    TStatusItem(const char* aText, ushort key, ushort cmd, TStatusItem* aNext = nullptr);
    ~TStatusItem();

    TStatusItem* next;
    char* text;   // null for a key binding without a label
    ushort keyCode;
    ushort command;
};

class TStatusDef {
public:
    TStatusDef(ushort aMin, ushort aMax, TStatusItem* someItems = nullptr,
               TStatusDef* aNext = nullptr);
    ~TStatusDef();

    TStatusDef* next;
    ushort min, max;
    TStatusItem* items;
};

TStatusDef& operator+(TStatusDef& s1, TStatusItem& s2);
TStatusDef& operator+(TStatusDef& s1, TStatusDef& s2);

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
};
