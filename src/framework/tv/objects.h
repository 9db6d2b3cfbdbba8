// Geometry and the root of the object hierarchy.
#pragma once

#include "tv/ttypes.h"

struct TPoint {
    int x = 0;
    int y = 0;

    TPoint& operator+=(const TPoint& p) {
        x += p.x;
        y += p.y;
        return *this;
    }
    TPoint& operator-=(const TPoint& p) {
        x -= p.x;
        y -= p.y;
        return *this;
    }
    friend TPoint operator+(TPoint a, const TPoint& b) { return a += b; }
    friend TPoint operator-(TPoint a, const TPoint& b) { return a -= b; }
    friend bool operator==(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const TPoint& a, const TPoint& b) { return !(a == b); }
};

// A rectangle; b is exclusive, as the framework uses it.
class TRect {
public:
    TPoint a, b;

    TRect() = default;
    TRect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
    TRect(TPoint p1, TPoint p2) : a(p1), b(p2) {}

    TRect& move(int dx, int dy);
    TRect& grow(int dx, int dy);
    TRect& intersect(const TRect& r);
    TRect& Union(const TRect& r);
    Boolean contains(const TPoint& p) const;
    Boolean isEmpty() const;

    friend bool operator==(const TRect& r1, const TRect& r2) {
        return r1.a == r2.a && r1.b == r2.b;
    }
    friend bool operator!=(const TRect& r1, const TRect& r2) { return !(r1 == r2); }
};

class TObject {
public:
    virtual ~TObject() = default;
    // Shuts the object down, then deletes it; null is ignored.
    static void destroy(TObject* o);
    virtual void shutDown() {}
};
