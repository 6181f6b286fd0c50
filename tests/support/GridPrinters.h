#pragma once

#include "grid/engine/GXRange.h"
#include "platform/ui/gdi/Point.h"

#include <ostream>

// How the grid tests' case tables print cell ranges and points (gtest would print their
// bytes): "cells (1,2)-(3,4)", "rows 2-5", "cols 1-1", "table", "(125,210)".
inline void PrintTo(const CGXRange& r, std::ostream* os)
{
    if (!r.IsValid())
        *os << "invalid ";
    if (r.IsRows())
        *os << "rows " << r.top << '-' << r.bottom;
    else if (r.IsCols())
        *os << "cols " << r.left << '-' << r.right;
    else if (r.IsTable())
        *os << "table";
    else
        *os << "cells (" << r.top << ',' << r.left << ")-(" << r.bottom << ',' << r.right << ')';
}

inline void PrintTo(const CPoint& p, std::ostream* os)
{
    *os << '(' << p.x << ',' << p.y << ')';
}
