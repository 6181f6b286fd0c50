/*
 * Adds construction, comparison and arithmetic to POINT without adding any data. The compound
 * operators go through Offset and change the point in place, while the binary ones return new
 * values. The result type tells positions from distances: a point and a size give a point, and two
 * points subtracted give a size.
 */
#pragma once

#include "platform/ui/gdi/Size.h"

// The framework's point: a POINT with offset arithmetic. A plain value type.
class CPoint : public POINT
{
public:
    constexpr CPoint() noexcept : POINT{0, 0} {}
    constexpr CPoint(int initX, int initY) noexcept : POINT{initX, initY} {}
    // Implicit, so a plain POINT can be passed where a CPoint is expected.
    constexpr CPoint(POINT initPt) noexcept : POINT(initPt) {}
    // Explicit, so a size does not become a position unnoticed.
    constexpr explicit CPoint(SIZE initSize) noexcept : POINT{initSize.cx, initSize.cy} {}
    // An lParam-style DWORD: x in the low, y in the high word, both signed.
    explicit CPoint(LPARAM dwPoint) noexcept
        : POINT{static_cast<SHORT>(LOWORD(dwPoint)), static_cast<SHORT>(HIWORD(dwPoint))} {}

    void Offset(int xOffset, int yOffset) noexcept { x += xOffset; y += yOffset; }
    void Offset(POINT point) noexcept { Offset(point.x, point.y); }
    void Offset(SIZE size) noexcept { Offset(size.cx, size.cy); }
    void SetPoint(int X, int Y) noexcept { x = X; y = Y; }

    bool operator==(POINT point) const noexcept { return x == point.x && y == point.y; }
    bool operator!=(POINT point) const noexcept { return !(*this == point); }
    // Two of a kind compare without C++20 finding the reversed call equally good.
    bool operator==(const CPoint& point) const noexcept { return x == point.x && y == point.y; }
    bool operator!=(const CPoint& point) const noexcept { return !(*this == point); }
    void operator+=(SIZE size) noexcept { Offset(size); }
    void operator-=(SIZE size) noexcept { Offset(-size.cx, -size.cy); }
    void operator+=(POINT point) noexcept { Offset(point); }
    void operator-=(POINT point) noexcept { Offset(-point.x, -point.y); }

    CPoint operator+(SIZE size) const noexcept { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const noexcept { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator-() const noexcept { return CPoint(-x, -y); }
    CPoint operator+(POINT point) const noexcept { return CPoint(x + point.x, y + point.y); }
    // The distance from point to this one: (5, 7) - (2, 3) gives the size (3, 4).
    CSize operator-(POINT point) const noexcept { return CSize(x - point.x, y - point.y); }
};

inline CPoint operator+(const CSize& size, POINT point) noexcept
{
    return CPoint(size.cx + point.x, size.cy + point.y);
}

// Unlike point minus point, this yields a position: size (10, 10) minus (3, 4) is the point (7,
// 6).
inline CPoint operator-(const CSize& size, POINT point) noexcept
{
    return CPoint(size.cx - point.x, size.cy - point.y);
}
