/*
 * Works out how an item of a list looks in its cell and which item a key or a drag asks for. The
 * targets are plain sums, mostly made through listStep, so they can lie outside the list and the
 * caller has to clamp them. Items run down the columns, which makes a step sideways as long as a
 * column.
 */
#include "tv/listrow.h"

#include "tv/ctrltoarrow.h"
#include "tv/events.h"
#include "tv/palette.h"

#include <algorithm>
#include <climits>

namespace {
constexpr const char* emptyText = "<empty>";
// Where colours cannot show it: the focused item of the focused list, and the current one.
constexpr char focusMarkers[] = "\xAF\xAE", currentMarkers[] = "\x1A\x1B";
} // namespace

// Steps that may pass the ends of the list are taken in a wider type.
int listStep(int from, long long by) {
    return int(std::clamp<long long>(from + by, INT_MIN, INT_MAX));
}

void drawListItem(TDrawBuffer& b, int x, int width, ListItemLook look, const char* text,
                  bool firstOfEmpty) {
    const auto& p = palette::current();
    uchar color = p.listViewer.normal;
    const char* markers = nullptr;
    if (look == ListItemLook::focused) {
        color = p.listViewer.focused;
        markers = focusMarkers;
    } else if (look == ListItemLook::selected) {
        color = p.listViewer.selected;
        markers = currentMarkers;
    }
    b.moveChar(x, ' ', color, width);
    if (text != nullptr)
        b.moveBuf(x + 1, text, color, width - 2);
    else if (firstOfEmpty)
        b.moveStr(x + 1, emptyText, p.listViewer.normal);
    // Below a width of 2 the second marker would land left of x.
    if (markers != nullptr && p.showMarkers && width >= 2) {
        b.putChar(x, markers[0]);
        b.putChar(x + width - 2, markers[1]);
    }
}

// With 5 rows, 2 columns and topItem 20, page is 10: End gives 29 and Right adds 5. A single
// column refuses Left and Right. target is untouched when the answer is false.
bool listKeyTarget(ushort keyCode, int focused, int topItem, int range, int rows, int cols,
                   int& target) {
    const long long page = (long long)rows * cols;
    switch (ctrlToArrow(keyCode)) {
    case kbUp: target = listStep(focused, -1); break;
    case kbDown: target = listStep(focused, 1); break;
    case kbRight:
        if (cols == 1)
            return false;
        target = listStep(focused, rows);
        break;
    case kbLeft:
        if (cols == 1)
            return false;
        target = listStep(focused, -rows);
        break;
    case kbPgDn: target = listStep(focused, page); break;
    case kbPgUp: target = listStep(focused, -page); break;
    case kbHome: target = topItem; break;
    case kbEnd: target = listStep(topItem, page - 1); break;
    case kbCtrlPgDn: target = listStep(range, -1); break;
    case kbCtrlPgUp: target = 0; break;
    default: return false;
    }
    return true;
}

// The sideways edges are tested first, so a mouse past a corner moves by a column; a single column
// looks only at the edges above and below.
bool listDragTarget(TPoint mouse, TPoint size, int cols, int focused, int& target) {
    if (mouse.x < 0 && cols > 1)
        target = listStep(focused, -size.y);
    else if (mouse.x >= size.x && cols > 1)
        target = listStep(focused, size.y);
    else if (mouse.y < 0)
        target = listStep(focused, -1);
    else if (mouse.y >= size.y)
        target = listStep(focused, 1);
    else
        return false;
    return true;
}
