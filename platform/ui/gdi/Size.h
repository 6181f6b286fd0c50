#pragma once

#include "platform/ui/gdi/WinDef.h"

// The framework's extent: a SIZE with arithmetic. A plain value type.
class CSize : public SIZE
{
public:
    constexpr CSize() noexcept : SIZE{0, 0} {}
    constexpr CSize(int initCX, int initCY) noexcept : SIZE{initCX, initCY} {}
    constexpr CSize(SIZE initSize) noexcept : SIZE(initSize) {}
    constexpr explicit CSize(POINT initPt) noexcept : SIZE{initPt.x, initPt.y} {}
    // A DWORD packs cx in the low and cy in the high word, both signed.
    explicit CSize(DWORD dwSize) noexcept
        : SIZE{static_cast<SHORT>(LOWORD(dwSize)), static_cast<SHORT>(HIWORD(dwSize))} {}

    bool operator==(SIZE size) const noexcept { return cx == size.cx && cy == size.cy; }
    bool operator!=(SIZE size) const noexcept { return !(*this == size); }
    // Two of a kind compare without C++20 finding the reversed call equally good.
    bool operator==(const CSize& size) const noexcept { return cx == size.cx && cy == size.cy; }
    bool operator!=(const CSize& size) const noexcept { return !(*this == size); }
    void operator+=(SIZE size) noexcept { cx += size.cx; cy += size.cy; }
    void operator-=(SIZE size) noexcept { cx -= size.cx; cy -= size.cy; }
    void SetSize(int CX, int CY) noexcept { cx = CX; cy = CY; }
    CSize operator+(SIZE size) const noexcept { return CSize(cx + size.cx, cy + size.cy); }
    CSize operator-(SIZE size) const noexcept { return CSize(cx - size.cx, cy - size.cy); }
    CSize operator-() const noexcept { return CSize(-cx, -cy); }
};
