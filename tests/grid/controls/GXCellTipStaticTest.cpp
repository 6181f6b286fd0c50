#include "grid/controls/GXCellTipStatic.h"

#include "grid/controls/GXStaticBitmapCellTipWnd.h"
#include "grid/controls/GXTextCellTipWnd.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/controls/CellControlsFixture.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUserConstants.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using grid_test::CCellControlsTest;

namespace {

constexpr WORD kStatic = 52513;
constexpr WORD kEdit = 52512;
constexpr UINT kTallDibId = 31301;

// A packed 24-bit DIB, 40 x 30 pixels, all black: taller and wider than a 20-pixel cell.
std::vector<BYTE> TallDib()
{
    std::vector<BYTE> dib = {
        40, 0, 0, 0,               // biSize
        40, 0, 0, 0,               // biWidth 40
        30, 0, 0, 0,               // biHeight 30, bottom-up
        1, 0,                      // biPlanes
        24, 0,                     // biBitCount
        0, 0, 0, 0,                // BI_RGB
        0, 0, 0, 0,                // biSizeImage (may be 0 for BI_RGB)
        0, 0, 0, 0, 0, 0, 0, 0,    // pixels per metre, x and y
        0, 0, 0, 0, 0, 0, 0, 0,    // biClrUsed, biClrImportant
    };
    dib.resize(dib.size() + 40 * 3 * 30, 0);    // 120-byte rows, already 4-byte aligned
    return dib;
}

// A 300 x 200 grid window on a single 1024 x 768 screen, header column 20 pixels wide, rows 30
// pixels high so that the font's height always fits.
class GXCellTipStaticTest : public CCellControlsTest
{
protected:
    void SetUp() override
    {
        AfxSetMonitorTable({CMonitorDesc{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true}});
        CCellControlsTest::SetUp();
        Place(100, 100);
        ASSERT_TRUE(m_grid.SetRowHeight(1, 5, 30));
        ASSERT_TRUE(m_grid.SetColWidth(0, 0, 20));
    }
    void TearDown() override { AfxSetMonitorTable({}); }

    void Place(int x, int y)
    {
        ASSERT_TRUE(m_grid.SetWindowPos(nullptr, x, y, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE));
    }

    void SetCell(ROWCOL nRow, ROWCOL nCol, LPCTSTR value,
                 const std::function<void(CGXStyle&)>& more = {})
    {
        CGXStyle style;
        // The standard style wraps; a tip is for text kept on one line.
        style.SetControl(kStatic).SetValue(value).SetWrapText(FALSE);
        if (more)
            more(style);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    CGXStyle Style(ROWCOL nRow, ROWCOL nCol)
    {
        CGXStyle style;
        m_grid.ComposeCellStyle(nRow, nCol, style);
        return style;
    }

    // The text's extent in the cell's font, measured here with the font made directly.
    CSize Extent(ROWCOL nRow, ROWCOL nCol, const CString& text)
    {
        const LOGFONT lf = Style(nRow, nCol).GetFont().GetLogFont();
        CFont font;
        EXPECT_TRUE(font.CreateFontIndirect(&lf));
        CClientDC dc(&m_grid);
        CFont* old = dc.SelectObject(&font);
        const CSize size = dc.GetTextExtent(text);
        dc.SelectObject(old);
        return size;
    }

    // Widens or narrows the column until the static cell's text rectangle is that wide.
    void SetTextWidth(ROWCOL nCol, int width)
    {
        const int now = Control(kStatic)->GetCellRect(1, nCol).Width();
        ASSERT_TRUE(m_grid.SetColWidth(nCol, nCol, m_grid.GetColWidth(nCol) + width - now));
        ASSERT_EQ(Control(kStatic)->GetCellRect(1, nCol).Width(), width);
    }

    int Flags(ROWCOL nRow, ROWCOL nCol)
    {
        const CGXStyle style = Style(nRow, nCol);
        return m_grid.GetCellControl(nRow, nCol)->NeedShowCellTip(nRow, nCol, style);
    }

    DWORD TipId(ROWCOL nRow, ROWCOL nCol)
    {
        const CGXStyle style = Style(nRow, nCol);
        return m_grid.GetCellControl(nRow, nCol)->GetCellTipId(nRow, nCol, style);
    }

    CRect ScreenRect(CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        return rect;
    }
};

} // namespace

// The factory's tip rows get the tip object; the text fits while its rectangle is at most one
// pixel narrower than the text (the last pixel column of a glyph is blank).
TEST_F(GXCellTipStaticTest, TextNeedsTipOnlyWhenTwoPixelsShort)
{
    ASSERT_NE(dynamic_cast<CGXCellTipStatic*>(Control(kStatic)->GetCellTip()), nullptr);
    SetCell(1, 1, "Tip text");
    const int extent = Extent(1, 1, "Tip text").cx;
    ASSERT_GT(extent, 10);
    struct Case
    {
        const char* name;
        int width;
        int flags;
    };
    const Case cases[] = {
        {"Wider", extent + 5, 0},
        {"Exact", extent, 0},
        {"OnePixelShort", extent - 1, 0},
        {"TwoPixelsShort", extent - 2, CGXCellTipStatic::kWider},
        {"FarShort", extent / 2, CGXCellTipStatic::kWider},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTextWidth(1, c.width);
        EXPECT_EQ(Flags(1, 1), c.flags);
        EXPECT_EQ(TipId(1, 1), CGXCellTipStatic::kTextTip);
    }
}

// Wrapped text uses the cell's height, turned text runs off any tip: neither gets one, however
// narrow the cell. The plain row proves the cell really is too narrow.
TEST_F(GXCellTipStaticTest, WrappingOrRotatedTextNeverNeedsTip)
{
    struct Case
    {
        const char* name;
        std::function<void(CGXStyle&)> style;
        int flags;
    };
    const Case cases[] = {
        {"Plain", {}, CGXCellTipStatic::kWider},
        {"Wrapping", [](CGXStyle& s) { s.SetWrapText(TRUE); }, 0},
        {"Rotated", [](CGXStyle& s) { s.SetFont(CGXFont().SetOrientation(900)); }, 0},
    };
    ROWCOL row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCell(row, 1, "A text far too long for the cell", c.style);
        EXPECT_EQ(Flags(row, 1), c.flags);
        ++row;
    }
}

// A cell reaching past the grid window's right edge: its right-aligned text fits the cell but
// not the window, so the tip shows it whole.
TEST_F(GXCellTipStaticTest, CellHalfScrolledOutNeedsTip)
{
    ASSERT_TRUE(m_grid.SetColWidth(1, 1, 240));
    ASSERT_TRUE(m_grid.SetColWidth(2, 2, 100));    // 260 .. 360 in a 300-pixel window
    SetCell(1, 2, "abc", [](CGXStyle& s) { s.SetHorizontalAlignment(DT_RIGHT); });
    EXPECT_EQ(Flags(1, 2), CGXCellTipStatic::kOutOfGridX);
    // The same text left-aligned lies inside the window.
    SetCell(2, 2, "abc", [](CGXStyle& s) { s.SetHorizontalAlignment(DT_LEFT); });
    EXPECT_EQ(Flags(2, 2), 0);
}

// "#BMP" text in a static cell is a picture: tip id 2, flags from the picture's size. Plain
// text takes id 1, and so does "#BMP" text in an edit cell, whose editor shows it as text.
TEST_F(GXCellTipStaticTest, BitmapTextInStaticCellIsPictureTip)
{
    static const std::vector<BYTE> dib = TallDib();
    ASSERT_TRUE(AfxRegisterBitmapResource(MAKEINTRESOURCE(kTallDibId), dib.data(),
                                          static_cast<DWORD>(dib.size())));
    ASSERT_TRUE(m_grid.SetRowHeight(1, 1, 20));
    ASSERT_TRUE(m_grid.SetColWidth(1, 1, 100));
    SetCell(1, 1, "#BMP(31301)");
    EXPECT_EQ(TipId(1, 1), CGXCellTipStatic::kPictureTip);
    EXPECT_EQ(Flags(1, 1), CGXCellTipStatic::kHigher);
    ASSERT_TRUE(m_grid.SetColWidth(1, 1, 30));
    EXPECT_EQ(Flags(1, 1), CGXCellTipStatic::kWider | CGXCellTipStatic::kHigher);
    ASSERT_TRUE(m_grid.SetRowHeight(1, 1, 60));
    ASSERT_TRUE(m_grid.SetColWidth(1, 1, 100));
    EXPECT_EQ(Flags(1, 1), 0);

    SetCell(2, 1, "#BMP(31399)");
    EXPECT_EQ(TipId(2, 1), CGXCellTipStatic::kPictureTip);
    EXPECT_EQ(Flags(2, 1), 0);    // no such picture: nothing to show
    SetCell(3, 1, "plain");
    EXPECT_EQ(TipId(3, 1), CGXCellTipStatic::kTextTip);

    SetCell(4, 1, "#BMP(31301)", [](CGXStyle& s) { s.SetControl(kEdit); });
    EXPECT_EQ(TipId(4, 1), CGXCellTipStatic::kTextTip);
    // Measured as text: the name is narrower than the column, so no tip, though the picture
    // it names would not fit.
    ASSERT_TRUE(m_grid.SetRowHeight(4, 4, 20));
    EXPECT_EQ(Flags(4, 1), 0);
}

// The text tip starts at the cell's corner and reaches past the clipped text; at the screen's
// right edge it moves left until it ends there.
TEST_F(GXCellTipStaticTest, TextTipPlacedOverCellAndKeptOnScreen)
{
    const CString text = "A long text that needs a tip reaching beyond the edge of the screen";
    SetCell(1, 1, text);
    ASSERT_TRUE(m_grid.SetColWidth(1, 1, 250));
    const CSize extent = Extent(1, 1, text);
    ASSERT_GT(extent.cx, 320);    // the tip passes x = 1024 unless it moves

    CGXTextCellTipWnd tip(&m_grid);
    ASSERT_TRUE(tip.CreateTipWnd());
    struct Case
    {
        const char* name;
        int gridX;
        bool atEdge;
    };
    const Case cases[] = {{"InsideScreen", 100, false}, {"AtRightEdge", 700, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.gridX, 100);
        CRect cell = m_grid.CalcCellRectNoSpan(1, 1);
        m_grid.ClientToScreen(&cell);
        CRect textRect = Control(kStatic)->GetCellRect(1, 1);
        m_grid.ClientToScreen(&textRect);
        ASSERT_EQ(Flags(1, 1), CGXCellTipStatic::kWider);

        Control(kStatic)->InitializeCellTip(1, 1, Style(1, 1), &tip);
        const CRect placed = ScreenRect(tip);
        EXPECT_FALSE(tip.IsWindowVisible());
        CString shown;
        tip.GetWindowText(shown);
        EXPECT_EQ(shown, text);
        EXPECT_EQ(placed.top, cell.top);
        EXPECT_EQ(placed.Height(), cell.Height());
        // From the cell's left edge to six pixels past the text.
        EXPECT_EQ(placed.Width(), textRect.left + extent.cx + 6 - cell.left);
        if (c.atEdge) {
            EXPECT_EQ(placed.right, 1024);
            EXPECT_LT(placed.left, cell.left);
        } else {
            EXPECT_EQ(placed.left, cell.left);
            // The text lies exactly over the cell's own.
            EXPECT_EQ(tip.m_rectText.left, textRect.left - cell.left);
        }
        EXPECT_EQ(tip.m_rectText.top, textRect.top - cell.top);
    }
}

// The picture tip takes the pool's block and is at least one pixel larger than the picture.
TEST_F(GXCellTipStaticTest, PictureTipHoldsWholePicture)
{
    static const std::vector<BYTE> dib = TallDib();
    ASSERT_TRUE(AfxRegisterBitmapResource(MAKEINTRESOURCE(kTallDibId), dib.data(),
                                          static_cast<DWORD>(dib.size())));
    ASSERT_TRUE(m_grid.SetRowHeight(1, 1, 20));
    ASSERT_TRUE(m_grid.SetColWidth(1, 1, 30));
    SetCell(1, 1, "#BMP(31301)");
    CGXStaticBitmapCellTipWnd tip(&m_grid);
    ASSERT_TRUE(tip.CreateTipWnd());
    Control(kStatic)->InitializeCellTip(1, 1, Style(1, 1), &tip);
    EXPECT_NE(tip.m_hDIB, nullptr);
    const CRect placed = ScreenRect(tip);
    CRect cell = m_grid.CalcCellRectNoSpan(1, 1);
    m_grid.ClientToScreen(&cell);
    EXPECT_EQ(placed.TopLeft(), cell.TopLeft());
    EXPECT_EQ(placed.Size(), CSize(41, 31));
    EXPECT_EQ(tip.m_rectPicture, CRect(0, 0, 40, 30));
}
