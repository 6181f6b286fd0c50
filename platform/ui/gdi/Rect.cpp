/*
 * Does the arithmetic behind rectangle operations: the free functions check their pointers and
 * work on plain RECTs, and CRect's set operations hand their operands on to them. A null pointer
 * gives FALSE, except in IsRectEmpty, which answers TRUE for it. The set operations share one test
 * for emptiness and write their target only after the sources have been read, so the target may
 * also be a source.
 */
#include "platform/ui/gdi/Rect.h"

#include <algorithm>

namespace {

bool Empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
{
    if (lprc == nullptr)
        return FALSE;
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT lprc)
{
    return SetRect(lprc, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc)
{
    if (lprcDst == nullptr || lprcSrc == nullptr)
        return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* lprc)
{
    return lprc == nullptr || Empty(*lprc);
}

BOOL PtInRect(const RECT* lprc, POINT pt)
{
    return lprc != nullptr && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top &&
           pt.y < lprc->bottom;
}

// Compares coordinates, not areas: two empty rectangles at different places are unequal.
BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top &&
           a->right == b->right && a->bottom == b->bottom;
}

BOOL OffsetRect(LPRECT lprc, int dx, int dy)
{
    if (lprc == nullptr)
        return FALSE;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

// Each side moves, so the width grows by twice dx. A large negative value can cross the edges:
// {0,0,10,10} by -6 becomes {6,6,4,4}, which counts as empty.
BOOL InflateRect(LPRECT lprc, int dx, int dy)
{
    if (lprc == nullptr)
        return FALSE;
    lprc->left -= dx;
    lprc->right += dx;
    lprc->top -= dy;
    lprc->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (dst == nullptr || a == nullptr || b == nullptr)
        return FALSE;
    // {0,0,10,10} and {5,5,20,20} give {5,5,10,10}. Neighbours that only share an edge give zero
    // width, hence no intersection.
    const RECT r{std::max(a->left, b->left), std::max(a->top, b->top),
                 std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
    if (Empty(r)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (dst == nullptr || a == nullptr || b == nullptr)
        return FALSE;
    // An empty operand adds nothing, wherever it lies.
    if (Empty(*a) && Empty(*b)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    // Taking the bounds of both would stretch the result: {0,0,10,10} with the empty {50,50,50,60}
    // would become {0,0,50,60}.
    if (Empty(*a)) {
        *dst = *b;
        return TRUE;
    }
    if (Empty(*b)) {
        *dst = *a;
        return TRUE;
    }
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (dst == nullptr || a == nullptr || b == nullptr)
        return FALSE;
    if (Empty(*a)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    RECT r = *a;
    RECT overlap;
    // Only a cut that spans a whole side of the source shrinks it; anything else leaves it.
    if (IntersectRect(&overlap, a, b)) {
        // With a = {0,0,10,10} and b = {5,0,20,10} the overlap {5,0,10,10} has full height and
        // touches the right edge, so the result is {0,0,5,10}. A strip through the middle touches
        // neither edge and leaves a whole, since one rectangle cannot hold two pieces.
        const bool fullWidth = overlap.left == a->left && overlap.right == a->right;
        const bool fullHeight = overlap.top == a->top && overlap.bottom == a->bottom;
        if (fullWidth && fullHeight) {
            *dst = RECT{0, 0, 0, 0};
            return FALSE;
        }
        if (fullWidth) {
            if (overlap.top == a->top)
                r.top = overlap.bottom;
            else if (overlap.bottom == a->bottom)
                r.bottom = overlap.top;
        } else if (fullHeight) {
            if (overlap.left == a->left)
                r.left = overlap.right;
            else if (overlap.right == a->right)
                r.right = overlap.left;
        }
    }
    *dst = r;
    return TRUE;
}

void CRect::NormalizeRect() noexcept
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

// Unlike the free function, this needs non-null operands, as they are copied before any check. The
// :: is required because the member hides the free function of the same name.
BOOL CRect::IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept
{
    const RECT a = *lpRect1;
    const RECT b = *lpRect2;
    return ::IntersectRect(this, &a, &b);
}

BOOL CRect::UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept
{
    const RECT a = *lpRect1;
    const RECT b = *lpRect2;
    return ::UnionRect(this, &a, &b);
}

BOOL CRect::SubtractRect(LPCRECT lpRectSrc1, LPCRECT lpRectSrc2) noexcept
{
    const RECT a = *lpRectSrc1;
    const RECT b = *lpRectSrc2;
    return ::SubtractRect(this, &a, &b);
}
