/*
 * Does rectangle arithmetic in place, returning the rectangle so that calls can be chained, and
 * ends objects in two steps.
 */
#include "tv/objects.h"

#include <algorithm>

TRect& TRect::move(int dx, int dy) {
    a.x += dx;
    a.y += dy;
    b.x += dx;
    b.y += dy;
    return *this;
}

TRect& TRect::grow(int dx, int dy) {
    a.x -= dx;
    a.y -= dy;
    b.x += dx;
    b.y += dy;
    return *this;
}

// Rectangles that do not meet leave a at or past b, which isEmpty() reports.
TRect& TRect::intersect(const TRect& r) {
    a.x = std::max(a.x, r.a.x);
    a.y = std::max(a.y, r.a.y);
    b.x = std::min(b.x, r.b.x);
    b.y = std::min(b.y, r.b.y);
    return *this;
}

TRect& TRect::Union(const TRect& r) {
    a.x = std::min(a.x, r.a.x);
    a.y = std::min(a.y, r.a.y);
    b.x = std::max(b.x, r.b.x);
    b.y = std::max(b.y, r.b.y);
    return *this;
}

Boolean TRect::contains(const TPoint& p) const {
    return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y;
}

Boolean TRect::isEmpty() const { return a.x >= b.x || a.y >= b.y; }

void TObject::destroy(TObject* o) {
    if (o != nullptr) {
        // Runs while the object is still whole, so overrides in derived classes are reached.
        o->shutDown();
        delete o;
    }
}
