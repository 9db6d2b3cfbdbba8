// The attributes every view draws with, kept in one table as the classic framework keeps one
// palette, and the classic monochrome table for terminals without colours. An attribute is one
// byte: background in the high nibble, foreground in the low; in the monochrome table 0x07 is
// normal video, 0x70 reverse and a bright foreground bold.
#pragma once

#include "tv/ttypes.h"

// Two attributes as moveCStr takes them: the ~hot~ letters' in the high byte, the rest's in
// the low byte.
constexpr ushort hotColors(uchar hot, uchar rest) { return ushort(hot << 8 | rest); }

struct TPalette {
    // The desktop's pattern
    uchar background;

    // The menu bar, the menu boxes and the status line.
    struct Menu {
        uchar normal, hot, disabled, selected, selectedHot, selectedDisabled;

        // An item's colours; a disabled item has no hot letter.
        constexpr ushort item(bool enabled, bool isSelected) const {
            if (!enabled)
                return isSelected ? hotColors(selectedDisabled, selectedDisabled)
                                  : hotColors(disabled, disabled);
            return isSelected ? hotColors(selectedHot, selected) : hotColors(hot, normal);
        }
    } menu;

    struct Frame {
        uchar passive, active, closeIcon, interior;
    } frame;

    uchar staticText;

    struct Label {
        // lit: while the linked control has the focus
        uchar normal, lit, hot;
    } label;

    struct Button {
        // shadow: the cells beside and under the face that draw the button's shadow
        uchar normal, isDefault, focused, disabled, hot, shadow;
    } button;

    struct InputLine {
        uchar text, selection, arrows;
    } inputLine;

    // Check boxes and radio buttons
    struct Cluster {
        uchar normal, focused, hot, disabled;

        // An item's colours; a disabled cluster shows no hot letter.
        constexpr ushort item(bool enabled, bool isFocused) const {
            if (!enabled)
                return hotColors(disabled, disabled);
            return hotColors(hot, isFocused ? focused : normal);
        }
    } cluster;

    struct ListViewer {
        // focused: the focused item of the focused list; selected: the current item otherwise
        uchar normal, focused, selected, divider;
    } listViewer;

    // Track, arrows and thumb
    uchar scrollBar;

    struct Memo {
        uchar text, selection;
    } memo;

    // Where colours cannot set the focused control apart: no shadows, and markers beside
    // buttons, focused labels and focused cluster items.
    bool showMarkers;
};

namespace palette {
// Cells no view has drawn, and a plain TView.
constexpr uchar screen = 0x07;
// A cell under a shadow keeps its character and takes this.
constexpr uchar shadow = 0x08;

extern const TPalette colour;
extern const TPalette monochrome;
// The table for the installed terminal: the monochrome one where it shows no colours.
const TPalette& current();
} // namespace palette
