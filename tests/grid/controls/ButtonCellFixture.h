#pragma once

#include "grid/engine/GXControl.h"
#include "platform/core/Clock.h"
#include "platform/ui/framework/DC.h"
#include "platform/win32/SysColors.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace grid_test {

// Button colours no two of which are alike, and none black, so that each pixel names what drew
// it: the face, a line of the edge, a caption or a glyph (the glyphs are black). Put back
// afterwards.
class CButtonScheme
{
public:
    static constexpr COLORREF kFace = RGB(10, 20, 30);
    static constexpr COLORREF kLight = RGB(40, 50, 60);         // raised outer top-left
    static constexpr COLORREF kDarkShadow = RGB(70, 80, 90);    // raised outer bottom-right
    static constexpr COLORREF kHighlight = RGB(100, 110, 120);  // raised inner top-left
    static constexpr COLORREF kShadow = RGB(130, 140, 150);     // raised inner bottom-right
    static constexpr COLORREF kText = RGB(160, 170, 180);
    static constexpr COLORREF kGrayText = RGB(190, 200, 210);

    CButtonScheme()
    {
        const INT which[] = {COLOR_BTNFACE,   COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT,
                             COLOR_BTNSHADOW, COLOR_BTNTEXT, COLOR_GRAYTEXT};
        const COLORREF scheme[] = {kFace, kLight, kDarkShadow, kHighlight, kShadow, kText,
                                   kGrayText};
        EXPECT_TRUE(SetSysColorsTable(7, which, scheme));
    }
    ~CButtonScheme() { ResetSysColors(); }
    CButtonScheme(const CButtonScheme&) = delete;
    CButtonScheme& operator=(const CButtonScheme&) = delete;
};

// A composite cell control of one child, as the hot-spot and spin cells will be: the child
// sits at the right of the cell's rectangle, 13 pixels wide and as high as the cell, and
// every click it reports is noted with the tick count of the moment.
class CButtonCellControl : public CGXControl
{
public:
    static constexpr int kButtonWidth = 13;

    explicit CButtonCellControl(CGXGridCore* pGrid) : CGXControl(pGrid) {}
    // Takes ownership of the child.
    void Own(CGXChild* pChild)
    {
        m_pChild = pChild;
        AddChild(pChild);
    }
    BOOL IsActive() override { return m_bActive; }
    void OnInitChildren(ROWCOL, ROWCOL, const CRect& rect) override
    {
        m_pChild->SetRect(CRect(rect.right - kButtonWidth, rect.top, rect.right, rect.bottom));
    }
    void OnClickedButton(CGXChild* pChild) override
    {
        EXPECT_EQ(pChild, m_pChild);
        m_clicks.push_back(GetTickCount());
    }

    CGXChild* m_pChild = nullptr;
    BOOL m_bActive = TRUE;
    std::vector<DWORD> m_clicks;    // tick counts
};

// A grid of 5 x 3 cells on a hidden 400 x 300 window whose control of cell (1, 1) owns the one
// child the test gives; the points inside and beside the child are worked out from the cell.
class ButtonCellTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        m_grid.MoveWindow(0, 0, 400, 300, FALSE);
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(3));
        m_control.m_nRow = 1;
        m_control.m_nCol = 1;
        m_cell = m_control.GetCellRect(1, 1);
    }

    // The child, laid out in the cell; points in it and in the cell beside it.
    template <class Child>
    Child* Give()
    {
        auto* child = new Child(&m_control);
        m_control.Own(child);
        m_control.OnInitChildren(1, 1, m_cell);
        const CRect r = child->GetRect();
        m_inside = r.CenterPoint();
        m_beside = CPoint(m_cell.left + 2, r.CenterPoint().y);
        return child;
    }

    CButtonScheme m_scheme;    // before the library, which caches the colours
    CGridLibraryScope m_library;
    CGridTestHost m_grid;
    CButtonCellControl m_control{&m_grid};
    CRect m_cell;
    CPoint m_inside;
    CPoint m_beside;
};

// The pixels of one colour in the DC's rectangle, as (x, y) pairs.
inline std::set<std::pair<int, int>> PixelsOf(CDC& dc, const CRect& rect, COLORREF colour)
{
    std::set<std::pair<int, int>> found;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (dc.GetPixel(x, y) == colour)
                found.insert({x, y});
    return found;
}

// One-pixel rows (y, first x, last x) as the pixels they cover, moved by (dx, dy).
struct PixelRow
{
    int y, x0, x1;
};
inline void PrintTo(const PixelRow& row, std::ostream* os)
{
    *os << "{ y " << row.y << ", x " << row.x0 << '-' << row.x1 << " }";
}
inline std::set<std::pair<int, int>> PixelsIn(const std::vector<PixelRow>& rows, int dx = 0,
                                              int dy = 0)
{
    std::set<std::pair<int, int>> pixels;
    for (const PixelRow& row : rows)
        for (int x = row.x0; x <= row.x1; ++x)
            pixels.insert({x + dx, row.y + dy});
    return pixels;
}

} // namespace grid_test
