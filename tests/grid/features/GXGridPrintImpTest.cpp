/*
 * Runs the grid's printing code against a printer DC and checks the page breaks, the cells drawn
 * on each page, the preview's start page, and header and footer text. Beginning a print job fills
 * m_awPageFirstCol and m_awPageFirstRow and sets the page count; printing a page then picks its
 * cells from those arrays. Each array ends with an entry one past the last printed column or row,
 * so n entries describe n - 1 pages. Later tests use a grid that gains rows while it prints, and
 * expand header tokens after the header code has supplied their values.
 */
#include "grid/features/GXGridPrintImp.h"

#include "grid/engine/GXFont.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/Time.h"
#include "platform/ui/framework/Document.h"
#include "tests/grid/features/PrintGridFixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <vector>

using grid_features_test::CPrintGridFixture;

namespace {

// Copies into a vector so that a whole array can be compared in one EXPECT_EQ and shown when it
// differs.
std::vector<DWORD> Starts(const CDWordArray& array)
{
    std::vector<DWORD> starts;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        starts.push_back(array[i]);
    return starts;
}

using GridPrint = CPrintGridFixture;

// Three column pages (2-4, 5-9, 10-12) times six row pages of up to 38 rows make 18. The closing
// entries 13 and 201 are one past the last column and row, and the last row page holds only
// 191-200.
TEST_F(GridPrint, TheTableMakesEighteenPagesWithTheirCount)
{
    Begin();
    EXPECT_EQ(m_info->GetMaxPage(), 18u);
    EXPECT_EQ(m_info->m_strPageDesc, "Page %u / 18\nPages %u-%u\n");
    // Column 1 repeats on every page; the user break ends the first column page early.
    EXPECT_EQ(Starts(m_grid->m_awPageFirstCol), (std::vector<DWORD>{2, 5, 10, 13}));
    EXPECT_EQ(Starts(m_grid->m_awPageFirstRow),
              (std::vector<DWORD>{1, 39, 77, 115, 153, 191, 201}));
    // The grid is back on screen afterwards.
    EXPECT_FALSE(m_grid->IsPrinting());
}

// Page order 0 walks the column pages first: page 4 has index 3 = 1 * 3 + 0, so it is the second
// row page and the first column page. Order 1 walks the six row pages first: page 7 has index 6 =
// 1 * 6 + 0, so it is the second column page and the first row page.
TEST_F(GridPrint, EachPagePrintsItsCellsWithTheFrozenColumn)
{
    struct Case
    {
        const char* name;
        int pageOrder;
        UINT page;
        ROWCOL top, bottom, left, right;
    };
    const Case cases[] = {
        {"AcrossThenDownPage3", 0, 3, 1, 38, 10, 12},
        {"AcrossThenDownPage4", 0, 4, 39, 76, 2, 4},
        {"DownThenAcrossPage2", 1, 2, 39, 76, 2, 4},
        {"DownThenAcrossPage7", 1, 7, 1, 38, 5, 9},
        {"LastPage", 0, 18, 191, 200, 10, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid->GetParamProperties()->SetPageOrder(c.pageOrder);
        Begin();
        EXPECT_EQ(Page(c.page), Cells(c.top, c.bottom, Cols(c.left, c.right, {1})));
    }
}

// The flag is read after each page has printed, since printing the page is what decides whether
// another follows.
TEST_F(GridPrint, OnlyTheLastPageEndsTheJob)
{
    Begin();
    for (UINT page = 1; page <= 18; ++page) {
        Page(page);
        EXPECT_EQ(m_info->m_bContinuePrinting, page != 18) << "page " << page;
    }
}

// The pages now hold columns 2-6, 7-11 and 12. That is still three column pages, so the total
// stays 18 and only the start columns show the difference.
TEST_F(GridPrint, WithoutTheBreakColumnsFillThePage)
{
    m_grid->GetParamProperties()->GetColBreakArray().RemoveAll();
    Begin();
    EXPECT_EQ(Starts(m_grid->m_awPageFirstCol), (std::vector<DWORD>{2, 7, 12, 13}));
    EXPECT_EQ(m_info->GetMaxPage(), 18u);
}

// Ten rows and four columns fit on one page. A break before column 3 and one before row 6 then
// give columns 2 and 3-4 by rows 1-5 and 6-10, which is four pages.
TEST_F(GridPrint, BreaksAloneSplitARangeThatFitsOnePage)
{
    m_grid->SetRowCount(10);
    m_grid->SetColCount(4);
    m_grid->GetParamProperties()->GetColBreakArray().RemoveAll();
    Begin();
    EXPECT_EQ(m_info->GetMaxPage(), 1u);
    EXPECT_EQ(m_info->m_strPageDesc, "Page %u / 1\nPages %u-%u\n");
    EXPECT_EQ(Page(1), Cells(1, 10, Cols(1, 4)));
    EXPECT_FALSE(m_info->m_bContinuePrinting);

    m_grid->GetParamProperties()->GetColBreakArray().Add(3);
    m_grid->GetParamProperties()->GetRowBreakArray().Add(6);
    Begin();
    EXPECT_EQ(Starts(m_grid->m_awPageFirstCol), (std::vector<DWORD>{2, 3, 5}));
    EXPECT_EQ(Starts(m_grid->m_awPageFirstRow), (std::vector<DWORD>{1, 6, 11}));
    EXPECT_EQ(m_info->GetMaxPage(), 4u);
}

// With no frozen column the page starts at the scrolled position and takes the 38 rows 50-87. The
// scroll position must be the same after the job has begun and the page has printed.
TEST_F(GridPrint, SelectionOptionWithoutSelectionPrintsTheVisiblePart)
{
    m_grid->SetFrozenCols(0);
    m_grid->SetTopRow(50);
    m_grid->SetLeftCol(3);
    Begin(PD_SELECTION);
    EXPECT_EQ(m_info->GetMaxPage(), 1u);
    EXPECT_EQ(Page(1), Cells(50, 87, Cols(3, 8)));
    EXPECT_EQ(m_grid->GetTopRow(), 50u);
    EXPECT_EQ(m_grid->GetLeftCol(), 3u);
}

// Rows 10-60 split after 38 rows into 10-47 and 48-60. Frozen column 1 is still printed beside the
// selection although it lies outside it.
TEST_F(GridPrint, SelectionPrintsTheFirstSelectedRange)
{
    m_grid->GetParam()->m_SelRects.AddTail(new CGXRange(10, 3, 60, 4));
    Begin(PD_SELECTION);
    EXPECT_EQ(Starts(m_grid->m_awPageFirstCol), (std::vector<DWORD>{3, 5}));
    EXPECT_EQ(Starts(m_grid->m_awPageFirstRow), (std::vector<DWORD>{10, 48, 61}));
    EXPECT_EQ(Page(2), Cells(48, 60, Cols(3, 4, {1})));
}

// Row 80 is on the third row page and column 6 on the second column page. Across then down that is
// 2 * 3 + 1 + 1 = 8, down then across 1 * 6 + 2 + 1 = 9.
TEST_F(GridPrint, PreviewStartsOnThePageOfTheTopLeftCell)
{
    m_grid->SetTopRow(80);
    m_grid->SetLeftCol(6);
    struct Case
    {
        int pageOrder;
        UINT page;
    };
    // Row page 3 (77-114), column page 2 (5-9).
    for (const Case& c : {Case{0, 3 * 2 + 1 + 1}, Case{1, 6 * 1 + 2 + 1}}) {
        m_grid->GetParamProperties()->SetPageOrder(c.pageOrder);
        m_info = std::make_unique<CPrintInfo>();
        m_info->m_bPreview = TRUE;
        m_grid->OnGridBeginPrinting(&m_dc, m_info.get());
        EXPECT_EQ(m_info->m_nCurPage, c.page) << "page order " << c.pageOrder;
    }
}

// Page 1 prints without a paint request and must cause no redraw. Page 2 gets one, which must lead
// to exactly one redraw and leave the flag cleared, so that it isn't repeated after a later page.
TEST_F(GridPrint, PaintPutOffWhilePrintingFollowsThePage)
{
    Begin();
    m_grid->m_redraws = 0;
    Page(1);
    EXPECT_EQ(m_grid->m_redraws, 0);
    m_grid->m_paintWhilePrinting = true;
    Page(2);
    EXPECT_EQ(m_grid->m_redraws, 1);
    EXPECT_FALSE(m_grid->m_bRepaintAfterPrint);
}

TEST_F(GridPrint, EndDropsThePrintSpanPools)
{
    Begin();
    CGXGridParam* param = m_grid->GetParam();
    EXPECT_NE(param->m_pPrintFloatSpanPool, nullptr);
    EXPECT_NE(param->m_pPrintFloatDelayedPool, nullptr);
    m_grid->OnGridEndPrinting(&m_dc, m_info.get());
    EXPECT_EQ(param->m_pPrintFloatSpanPool, nullptr);
    EXPECT_EQ(param->m_pPrintFloatDelayedPool, nullptr);
}

// A grid that loads its rows when asked: it has 50 until printing probes it, then 120.
class CGrowingGrid : public grid_features_test::CDrawnCellsGrid
{
public:
    void ProbeGridDimension(ROWCOL nRow, ROWCOL nCol) override
    {
        m_probes.push_back({nRow, nCol});
        // Growing is switched on only after the first page count, so a test can see the count
        // change in the middle of a job.
        if (m_grow)
            SetRowCount(120);
    }
    BOOL m_grow = FALSE;
    std::vector<std::pair<ROWCOL, ROWCOL>> m_probes;
};

class GridPrintProbe : public testing::Test
{
protected:
    void SetUp() override
    {
        InitGridLibrary();
        m_grid = std::make_unique<CGrowingGrid>();
        ASSERT_TRUE(m_grid->Initialize());
        m_grid->GetParam()->EnableUndo(FALSE);
        m_grid->SetRowCount(50);
        m_grid->SetColCount(2);
        m_grid->SetDefaultRowHeight(20);
        m_hdc = CreateDC(kPrinterDriverName, kPdfPrinterName, m_dir.File("p.pdf").c_str(),
                         nullptr);
        ASSERT_NE(m_hdc, nullptr);
        m_dc.Attach(m_hdc);
        m_dc.m_bPrinting = TRUE;
    }
    // The handle is detached before DeleteDC so that m_dc's destructor doesn't delete it a second
    // time. The grid goes before the library it was created under is shut down.
    void TearDown() override
    {
        m_dc.Detach();
        DeleteDC(m_hdc);
        CDC::DeleteTempMap();
        m_grid.reset();
        TerminateGridLibrary();
    }
    CTestPrinters m_printers;
    CTempDir m_dir;
    std::unique_ptr<CGrowingGrid> m_grid;
    HDC m_hdc = nullptr;
    CDC m_dc;
};

// Setting 0 doesn't probe when printing, and setting 2 probes for printing but not for preview;
// setting 1 is tried with preview only. Just the first recorded probe is compared, so further
// probes don't disturb the result.
TEST_F(GridPrintProbe, DimensionSettingDecidesTheProbeBeforeCounting)
{
    constexpr ROWCOL kAll = static_cast<ROWCOL>(-2);
    struct Case
    {
        int setting;
        BOOL preview;
        bool probed;
    };
    for (const Case& c : {Case{0, FALSE, false}, Case{1, TRUE, true}, Case{2, FALSE, true},
                          Case{2, TRUE, false}}) {
        m_grid->m_probes.clear();
        m_grid->m_nProbeDimensionOnPrint = c.setting;
        CPrintInfo info;
        info.m_bPreview = c.preview;
        m_grid->OnGridBeginPrinting(&m_dc, &info);
        const bool probed = !m_grid->m_probes.empty() && m_grid->m_probes[0].first == kAll &&
                            m_grid->m_probes[0].second == kAll;
        EXPECT_EQ(probed, c.probed) << "setting " << c.setting << " preview " << c.preview;
    }
}

// Fifty rows at 37 a page need two pages, so page 2 would have been the last. With 120 rows the
// pages start at 1, 38, 75 and 112, and printing page 2 must raise the maximum to 4 and keep the
// job going.
TEST_F(GridPrintProbe, LastPageFollowsRowsLoadedWhilePrinting)
{
    CPrintInfo info;
    m_grid->OnGridBeginPrinting(&m_dc, &info);
    // The column headers repeat on every page: 37 rows a page.
    ASSERT_EQ(info.GetMaxPage(), 2u);
    m_grid->m_grow = TRUE;
    ASSERT_GT(StartDoc(m_hdc, nullptr), 0);
    ASSERT_GT(StartPage(m_hdc), 0);
    info.m_nCurPage = 2;
    m_grid->PrepareDC(&m_dc, &info);
    info.m_rectDraw.SetRect(0, 0, m_dc.GetDeviceCaps(HORZRES), m_dc.GetDeviceCaps(VERTRES));
    // The rectangle is set in device pixels and converted with the mapping that PrepareDC has just
    // set up, so this has to come after that call.
    m_dc.DPtoLP(&info.m_rectDraw);
    m_grid->OnGridPrint(&m_dc, &info);
    AbortDoc(m_hdc);
    EXPECT_EQ(info.GetMaxPage(), 4u);
    EXPECT_TRUE(info.m_bContinuePrinting);
    EXPECT_EQ(Starts(m_grid->m_awPageFirstRow), (std::vector<DWORD>{1, 38, 75, 112, 121}));
}

// --- header and footer

class GridPrintTokens : public CPrintGridFixture
{
protected:
    CString Expand(LPCTSTR text, UINT page = 3, UINT maxPage = 18, int firstPage = -1,
                   CDocument* document = nullptr)
    {
        CGXProperties* properties = m_grid->GetParamProperties();
        properties->SetFirstPage(firstPage);
        CPrintInfo info;
        info.SetMaxPage(maxPage);
        info.m_nCurPage = page;
        m_grid->PrepareDC(&m_dc, &info);
        info.m_rectDraw.SetRect(96, 144, 720, 912);
        // PrintHeaderFooter hands the page numbers, document title and sheet name to the
        // properties. ExpandTokens reads them from there, so it gives this page's values only
        // after this call.
        m_grid->m_pPrintImp->PrintHeaderFooter(properties, &m_dc, &info, document,
                                               m_grid->GetParam());
        return properties->ExpandTokens(text);
    }
};

TEST_F(GridPrintTokens, TokensExpandToTheirValues)
{
    CDocument document;
    document.SetTitle("Office.log");
    m_grid->GetParam()->m_sSheetName = "Summary";
    struct Case
    {
        const char* text;
        int firstPage;
        CDocument* document;
        const char* expected;
    };
    // With a first page number of 10, the third page is 10 + 3 - 1 = 12, while -1 keeps the plain
    // page number. Unknown tokens and a lone $ stay as written, and a missing document gives an
    // empty name.
    const Case cases[] = {
        {"Page $p/$N", -1, nullptr, "Page 3/18"},
        {"$P", 10, nullptr, "12"},
        {"$X and $", -1, nullptr, "$X and $"},
        {"[$F]", -1, &document, "[Office.log]"},
        {"[$F]", -1, nullptr, "[]"},
        {"$R: $r", -1, nullptr, "Summary: Summary"},
        {"{$N}", -1, nullptr, "{18}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Expand(c.text, 3, 18, c.firstPage, c.document), c.expected) << c.text;
    }
}

TEST_F(GridPrintTokens, DateTokenFormatsTheCurrentTime)
{
    struct Case
    {
        const char* text;
        const char* format;
        const char* after;
    };
    for (const Case& c : {Case{"$D{%Y}", "%Y", ""}, Case{"$D", "%c", ""},
                          Case{"$d{%H:%M}!", "%H:%M", "!"}}) {
        // The clock may tick between the two calls, so the expanded text may match the time taken
        // before it or the one taken after.
        const CString before = CTime::GetCurrentTime().Format(c.format, TimeZone::PC) + c.after;
        const CString text = Expand(c.text);
        const CString later = CTime::GetCurrentTime().Format(c.format, TimeZone::PC) + c.after;
        EXPECT_TRUE(text == before || text == later) << c.text << " gave " << text.GetString();
        EXPECT_FALSE(text.IsEmpty());
    }
    // More than 255 bytes of date text prints nothing.
    EXPECT_EQ(Expand("[$D{%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y"
                     "%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y}]"),
              "[]");
}

// A printed page's date is the PC's own, whatever zone the program converts logger times in:
// it once showed the loggers' fixed zone (UTC-5), hours away from the PC's clock. CTest runs
// this test again under TZ=Pacific/Kiritimati (UTC+14), far from UTC-5.
TEST_F(GridPrintTokens, DateTokenIsInThePcsZone)
{
    const time_t now = ::time(nullptr);
    struct tm pc;
    ASSERT_NE(::localtime_r(&now, &pc), nullptr);
    char offset[8] = {};
    ASSERT_GT(std::strftime(offset, sizeof offset, "%z", &pc), 0u);
    // Both settings of the program's zone must give the same offset, the one the C library reports
    // for the PC. The check inside doesn't end the test on failure, so the reset after the loop
    // still runs.
    for (const TimeZone zone : {TimeZone::Fixed, TimeZone::PC}) {
        SCOPED_TRACE(zone == TimeZone::Fixed ? "switch on the fixed zone" : "switch on the PC");
        SelectTimeZone(zone);
        EXPECT_EQ(Expand("$D{%z}"), CString(offset));
    }
    SelectTimeZone(TimeZone::Fixed);
}

// Column 1 has two filled cells and column 3 one, so the height is two lines. Once column 3 has
// rows 1, 3 and 4 filled it is three lines, not four: the empty row 2 adds nothing.
TEST_F(GridPrintTokens, HeaderHeightIsTheTallestColumn)
{
    CGXData header;
    header.SetRowCount(10);
    header.SetColCount(3);
    header.SetCellValue(1, 1, "a");
    header.SetCellValue(2, 1, "b");
    header.SetCellValue(1, 3, "c");
    m_grid->PrepareDC(&m_dc, nullptr);
    CGXStylesMap* styles = m_grid->GetParam()->GetStylesMap();
    CGXStyle* standard = nullptr;
    ASSERT_TRUE(styles->FindBaseStyle(styles->m_wStyleStandard, standard));
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&standard->GetFont().GetLogFont()));
    CFont* old = m_dc.SelectObject(&font);
    const int x = m_dc.GetTextExtent(CString("X")).cy;
    // The font is deselected before it goes out of scope, and the height calculation then starts
    // from the DC's earlier font.
    m_dc.SelectObject(old);
    ASSERT_GT(x, 0);
    EXPECT_EQ(m_grid->GetParamProperties()->CalcHeaderFooterHeight(&m_dc, &header, styles),
              2 * x);
    header.SetCellValue(3, 3, "d");
    header.SetCellValue(4, 3, "e");
    EXPECT_EQ(m_grid->GetParamProperties()->CalcHeaderFooterHeight(&m_dc, &header, styles),
              3 * x);
}

} // namespace
