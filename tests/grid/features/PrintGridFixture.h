#pragma once

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/gdi/WinPrint.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "tests/support/GridTestControl.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

namespace grid_features_test {

// The table printed: 200 rows of 20 and 12 columns of 100 pixels, column 1 frozen, cells
// "R<r>C<c>", no row or column headers on paper, no centring, default margins, a user break
// before column 5, a header of "$D" on the left and "Page $P/$N" on the right.
inline void FillPrintTable(CGXGridCore& grid)
{
    CGXGridParam* param = grid.GetParam();
    param->EnableUndo(FALSE);
    grid.SetRowCount(200);
    grid.SetColCount(12);
    grid.SetDefaultRowHeight(20);
    grid.SetDefaultColWidth(100);
    grid.SetFrozenCols(1);
    for (ROWCOL r = 1; r <= 200; ++r)
        for (ROWCOL c = 1; c <= 12; ++c)
            grid.SetValueRowCol(r, c,
                                ("R" + std::to_string(r) + "C" + std::to_string(c)).c_str());
    CGXProperties* properties = grid.GetParamProperties();
    properties->SetPrintRowHeaders(FALSE);
    properties->SetPrintColHeaders(FALSE);
    properties->SetCenterHorizontal(FALSE);
    properties->SetCenterVertical(FALSE);
    properties->GetColBreakArray().Add(5);
    properties->GetDataHeader().SetCellValue(1, 1, "$D");
    properties->GetDataHeader().SetCellValue(1, 3, "Page $P/$N");
}

// A grid that notes the cells it draws.
class CDrawnCellsGrid : public CGridTestHost
{
public:
    int DrawCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CRect& rect,
                 const CGXStyle& style) override
    {
        if (nRow > 0 && nCol > 0 && rect.Width() > 0 && rect.Height() > 0)
            m_drawn.insert({nRow, nCol});
        if (m_paintWhilePrinting) {
            // The window asks for a paint while the page prints.
            m_paintWhilePrinting = false;
            CClientDC dc(this);
            OnGridDraw(&dc);
        }
        return CGridTestHost::DrawCell(pDC, nRow, nCol, rect, style);
    }
    void Redraw(UINT flags, BOOL bCreateHint) override
    {
        ++m_redraws;
        CGridTestHost::Redraw(flags, bCreateHint);
    }
    std::set<std::pair<ROWCOL, ROWCOL>> m_drawn;
    bool m_paintWhilePrinting = false;
    int m_redraws = 0;
};

// The table on a grid that notes what it draws. The printer is the PDF writer at 300 dpi,
// Letter: a print rectangle of 624 x 768 pixels.
class CPrintGridFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        InitGridLibrary();
        m_grid = std::make_unique<CDrawnCellsGrid>();
        ASSERT_TRUE(m_grid->Initialize());
        CGridTestControl::RegisterOn(*m_grid);
        ASSERT_NE(m_grid->m_pPrintImp, nullptr);
        FillPrintTable(*m_grid);

        m_hdc = CreateDC(kPrinterDriverName, kPdfPrinterName, m_dir.File("t.pdf").c_str(),
                         nullptr);
        ASSERT_NE(m_hdc, nullptr);
        ASSERT_GT(StartDoc(m_hdc, nullptr), 0);
        m_dc.Attach(m_hdc);
        m_dc.m_bPrinting = TRUE;
    }
    void TearDown() override
    {
        if (m_hdc != nullptr) {
            m_dc.Detach();
            AbortDoc(m_hdc);
            DeleteDC(m_hdc);
        }
        CDC::DeleteTempMap();
        m_grid.reset();
        TerminateGridLibrary();
    }

    // A new job (the print dialog's flags given) and its page count step.
    void Begin(DWORD flags = PD_ALLPAGES)
    {
        m_info = std::make_unique<CPrintInfo>();
        m_info->m_pPD->m_pd.Flags = flags;
        m_grid->OnGridBeginPrinting(&m_dc, m_info.get());
    }
    // One page as the framework's print loop prints it; the cells it drew.
    std::set<std::pair<ROWCOL, ROWCOL>> Page(UINT nPage)
    {
        m_info->m_nCurPage = nPage;
        EXPECT_GT(StartPage(m_hdc), 0);
        m_grid->PrepareDC(&m_dc, m_info.get());
        m_info->m_rectDraw.SetRect(0, 0, m_dc.GetDeviceCaps(HORZRES), m_dc.GetDeviceCaps(VERTRES));
        m_dc.DPtoLP(&m_info->m_rectDraw);
        m_grid->m_drawn.clear();
        m_grid->OnGridPrint(&m_dc, m_info.get());
        EXPECT_GT(EndPage(m_hdc), 0);
        return m_grid->m_drawn;
    }
    static std::set<std::pair<ROWCOL, ROWCOL>> Cells(ROWCOL top, ROWCOL bottom,
                                                     std::set<ROWCOL> cols)
    {
        std::set<std::pair<ROWCOL, ROWCOL>> cells;
        for (ROWCOL r = top; r <= bottom; ++r)
            for (ROWCOL c : cols)
                cells.insert({r, c});
        return cells;
    }
    static std::set<ROWCOL> Cols(ROWCOL first, ROWCOL last, std::set<ROWCOL> more = {})
    {
        for (ROWCOL c = first; c <= last; ++c)
            more.insert(c);
        return more;
    }

    CTestPrinters m_printers;
    CTempDir m_dir;
    std::unique_ptr<CDrawnCellsGrid> m_grid;
    HDC m_hdc = nullptr;
    CDC m_dc;
    std::unique_ptr<CPrintInfo> m_info;
};

} // namespace grid_features_test
