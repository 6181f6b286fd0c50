#include "grid/features/GXGridDropTarget.h"

#include "grid/engine/GXAbstractGridStyleDataExchangeImp.h"
#include "grid/engine/GXAbstractGridTextDataExchangeImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/features/GXGridDropTargetPlugin.h"
#include "grid/engine/GXGridView.h"
#include "platform/core/Archive.h"
#include "platform/core/StringTable.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/MDIChildWnd.h"
#include "platform/ui/framework/MDIFrameWnd.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "platform/ui/framework/WinApp.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/GridPrinters.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/grid/features/SizedGridFixture.h"
#include "tests/support/DragInput.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace grid_features_test {

// The document of the frames' grid views (the framework makes it by its run-time class).
class CDropDoc : public CDocument
{
    DECLARE_DYNCREATE(CDropDoc)
};

IMPLEMENT_DYNCREATE(CDropDoc, CDocument)

namespace {

using case_print::PrintTo;

std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + separator.size();
    }
}

std::vector<std::vector<std::string>> Fields(LPCTSTR pszText, size_t size)
{
    std::string text(pszText, size);
    std::vector<std::vector<std::string>> rows;
    for (std::string& line : Split(text, "\n")) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        rows.push_back(Split(line, "\t"));
    }
    return rows;
}

// Text exchange for these tests: lines are rows, tab-separated fields columns; a paste
// stores each field in its cell, or fails when told to.
class CFakeTextExchange : public CGXAbstractGridTextDataExchangeImp
{
public:
    BOOL CopyRangesToText(CGXGridCore*, CFile&, const CGXRangeList&) override { return FALSE; }
    CString GetCellCopyText(CGXGridCore*, ROWCOL, ROWCOL) override { return CString(); }
    BOOL PasteTextRange(CGXGridCore* pGrid, LPCTSTR pszText, size_t size,
                        const CGXRange& range) override
    {
        if (m_bFail)
            return FALSE;
        const auto rows = Fields(pszText, size);
        for (ROWCOL r = 0; r < rows.size(); ++r)
            for (ROWCOL c = 0; c < rows[r].size(); ++c)
                pGrid->SetValueRowCol(range.top + r, range.left + c, rows[r][c].c_str());
        return TRUE;
    }
    BOOL PasteTextToCell(CGXGridCore*, ROWCOL, ROWCOL, LPCTSTR, UINT, const CGXStyle*) override
    {
        return FALSE;
    }
    BOOL CalcBufferDimension(CGXGridCore*, LPCTSTR pszText, size_t size, ROWCOL& nRows,
                             ROWCOL& nCols) override
    {
        const auto rows = Fields(pszText, size);
        nRows = static_cast<ROWCOL>(rows.size());
        nCols = 0;
        for (const auto& row : rows)
            nCols = std::max(nCols, static_cast<ROWCOL>(row.size()));
        return TRUE;
    }
    BOOL m_bFail = FALSE;
};

// Style exchange for these tests. Its block: DWORD rows, DWORD columns, DWORD count, then
// that many values (archived strings) for the cells from the top-left, row by row.
class CFakeStyleExchange : public CGXAbstractGridStyleDataExchangeImp
{
public:
    BOOL CopyStylesToArchive(CGXGridCore*, CArchive&, const CGXRangeList&, BOOL) override
    {
        return FALSE;
    }
    BOOL GetClipboardStyle(CGXGridCore*, ROWCOL, ROWCOL, CGXStyle&, BOOL) override
    {
        return FALSE;
    }
    BOOL PasteStylesFromArchive(CGXGridCore* pGrid, CArchive& ar, const CGXRange& range,
                                BOOL) override
    {
        DWORD rows = 0;
        DWORD cols = 0;
        DWORD count = 0;
        ar >> rows >> cols >> count;
        for (DWORD i = 0; i < count; ++i) {
            CString value;
            ar >> value;
            pGrid->SetValueRowCol(range.top + i / cols, range.left + i % cols, value);
        }
        return TRUE;
    }
};

// Hand-made style blocks (little-endian DWORDs; a string is its length byte and its bytes).
const std::vector<BYTE> kTwoStylesDown = {
    2, 0, 0, 0,                 // rows 2
    1, 0, 0, 0,                 // columns 1
    2, 0, 0, 0,                 // two values follow
    1, 'x', 1, 'y',             // "x" (top), "y" (below it)
};
const std::vector<BYTE> kEndlessStyles = {
    0xFF, 0xFF, 0xFF, 0xFF,     // rows 4294967295
    1, 0, 0, 0,                 // columns 1
    1, 0, 0, 0, 1, 'z',         // one value: "z"
};

// The 400 x 300 grid (rows 20 and columns 50 pixels, headers included, lines left and top)
// cut to 10 rows and 5 columns, with the fake exchanges, on the virtual clock. Row r spans
// y 20r..20r+20 and column c x 50c..50c+50 in client (and screen) coordinates.
class GXGridDropTargetTest : public CSizedGridFixture
{
protected:
    void SetUp() override
    {
        CSizedGridFixture::SetUp();
        m_grid->GetParam()->EnableUndo(FALSE);
        m_grid->SetRowCount(10);
        m_grid->SetColCount(5);
        m_grid->m_pTextDataExchangeImp = &m_text;
        m_grid->m_pStyleDataExchangeImp = &m_styles;
        m_grid->Redraw();
        m_grid->UpdateWindow();
        AfxPumpPendingMessages();
        m_drag = std::make_unique<CDragInput>(m_grid->GetSafeHwnd());
    }
    void TearDown() override
    {
        m_drag.reset();
        m_target.reset();
        if (m_grid != nullptr) {
            m_grid->m_pTextDataExchangeImp = nullptr;
            m_grid->m_pStyleDataExchangeImp = nullptr;
        }
        CSizedGridFixture::TearDown();
    }

    void Register(DWORD flags)
    {
        m_target = std::make_unique<CGXGridDropTarget>();
        ASSERT_TRUE(m_target->Register(m_grid.get(), flags));
    }
    static CPoint CellCentre(ROWCOL row, ROWCOL col)
    {
        return CPoint(50 * static_cast<int>(col) + 25, 20 * static_cast<int>(row) + 10);
    }
    std::string Value(ROWCOL row, ROWCOL col)
    {
        return std::string(m_grid->GetStoredCellValue(row, col));
    }
    // Every cell that holds a value, as "r,c=value " in order.
    std::string Filled()
    {
        std::string text;
        for (ROWCOL r = 0; r <= m_grid->GetRowCount(); ++r)
            for (ROWCOL c = 0; c <= m_grid->GetColCount(); ++c)
                if (!Value(r, c).empty())
                    text += std::to_string(r) + ',' + std::to_string(c) + '=' + Value(r, c) + ' ';
        return text;
    }
    std::string Selection()
    {
        std::string text;
        const CGXRangeList& list = m_grid->GetParam()->m_SelRects;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const CGXRange* r = list.GetNext(pos);
            text += std::to_string(r->top) + ',' + std::to_string(r->left) + ':' +
                    std::to_string(r->bottom) + ',' + std::to_string(r->right) + ' ';
        }
        return text;
    }
    // Ticks of the 25 ms timer until `untilMs` after now; the times (from now) at which the
    // top row changed.
    std::vector<int> ScrollTimes(int untilMs)
    {
        std::vector<int> times;
        for (int t = 25; t <= untilMs; t += 25) {
            const ROWCOL top = m_grid->GetTopRow();
            m_clock.Advance(25);
            AfxPumpPendingMessages();
            if (m_grid->GetTopRow() != top)
                times.push_back(t);
        }
        return times;
    }

    CVirtualClock m_clock{1000};
    CClockScope m_clockScope{&m_clock};
    CFakeTextExchange m_text;
    CFakeStyleExchange m_styles;
    std::unique_ptr<CGXGridDropTarget> m_target;
    std::unique_ptr<CDragInput> m_drag;
};

// Cell (3, 2) is 100..150 x 60..80; the 2 x 2 block from it 100..200 x 60..100, less the
// grid line at its left and top: the outer focus rectangle spans 101..199 x 61..99, the inner
// one 102..198 x 62..98. A focus rectangle inverts every other pixel from its corner, so both
// top-left corners and the far corners (199, 99) and (198, 98) flip; the middle of the block
// the grid line just outside it and
// the even pixels of the outer bottom edge do not.
TEST_F(GXGridDropTargetTest, TwoByTwoTextOutlinesItsBlockAndCtrlCopies)
{
    Register(0x08 | 0x80);
    m_drag->SetText("1\t2\r\n3\t4");
    const std::vector<CPoint> flipped = {{101, 61}, {199, 99}, {102, 62}, {198, 98}};
    const std::vector<CPoint> kept = {{150, 80}, {100, 60}, {201, 101}, {150, 99}};
    std::vector<COLORREF> before;
    for (CPoint p : flipped)
        before.push_back(Pixel(p.x, p.y));
    for (CPoint p : kept)
        before.push_back(Pixel(p.x, p.y));

    EXPECT_EQ(m_drag->Enter(OnScreen(CellCentre(3, 2))), DROPEFFECT_MOVE);
    for (std::size_t i = 0; i < flipped.size(); ++i)
        EXPECT_NE(Pixel(flipped[i].x, flipped[i].y), before[i])
            << flipped[i].x << ',' << flipped[i].y;
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(Pixel(kept[i].x, kept[i].y), before[flipped.size() + i])
            << kept[i].x << ',' << kept[i].y;

    // Another point of the same cell keeps the marker as it is.
    EXPECT_EQ(m_drag->Move(OnScreen(CellCentre(3, 2) + CPoint(10, 5)), MK_CONTROL),
              DROPEFFECT_COPY);
    EXPECT_NE(Pixel(101, 61), before[0]);

    m_drag->Leave();
    for (std::size_t i = 0; i < flipped.size(); ++i)
        EXPECT_EQ(Pixel(flipped[i].x, flipped[i].y), before[i]);
    EXPECT_EQ(Filled(), "");
}

// The user drags from another window; the grid takes the keyboard, so the drop's current
// cell shows.
TEST_F(GXGridDropTargetTest, EnteringTakesTheFocus)
{
    Register(0x08);
    m_parent.SetFocus();
    ASSERT_NE(::GetFocus(), m_grid->GetSafeHwnd());
    m_drag->SetText("a");
    m_drag->Enter(OnScreen(CellCentre(3, 2)));
    EXPECT_EQ(::GetFocus(), m_grid->GetSafeHwnd());
}

TEST_F(GXGridDropTargetTest, DropPastesAtThePointerSelectsTheBlockAndMovesTheCurrentCell)
{
    Register(0x08 | 0x80);
    m_drag->SetText("1\t2\r\n3\t4");
    m_drag->Enter(OnScreen(CellCentre(1, 1)));
    m_drag->Move(OnScreen(CellCentre(3, 2)));
    EXPECT_EQ(m_drag->Drop(OnScreen(CellCentre(3, 2))), DROPEFFECT_MOVE);

    EXPECT_EQ(Filled(), "3,2=1 3,3=2 4,2=3 4,3=4 ");
    EXPECT_EQ(Selection(), "3,2:4,3 ");
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(m_grid->GetCurrentCell(row, col));
    EXPECT_EQ(row, 3u);
    EXPECT_EQ(col, 2u);
    // The drag is over: no marker, no size, no timer left.
    EXPECT_EQ(m_grid->m_nDndLastRow, CGXGridCore::kDndNoCell);
    EXPECT_EQ(m_grid->m_nDndRowExt, 0u);
    EXPECT_EQ(ScrollTimes(200), std::vector<int>{});
}

struct TargetCase
{
    const char* name;
    DWORD flags;
    const char* text;
    CPoint at;                  // client point of the drop
    const char* filled;         // cells afterwards; "" when the drop is refused
};

// A 10 x 5 grid: with 0x200 a block of n rows starts at most at row 11 - n, with 0x400 a
// block of n columns at most at column 6 - n; a longer one fits nowhere. Headers are row 0
// and column 0: without 0x01 (0x02) a block starts on row (column) 1 at the earliest.
const TargetCase kTargetCases[] = {
    {"ThreeRowsOnRowTenLandOnRowEight", 0x08 | 0x200, "a\nb\nc", {125, 210},
     "8,2=a 9,2=b 10,2=c "},
    {"ThreeColumnsOnColumnFiveLandOnThree", 0x08 | 0x400, "a\tb\tc", {275, 50},
     "2,3=a 2,4=b 2,5=c "},
    {"TwelveRowsFitNowhere", 0x08 | 0x200, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12", {125, 210},
     ""},
    {"SevenColumnsFitNowhere", 0x08 | 0x400, "1\t2\t3\t4\t5\t6\t7", {275, 50}, ""},
    {"RowHeaderLandsOnColumnOne", 0x08, "a", {25, 70}, "3,1=a "},
    {"ColumnHeaderLandsOnRowOne", 0x08, "a", {125, 10}, "1,2=a "},
    {"HeadersAllowedKeepTheHeaderCell", 0x08 | 0x01 | 0x02, "a", {25, 10}, "0,0=a "},
};

class GXGridDropTargetCells : public GXGridDropTargetTest,
                              public testing::WithParamInterface<TargetCase>
{
};

TEST_P(GXGridDropTargetCells, BlockLandsWhereItMay)
{
    const TargetCase& c = GetParam();
    Register(c.flags);
    m_drag->SetText(c.text);
    const bool lands = std::string(c.filled) != "";
    const DWORD expected = lands ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    EXPECT_EQ(m_drag->Enter(OnScreen(c.at)), expected);
    EXPECT_EQ(m_grid->m_nDndLastRow == CGXGridCore::kDndNoCell, !lands);
    EXPECT_EQ(m_drag->Drop(OnScreen(c.at)), expected);
    EXPECT_EQ(Filled(), c.filled);
}

INSTANTIATE_TEST_SUITE_P(Targets, GXGridDropTargetCells, testing::ValuesIn(kTargetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GXGridDropTargetTest, TextIsRefusedWhenOnlyStylesAreAccepted)
{
    Register(0x10 | 0x80);
    m_drag->SetText("a");
    EXPECT_EQ(m_drag->Enter(OnScreen(CellCentre(3, 2))), DROPEFFECT_NONE);
    EXPECT_EQ(m_drag->Move(OnScreen(CellCentre(4, 2))), DROPEFFECT_NONE);
    EXPECT_EQ(m_grid->m_nDndLastRow, CGXGridCore::kDndNoCell);
    EXPECT_EQ(m_drag->Drop(OnScreen(CellCentre(4, 2))), DROPEFFECT_NONE);
    EXPECT_EQ(Filled(), "");
    // The next drag starts afresh.
    m_drag->Leave();
    EXPECT_EQ(m_grid->m_dwDndPresetEffect, 0u);
}

TEST_F(GXGridDropTargetTest, StylesDropThroughTheStyleExchange)
{
    Register(0x10 | 0x08);
    m_drag->SetText("text");    // the style format goes first
    m_drag->SetFormat(m_grid->m_pAppData->m_uiClipboardFormat, kTwoStylesDown);
    EXPECT_EQ(m_drag->Enter(OnScreen(CellCentre(3, 2)), MK_CONTROL), DROPEFFECT_COPY);
    EXPECT_EQ(m_grid->m_nDndRowExt, 2u);
    EXPECT_EQ(m_grid->m_nDndColExt, 1u);
    EXPECT_EQ(m_drag->Drop(OnScreen(CellCentre(3, 2)), MK_CONTROL), DROPEFFECT_COPY);
    EXPECT_EQ(Filled(), "3,2=x 4,2=y ");
    EXPECT_EQ(Selection(), "3,2:4,2 ");
}

// A block's size comes from the dragged bytes: 2^32 - 1 rows from row 3 must reach down to
// the grid's end, not wrap round to a block above it.
TEST_F(GXGridDropTargetTest, EndlessStyleBlockReachesTheLastRow)
{
    Register(0x10);
    m_drag->SetFormat(m_grid->m_pAppData->m_uiClipboardFormat, kEndlessStyles);
    EXPECT_EQ(m_drag->Enter(OnScreen(CellCentre(3, 2))), DROPEFFECT_MOVE);
    EXPECT_EQ(m_grid->m_rectDndMarker.top, 61);
    EXPECT_GE(m_grid->m_rectDndMarker.bottom, 220);
    EXPECT_EQ(m_drag->Drop(OnScreen(CellCentre(3, 2))), DROPEFFECT_MOVE);
    EXPECT_EQ(Filled(), "3,2=z ");
    EXPECT_EQ(Selection(), "3,2:10,2 ");
}

struct RefusedDropCase
{
    const char* name;
    bool readOnly;
    bool pasteFails;
};

// A paste that does not happen reports no effect: a source told "moved" would delete data
// that never arrived.
const RefusedDropCase kRefusedDrops[] = {
    {"ReadOnlyGrid", true, false},
    {"PasteFails", false, true},
};

class GXGridDropTargetRefused : public GXGridDropTargetTest,
                                public testing::WithParamInterface<RefusedDropCase>
{
};

TEST_P(GXGridDropTargetRefused, DropReportsNoEffectAndChangesNothing)
{
    const RefusedDropCase& c = GetParam();
    Register(0x08);
    m_grid->SetCurrentCell(1, 1);
    if (c.readOnly)
        m_grid->SetReadOnly(TRUE);
    m_text.m_bFail = c.pasteFails;
    m_drag->SetText("1\t2\r\n3\t4");
    EXPECT_EQ(m_drag->Enter(OnScreen(CellCentre(3, 2))), DROPEFFECT_MOVE);
    EXPECT_EQ(m_drag->Drop(OnScreen(CellCentre(3, 2))), DROPEFFECT_NONE);
    EXPECT_EQ(Filled(), "");
    EXPECT_EQ(Selection(), "");
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(m_grid->GetCurrentCell(row, col));
    EXPECT_EQ(row, 1u);
    EXPECT_EQ(col, 1u);
}

INSTANTIATE_TEST_SUITE_P(Refused, GXGridDropTargetRefused, testing::ValuesIn(kRefusedDrops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GXGridDropTargetTest, OneTargetPerGridAndOneGridPerTarget)
{
    Register(0x08);
    EXPECT_FALSE(m_target->Register(m_grid.get(), 0x08));
    CGXGridDropTarget second;
    EXPECT_FALSE(second.Register(m_grid.get(), 0x08));
    EXPECT_EQ(m_grid->m_pRegisteredDropTarget, m_target.get());

    CSizedGridWnd unmade;
    EXPECT_FALSE(second.Register(&unmade, 0x08));
}

struct ScrollCase
{
    const char* name;
    DWORD flags;
    CPoint cursor;              // client point of the pointer while the timer ticks
    int untilMs;
    std::vector<int> scrolls;   // ms after entering
};

// The grid rectangle is cut to 400 x 250 so that a pointer can rest in the window but outside
// it. The band is 11 pixels deep: y 239..249. Scrolling waits 50 ms (350 ms outside the grid)
// after the pointer enters the band, counted from the tick that finds it there, and 50 ms
// between scrolls; the wait must be exceeded, so on 25 ms ticks: first tick 25, scrolls at 100,
// 175, 250 (inside) or first at 400 (outside).
const ScrollCase kScrollCases[] = {
    {"InTheBand", 0x08 | 0x80, {125, 245}, 275, {100, 175, 250}},
    {"NoTimerNoScrolling", 0x08, {125, 245}, 275, {}},
    {"AwayFromTheBand", 0x08 | 0x80, {125, 150}, 275, {}},
    {"OutsideTheGridWaitsLonger", 0x08 | 0x40 | 0x80, {125, 270}, 450, {400}},
    {"OutsideTheGridNeedsTheFlag", 0x08 | 0x80, {125, 270}, 450, {}},
};

class GXGridDropTargetScroll : public GXGridDropTargetTest,
                               public testing::WithParamInterface<ScrollCase>
{
};

TEST_P(GXGridDropTargetScroll, TimerScrollsNearTheEdges)
{
    const ScrollCase& c = GetParam();
    m_grid->SetRowCount(50);
    const CRect gridRect(0, 0, 400, 250);
    m_grid->SetGridRect(TRUE, &gridRect);
    Register(c.flags);
    m_drag->SetText("a");
    const CPoint enter = OnScreen(CellCentre(3, 2));
    ::SetCursorPos(enter.x, enter.y);
    m_drag->Enter(enter);
    const CPoint cursor = OnScreen(c.cursor);
    ::SetCursorPos(cursor.x, cursor.y);
    EXPECT_EQ(ScrollTimes(c.untilMs), c.scrolls);

    // Leaving stops the timer.
    m_drag->Leave();
    EXPECT_EQ(ScrollTimes(200), std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Scrolling, GXGridDropTargetScroll, testing::ValuesIn(kScrollCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Scrolling moves the window's pixels; a marker inverted before the scroll and erased after
// it where it was drawn would leave two traces. Once the drag leaves, column 2 (x 100..150,
// where the marker ran) shows what a fresh paint shows.
TEST_F(GXGridDropTargetTest, ScrollingLeavesNoTraceOfTheMarker)
{
    m_grid->SetRowCount(50);
    Register(0x08 | 0x80);
    m_drag->SetText("a");
    const CPoint band = OnScreen(CPoint(125, 295));
    m_drag->Enter(band);
    ::SetCursorPos(band.x, band.y);
    ASSERT_EQ(ScrollTimes(175), (std::vector<int>{100, 175}));
    m_drag->Leave();

    auto column = [this] {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 300; ++y)
            for (int x = 98; x < 153; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    };
    const std::vector<COLORREF> shown = column();
    m_grid->Redraw();
    m_grid->UpdateWindow();
    EXPECT_TRUE(shown == column());
}

// A target kept elsewhere must not point at a grid whose window or core is gone.
TEST_F(GXGridDropTargetTest, TargetLetsGoOfADestroyedWindow)
{
    Register(0x08);
    m_grid->DestroyWindow();
    AfxPumpPendingMessages();
    EXPECT_EQ(m_target->m_pGrid, nullptr);
    EXPECT_EQ(m_grid->m_pRegisteredDropTarget, nullptr);
}

TEST_F(GXGridDropTargetTest, TargetLetsGoOfADeletedGrid)
{
    Register(0x08);
    m_drag.reset();
    m_grid.reset();
    EXPECT_EQ(m_target->m_pGrid, nullptr);
    EXPECT_EQ(m_target->m_hWnd, nullptr);
}

// The plug-in of a grid whose window comes later registers a target of its own then, with
// the flags the grid has.
TEST_F(GXGridDropTargetTest, PlugInRegistersATargetOfItsOwnForALaterWindow)
{
    CSizedGridWnd late;
    late.m_dwDndDropTargetFlags = 0x08;
    auto* plugin = new CGXGridDropTargetPlugin(&late);
    late.m_pDropTargetImp = plugin;
    late.AddPlugin(plugin);
    EXPECT_EQ(late.m_pRegisteredDropTarget, nullptr);

    ASSERT_TRUE(late.Create(WS_VISIBLE, CRect(0, 0, 200, 100), &m_parent, 101));
    late.Initialize();
    ASSERT_NE(late.m_pRegisteredDropTarget, nullptr);
    EXPECT_EQ(late.m_pRegisteredDropTarget->m_pGrid, &late);
    EXPECT_EQ(late.m_pRegisteredDropTarget->m_hWnd, late.GetSafeHwnd());
    late.DestroyWindow();
    EXPECT_EQ(late.m_pRegisteredDropTarget, nullptr);
}

// Two documents, each a grid view in its own child frame of an MDI frame; the second is
// active.
constexpr UINT kIdDropFrame = 7300;
constexpr UINT kIdDropDocType = 7301;
const StringResource kDropStrings[] = {
    {kIdDropFrame, "Drop Test"},
    {kIdDropDocType, "\nGrid\nGrid\nGrids (*.grd)\n.grd\n\n"},
};

class CDropTestApp : public CWinApp
{
public:
    CDropTestApp() : CWinApp("DropTest") {}
};

class GXGridDropTargetMdiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitGridLibrary();
        AfxRegisterStringResources(kDropStrings);
        m_app.AddDocTemplate(new CMultiDocTemplate(kIdDropDocType, RUNTIME_CLASS(CDropDoc),
                                                   RUNTIME_CLASS(CMDIChildWnd),
                                                   RUNTIME_CLASS(CGXGridView)));
        m_frame = new CMDIFrameWnd;
        ASSERT_TRUE(m_frame->LoadFrame(kIdDropFrame));
        m_app.m_pMainWnd = m_frame;
        m_frame->MoveWindow(0, 0, 700, 500);
        m_frame->ShowWindow(SW_SHOW);
        POSITION pos = m_app.GetFirstDocTemplatePosition();
        CDocTemplate* docTemplate = m_app.GetNextDocTemplate(pos);
        ASSERT_NE(docTemplate->OpenDocumentFile(nullptr), nullptr);
        m_first = static_cast<CMDIChildWnd*>(m_frame->MDIGetActive());
        ASSERT_NE(docTemplate->OpenDocumentFile(nullptr), nullptr);
        AfxPumpPendingMessages();
        ASSERT_NE(m_frame->MDIGetActive(), m_first);
    }
    void TearDown() override
    {
        m_target.reset();
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->DestroyWindow();
        AfxPumpPendingMessages();
        TerminateGridLibrary();
    }

    CScriptedUiServices m_ui;
    CDropTestApp m_app;
    CMDIFrameWnd* m_frame = nullptr;
    CMDIChildWnd* m_first = nullptr;
    std::unique_ptr<CGXGridDropTarget> m_target;
};

// Dragging over a view of a frame in the background brings its frame to the front.
TEST_F(GXGridDropTargetMdiTest, EnteringAViewActivatesItsFrame)
{
    auto* view = dynamic_cast<CGXGridView*>(m_first->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->m_bActiveFrame);
    CFakeTextExchange text;
    view->m_pTextDataExchangeImp = &text;
    m_target = std::make_unique<CGXGridDropTarget>();
    ASSERT_TRUE(m_target->Register(view, 0x08));

    CDragInput drag(view->GetSafeHwnd());
    drag.SetText("a");
    CPoint at(75, 30);
    view->ClientToScreen(&at);
    drag.Enter(at);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_frame->MDIGetActive(), m_first);
    view->m_pTextDataExchangeImp = nullptr;
}

} // namespace
} // namespace grid_features_test
