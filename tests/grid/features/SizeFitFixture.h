#pragma once

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXStatic.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXGridFeatures.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/support/GridTestHost.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/gdi/WinGdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace grid_test {

// The grid library started with the real static and header cells and the grid features, as
// the program starts it; afterwards the registrations are back to what the feature tests'
// environment made.
class CSizeFitLibraryScope
{
public:
    CSizeFitLibraryScope()
    {
        GXRegisterCellControls();
        GXRegisterGridFeatures();
        InitGridLibrary();
    }
    ~CSizeFitLibraryScope()
    {
        TerminateGridLibrary();
        GXResetFactoryRegistrations();
        GXRegisterGridFeatures();
    }
    CSizeFitLibraryScope(const CSizeFitLibraryScope&) = delete;
    CSizeFitLibraryScope& operator=(const CSizeFitLibraryScope&) = delete;

private:
    CAppDataScope m_appData;
};

// The test host with a covered range B2:B3 on request (covered cells are a later feature: the
// span query stands in), and the transaction calls counted.
class CSizeFitGrid : public CGridTestHost
{
public:
    CGXRange* GetCellSpanRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range) override
    {
        if (m_bCoverB2B3 && nCol == 2 && (nRow == 2 || nRow == 3)) {
            range.SetCellRange(2, 2, 3, 2);
            return &range;
        }
        return CGXGridCore::GetCellSpanRange(nRow, nCol, range);
    }
    BOOL SetRowHeight(ROWCOL nFromRow, ROWCOL nToRow, int nHeight, int* anHeightArray = nullptr,
                      UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo) override
    {
        const BOOL done =
            CGXGridCore::SetRowHeight(nFromRow, nToRow, nHeight, anHeightArray, flags, ctCmd);
        if (m_onSetRowHeight)
            m_onSetRowHeight(nFromRow);
        return done;
    }
    void BeginTrans(LPCTSTR pszDescription) override
    {
        ++m_nBegin;
        CGXGridCore::BeginTrans(pszDescription);
    }
    void CommitTrans() override
    {
        ++m_nCommit;
        CGXGridCore::CommitTrans();
    }
    void Rollback() override
    {
        ++m_nRollback;
        CGXGridCore::Rollback();
    }

    void ResetCounts() { m_nBegin = m_nCommit = m_nRollback = 0; }

    BOOL m_bCoverB2B3 = FALSE;
    std::function<void(ROWCOL)> m_onSetRowHeight;
    int m_nBegin = 0;
    int m_nCommit = 0;
    int m_nRollback = 0;
};

// A 6 x 4 grid whose cells are static text cells (the standard style's control is the
// static's; headers keep the header cell), with helpers that measure as the grid's DC does.
class CSizeFitTest : public testing::Test
{
public:
    static constexpr WORD kStaticId = 52513;

    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        m_grid.MoveWindow(0, 0, 400, 100);    // room for every fitted width but the capped
        ASSERT_TRUE(m_grid.SetRowCount(6));
        ASSERT_TRUE(m_grid.SetColCount(4));
        ASSERT_TRUE(m_grid.ChangeStandardStyle(CGXStyle().SetControl(kStaticId)));
        m_grid.ResetCounts();
    }

    void SetCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
    {
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    // The metrics of the cell's font in the grid's DC.
    TEXTMETRIC Metrics(ROWCOL nRow, ROWCOL nCol)
    {
        TEXTMETRIC tm{};
        Measure(nRow, nCol, [&](CDC& dc) { dc.GetTextMetrics(&tm); });
        return tm;
    }
    int LineHeight(ROWCOL nRow, ROWCOL nCol)
    {
        const TEXTMETRIC tm = Metrics(nRow, nCol);
        return tm.tmHeight + tm.tmExternalLeading;
    }
    int TextWidth(ROWCOL nRow, ROWCOL nCol, const char* text)
    {
        int cx = 0;
        Measure(nRow, nCol, [&](CDC& dc) { cx = dc.GetTextExtent(CString(text)).cx; });
        return cx;
    }
    // A content height with the cell's borders (the grid's rule).
    int WithBorders(ROWCOL nRow, ROWCOL nCol, int cy)
    {
        return m_grid.AddBorders(CSize(0, cy), CGXStyle(m_grid.GetComposedStyle(nRow, nCol))).cy;
    }
    // A content width with the static cell's margins and the cell's borders.
    int WidthWithBorders(ROWCOL nRow, ROWCOL nCol, int cx)
    {
        return m_grid
            .AddBorders(CSize(cx + 2 * CGXStatic::TextMargin() + 1, 0),
                        CGXStyle(m_grid.GetComposedStyle(nRow, nCol)))
            .cx;
    }
    // The width a column of static cells gets for its widest text: at least what its empty
    // cells need, the font's widest character.
    int FittedWidth(ROWCOL nCol, int textWidth)
    {
        return std::max(WidthWithBorders(1, nCol, Metrics(1, nCol).tmMaxCharWidth),
                        WidthWithBorders(1, nCol, textWidth));
    }
    // The height a row of empty cells needs: one line and a pixel, with borders.
    int EmptyHeight(ROWCOL nRow) { return WithBorders(nRow, 1, LineHeight(nRow, 1) + 1); }
    CRect GridRect()
    {
        CRect rect;
        m_grid.GetGridRect(&rect);
        return rect;
    }
    int GridHeight() { return GridRect().Height(); }

    CSizeFitLibraryScope m_library;
    CSizeFitGrid m_grid;

private:
    template <class F>
    void Measure(ROWCOL nRow, ROWCOL nCol, F measure)
    {
        const CGXStyle style(m_grid.GetComposedStyle(nRow, nCol));
        CClientDC dc(&m_grid);
        m_grid.PrepareDC(&dc);
        CFont* old = m_grid.LoadFont(&dc, style, m_grid.GetStandardStyle());
        measure(dc);
        if (old != nullptr)
            dc.SelectObject(old);
    }
};

} // namespace grid_test
