// TScrollBar: a value between two limits, shown as a thumb in a track between two arrows.
#pragma once

#include "tv/views.h"

// Parts of a scroll bar under the mouse
constexpr int sbLeftArrow = 0, sbRightArrow = 1, sbPageLeft = 2, sbPageRight = 3, sbUpArrow = 4,
              sbDownArrow = 5, sbPageUp = 6, sbPageDown = 7, sbIndicator = 8;

class TScrollBar : public TView {
public:
    // One column wide: vertical; otherwise horizontal.
    explicit TScrollBar(const TRect& bounds);

    void draw() override;
    void handleEvent(TEvent& event) override;

    // Limits the value to aMin .. aMax (aMax below aMin counts as aMin); a new value
    // tells the owner with cmScrollBarChanged.
    void setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
    void setValue(int aValue);
    void setRange(int aMin, int aMax);
    void setStep(int aPgStep, int aArStep);
    // A notch of the wheel in the bar's direction moves the value by three arrow steps;
    // false for any other event. The list or memo that owns the bar passes its notches here.
    Boolean wheel(TEvent& event);

    int value = 0;
    int minVal = 0;
    int maxVal = 0;
    int pgStep = 1;
    int arStep = 1;

private:
    Boolean vertical() const { return size.x == 1; }
    // The length of the bar along its direction, arrows included.
    int barLength() const;
    // Where the thumb stands, 1 .. barLength() - 2.
    int thumbPos() const;
    int partAt(TPoint local) const;
    // What a press on an arrow or the track adds to the value.
    int scrollStep(int part) const;
    void trackThumb(TEvent& event);
};

// The bars of a list or memo; either may be null. They show while the view they scroll is
// active and visible, and hide otherwise.
void showScrollBars(const TView& scrolled, TScrollBar* hBar, TScrollBar* vBar);
// A wheel notch over the scrolled view goes to the bar of its direction.
void wheelScrollBars(TEvent& event, TScrollBar* hBar, TScrollBar* vBar);
