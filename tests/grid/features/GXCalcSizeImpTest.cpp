#include "grid/features/GXCalcSizeImp.h"

#include "grid/engine/GXGridParam.h"
#include "tests/grid/features/SizeFitFixture.h"

#include "platform/ui/framework/Edit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using grid_test::CSizeFitTest;

namespace {

// A packed 24-bit DIB of 40 x 30 black pixels: a 40-byte BITMAPINFOHEADER, no palette, then 30
// rows of 120 bytes (already on a 4-byte boundary).
std::vector<BYTE> BlackDib40x30()
{
    std::vector<BYTE> dib;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            dib.push_back(static_cast<BYTE>(v >> (8 * i)));
    };
    put32(40);                    // biSize
    put32(40);                    // biWidth
    put32(30);                    // biHeight, bottom-up
    dib.push_back(1);             // biPlanes
    dib.push_back(0);
    dib.push_back(24);            // biBitCount
    dib.push_back(0);
    for (int i = 0; i < 6; ++i)   // compression, image size, resolutions, colours used, important
        put32(0);
    dib.resize(dib.size() + 120 * 30, 0);
    return dib;
}

constexpr UINT kDibId = 31501;
constexpr const char* kDibValue = "#BMP(31501)";

// A static cell whose window is an edit control (as every edit cell's is), or that holds a
// pending edited value for one cell, as an active editor does.
class CTestStatic : public CGXStatic
{
public:
    using CGXStatic::CGXStatic;
    CWnd* GetWndPtr() const override { return m_bEditWindow ? &m_edit : nullptr; }
    void StoreValueToStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style) override
    {
        if (nRow == m_nPendingRow && nCol == m_nPendingCol)
            style.SetValue(m_sPending);
    }

    BOOL m_bEditWindow = FALSE;
    mutable CEdit m_edit;
    ROWCOL m_nPendingRow = 0;
    ROWCOL m_nPendingCol = 0;
    CString m_sPending;
};

class CalcSize : public CSizeFitTest
{
protected:
    static constexpr WORD kTestId = 52600;

    void SetUp() override
    {
        CSizeFitTest::SetUp();
        static const std::vector<BYTE> dib = BlackDib40x30();
        static const BOOL registered = AfxRegisterBitmapResource(
            MAKEINTRESOURCE(kDibId), dib.data(), static_cast<DWORD>(dib.size()));
        ASSERT_TRUE(registered);
        m_control = new CTestStatic(&m_grid);
        m_grid.RegisterControl(kTestId, m_control);
    }

    // The size the cell's control asks for, in the grid's DC with the standard font selected.
    CSize Ask(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, BOOL bVert)
    {
        CClientDC dc(&m_grid);
        m_grid.PrepareDC(&dc);
        const CGXStyle* standard = m_grid.GetStandardStyle();
        CFont* old = m_grid.LoadFont(&dc, *standard);
        const CSize size =
            m_grid.GetRegisteredControl(style.GetControl())
                ->CalcSize(&dc, nRow, nCol, style, standard, bVert);
        if (old != nullptr)
            dc.SelectObject(old);
        return size;
    }
    CGXStyle Composed(ROWCOL nRow, ROWCOL nCol)
    {
        return CGXStyle(m_grid.GetComposedStyle(nRow, nCol));
    }

    CTestStatic* m_control = nullptr;
};

TEST_F(CalcSize, BitmapReferenceTakesTheBitmapsSize)
{
    SetCell(2, 2, CGXStyle().SetValue(kDibValue));
    const CGXStyle style = Composed(2, 2);
    EXPECT_EQ(Ask(2, 2, style, TRUE).cy, WithBorders(2, 2, 30));
    EXPECT_EQ(Ask(2, 2, style, FALSE).cx, WidthWithBorders(2, 2, 40));

    // Fitting the row: the bitmap is taller than a line of text.
    ASSERT_GT(WithBorders(2, 2, 30), EmptyHeight(2));
    EXPECT_TRUE(m_grid.ResizeRowHeightsToFit(CGXRange(2, 1, 2, 4), TRUE, 0));
    EXPECT_EQ(m_grid.GetRowHeight(2), WithBorders(2, 2, 30));
}

TEST_F(CalcSize, EditWindowMeasuresTheReferenceAsText)
{
    SetCell(2, 2, CGXStyle().SetValue(kDibValue).SetControl(kTestId));
    m_control->m_bEditWindow = TRUE;
    const CGXStyle style = Composed(2, 2);
    EXPECT_EQ(Ask(2, 2, style, TRUE).cy, EmptyHeight(2));
    EXPECT_EQ(Ask(2, 2, style, FALSE).cx, WidthWithBorders(2, 2, TextWidth(2, 2, kDibValue)));
}

// Display option 2 measures what is stored, not the text the style would show.
TEST_F(CalcSize, ValueDisplayFlagMeasuresTheStoredValue)
{
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(2, 2), "ab"));
    CGXStyle style = Composed(2, 2);
    style.SetValue("a much longer text");
    EXPECT_EQ(Ask(2, 2, style, FALSE).cx,
              WidthWithBorders(2, 2, TextWidth(2, 2, "a much longer text")));
    m_grid.GetParam()->m_wDisplayOptions = kGXDisplayStoredInStatic;
    EXPECT_EQ(Ask(2, 2, style, FALSE).cx, WidthWithBorders(2, 2, TextWidth(2, 2, "ab")));
}

// An editor's value not yet stored is what the cell will show: fitting measures it.
TEST_F(CalcSize, FittingMeasuresThePendingEditValue)
{
    SetCell(3, 2, CGXStyle().SetValue("ab").SetControl(kTestId));
    m_control->m_nPendingRow = 3;
    m_control->m_nPendingCol = 2;
    m_control->m_sPending = "a pending longer text";
    EXPECT_TRUE(m_grid.ResizeColWidthsToFit(CGXRange(1, 2, 6, 2), TRUE, 0));
    EXPECT_EQ(m_grid.GetColWidth(2),
              WidthWithBorders(3, 2, TextWidth(3, 2, "a pending longer text")));
}

} // namespace
