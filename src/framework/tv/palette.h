// The attributes every view draws with, kept in one table as the classic framework keeps one
// palette. An attribute is one byte: background in the high nibble, foreground in the low.
#pragma once

#include "tv/ttypes.h"

// Two attributes as moveCStr takes them: the ~hot~ letters' in the high byte, the rest's in
// the low byte.
constexpr ushort hotColors(uchar hot, uchar rest) { return ushort(hot << 8 | rest); }

namespace palette {
// Cells no view has drawn, and a plain TView.
constexpr uchar screen = 0x07;
// A cell under a shadow keeps its character and takes this.
constexpr uchar shadow = 0x08;
// The desktop's pattern
constexpr uchar background = 0x71;

// The menu bar, the menu boxes and the status line.
namespace menu {
constexpr uchar normal = 0x70, hot = 0x74, disabled = 0x78;
constexpr uchar selected = 0x20, selectedHot = 0x24, selectedDisabled = 0x28;

// An item's colours; a disabled item has no hot letter.
constexpr ushort item(bool enabled, bool isSelected) {
    if (!enabled)
        return isSelected ? hotColors(selectedDisabled, selectedDisabled)
                          : hotColors(disabled, disabled);
    return isSelected ? hotColors(selectedHot, selected) : hotColors(hot, normal);
}
} // namespace menu

namespace frame {
constexpr uchar passive = 0x70, active = 0x7F, closeIcon = 0x7A, interior = 0x70;
}

constexpr uchar staticText = 0x70;

namespace label {
// lit: while the linked control has the focus
constexpr uchar normal = 0x70, lit = 0x7F, hot = 0x7E;
} // namespace label

namespace button {
// shadow: the cells beside and under the face that draw the button's shadow
constexpr uchar normal = 0x20, isDefault = 0x2B, focused = 0x2F, disabled = 0x78, hot = 0x2E,
                shadow = 0x70;
} // namespace button

namespace inputLine {
constexpr uchar text = 0x1F, selection = 0x2F, arrows = 0x1A;
}

// Check boxes and radio buttons
namespace cluster {
constexpr uchar normal = 0x30, focused = 0x3F, hot = 0x3E, disabled = 0x38;

// An item's colours; a disabled cluster shows no hot letter.
constexpr ushort item(bool enabled, bool isFocused) {
    if (!enabled)
        return hotColors(disabled, disabled);
    return hotColors(hot, isFocused ? focused : normal);
}
} // namespace cluster

namespace listViewer {
// focused: the focused item of the focused list; selected: the current item otherwise
constexpr uchar normal = 0x30, focused = 0x2F, selected = 0x3E, divider = 0x31;
} // namespace listViewer

// Track, arrows and thumb
constexpr uchar scrollBar = 0x13;

namespace memo {
constexpr uchar text = 0x30, selection = 0x2F;
}
} // namespace palette
