// Fill by dragging the frame's handle: which way a drag goes, what a fill stores and how it
// undoes, when a drag does not start, and the drag itself with real mouse events.

#include "grid/features/GXGridExcelLikeFillImp.h"

#include "grid/engine/GXAbstractGridClearCellsImp.h"
#include "grid/engine/GXAbstractGridTextDataExchangeImp.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "tests/grid/features/SelectionGridFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/GridPrinters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

using grid_features_test::CSelectionGrid;
using grid_features_test::CSelectionGridFixture;

namespace {

using case_print::PrintTo;

// Direction of a pointer round the block R = (100, 100, 200, 140), centre (150, 120).
struct DirectionCase
{
    const char* name;
    CPoint point;
    int direction;
};

const DirectionCase kDirectionCases[] = {
    {"InsideShrinks", {150, 120}, CGXGridExcelLikeFillImp::fillInside},
    // Right 50, below 10: farther right.
    {"BelowRightFartherRight", {250, 150}, CGXGridExcelLikeFillImp::fillRight},
    // Right of the right edge by -40, below by 60: down.
    {"BelowNearTheCentre", {160, 200}, CGXGridExcelLikeFillImp::fillDown},
    // Below by 30, left of the left edge by 10 but of the right edge by 110: left wins,
    // because on the left the distance counts from the right edge.
    {"BelowLeftCountsFromTheRightEdge", {90, 170}, CGXGridExcelLikeFillImp::fillLeft},
    // Below by 260, 150 from the right edge: down.
    {"FarBelowLeft", {50, 400}, CGXGridExcelLikeFillImp::fillDown},
    {"Above", {150, 50}, CGXGridExcelLikeFillImp::fillUp},
    // Above by 10, right by 60: right.
    {"AboveRightFartherRight", {260, 90}, CGXGridExcelLikeFillImp::fillRight},
    // Above by 30, 110 from the right edge: left.
    {"AboveLeftCountsFromTheRightEdge", {90, 70}, CGXGridExcelLikeFillImp::fillLeft},
};

class GXGridExcelLikeFillDirection : public testing::TestWithParam<DirectionCase>
{
};

} // namespace

TEST_P(GXGridExcelLikeFillDirection, FollowsThePointer)
{
    const DirectionCase& c = GetParam();
    EXPECT_EQ(CGXGridExcelLikeFillImp::GetFillDirection(CRect(100, 100, 200, 140), c.point),
              c.direction);
}

INSTANTIATE_TEST_SUITE_P(Pointers, GXGridExcelLikeFillDirection,
                         testing::ValuesIn(kDirectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The clearing and the cell-text features the fill relies on, for builds of the library
// without them: the clearing opens a transaction of its own, as the real one does.
class CClearCellsStandIn : public CGXAbstractGridClearCellsImp
{
public:
    BOOL CanClear(CGXGridCore*) override { return TRUE; }
    BOOL ClearCells(CGXGridCore*, BOOL) override { return FALSE; }
    BOOL ClearRange(CGXGridCore* pGrid, const CGXRangeList& selList, BOOL bStyles) override
    {
        pGrid->BeginTrans("Clear");
        BOOL done = TRUE;
        for (POSITION pos = selList.GetHeadPosition(); pos != nullptr;) {
            const CGXRange& range = *selList.GetNext(pos);
            if (bStyles) {
                done = done && pGrid->SetStyleRange(range, nullptr, CGXStyle::mergeDelete, 0,
                                                    nullptr, kGXUpdateNow);
                continue;
            }
            for (ROWCOL r = range.top; r <= range.bottom; ++r)
                for (ROWCOL c = range.left; c <= range.right; ++c)
                    if (!pGrid->GetStoredCellValue(r, c).IsEmpty())
                        done = done && pGrid->SetCellTextViaControl(r, c, "", 1, nullptr);
        }
        pGrid->CommitTrans();
        return done;
    }
    BOOL ClearSingleRange(CGXGridCore*, const CGXRange&, BOOL) override { return FALSE; }
};

class CTextExchangeStandIn : public CGXAbstractGridTextDataExchangeImp
{
public:
    BOOL CopyRangesToText(CGXGridCore*, CFile&, const CGXRangeList&) override { return FALSE; }
    CString GetCellCopyText(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) override
    {
        CGXStyle* style = pGrid->AllocStyle();
        pGrid->ComposeCellStyle(nRow, nCol, *style);
        CString text;
        if (CGXControl* control = pGrid->GetRegisteredControl(style->GetControl()))
            control->GetControlText(text, nRow, nCol, nullptr, *style);
        pGrid->FreeStyle(style);
        return text;
    }
    BOOL PasteTextRange(CGXGridCore*, LPCTSTR, size_t, const CGXRange&) override { return FALSE; }
    BOOL PasteTextToCell(CGXGridCore*, ROWCOL, ROWCOL, LPCTSTR, UINT, const CGXStyle*) override
    {
        return FALSE;
    }
    BOOL CalcBufferDimension(CGXGridCore*, LPCTSTR, size_t, ROWCOL&, ROWCOL&) override
    {
        return FALSE;
    }
};

// A selection grid whose fill hooks a test can make refuse.
class CFillGrid : public CSelectionGrid
{
public:
    BOOL CanStartFill(const CGXRange& range) override
    {
        return m_bCanStart && CSelectionGrid::CanStartFill(range);
    }
    BOOL CanEndFill(const CGXRange& range) override
    {
        return m_bCanEnd && CSelectionGrid::CanEndFill(range);
    }
    BOOL m_bCanStart = TRUE;
    BOOL m_bCanEnd = TRUE;
};

// The selection grid (10 x 6, cells 50 x 20, cell (r, c) at x 50c, y 20r) with the library's
// features, the fill among them, and the fill flags `flags`.
class CFillGridFixture : public CSelectionGridFixture<CFillGrid>
{
public:
    void SetUp() override
    {
        CSelectionGridFixture::SetUp();
        ASSERT_NE(m_grid.m_pExcelLikeFillImp, nullptr);
        if (m_grid.m_pClearCellsImp == nullptr) {
            auto* clear = new CClearCellsStandIn;
            m_grid.m_pClearCellsImp = clear;
            m_grid.AddToDeleteList(clear);
        }
        if (m_grid.m_pTextDataExchangeImp == nullptr) {
            auto* text = new CTextExchangeStandIn;
            m_grid.m_pTextDataExchangeImp = text;
            m_grid.AddToDeleteList(text);
        }
        Param().SetExcelLikeFillFlags(2);
        Param().EmptyUndoList();
        Param().EmptyRedoList();
    }

    CGXGridExcelLikeFillImp& Fill()
    {
        return *static_cast<CGXGridExcelLikeFillImp*>(m_grid.m_pExcelLikeFillImp);
    }
    // Values of column `col`, rows 1 to 6, "." for an empty cell.
    std::string Column(ROWCOL col)
    {
        std::string text;
        for (ROWCOL r = 1; r <= 6; ++r) {
            const CString& value = m_grid.GetStoredCellValue(r, col);
            text += value.IsEmpty() ? std::string(".") : std::string(value.GetString());
        }
        return text;
    }
    std::string Row(ROWCOL row)
    {
        std::string text;
        for (ROWCOL c = 1; c <= 6; ++c) {
            const CString& value = m_grid.GetStoredCellValue(row, c);
            text += value.IsEmpty() ? std::string(".") : std::string(value.GetString());
        }
        return text;
    }
    // Stores values without an undo record: the lists start empty.
    void Put(ROWCOL row, ROWCOL col, const char* values, BOOL bDown)
    {
        Param().EnableUndo(FALSE);
        for (const char* v = values; *v != '\0'; ++v) {
            const char value[2] = {*v, '\0'};
            m_grid.SetValueRowCol(row, col, *v == '.' ? "" : value);
            bDown ? ++row : ++col;
        }
        Param().EnableUndo(TRUE);
    }
};

using GXGridExcelLikeFill = CFillGridFixture;

struct FillCase
{
    const char* name;
    BOOL down;                 // the values lie in column B from row 1, or in row 2 from A
    const char* values;        // before, one per cell, "." for empty
    CGXRange start;
    CGXRange proposed;
    const char* after;
};

const FillCase kFillCases[] = {
    // The block repeats from the first new row on.
    {"DownRepeatsTheBlock", TRUE, "12....", CGXRange(1, 2, 2, 2), CGXRange(1, 2, 5, 2),
     "12121."},
    // Upwards too the pattern starts at the block's first row, in the first new row.
    {"UpStartsWithTheFirstRow", TRUE, "..ab..", CGXRange(3, 2, 4, 2), CGXRange(2, 2, 4, 2),
     ".aab.."},
    {"UpByThreeRepeatsFromTheTop", TRUE, "...ab.", CGXRange(4, 2, 5, 2), CGXRange(1, 2, 5, 2),
     "abaab."},
    // Dragging back into the block empties the rows given up.
    {"BackIntoTheBlockEmptiesTheRest", TRUE, "12345.", CGXRange(1, 2, 5, 2),
     CGXRange(1, 2, 3, 2), "123..."},
    {"RightRepeatsTheColumns", FALSE, "xy....", CGXRange(2, 1, 2, 2), CGXRange(2, 1, 2, 5),
     "xyxyx."},
    {"LeftStartsWithTheFirstColumn", FALSE, "...pq.", CGXRange(2, 4, 2, 5),
     CGXRange(2, 1, 2, 5), "pqppq."},
    {"NarrowerEmptiesTheColumnsGivenUp", FALSE, "abcd..", CGXRange(2, 1, 2, 4),
     CGXRange(2, 1, 2, 2), "ab...."},
    // An empty cell of the block empties its copies.
    {"EmptyCellsOfTheBlockRepeatEmpty", TRUE, "1.zzz.", CGXRange(1, 2, 2, 2),
     CGXRange(1, 2, 5, 2), "1.1.1."},
};

void PrintTo(const FillCase& c, std::ostream* os)
{
    *os << c.name;
}

class GXGridExcelLikeFillCases : public CFillGridFixture,
                                 public testing::WithParamInterface<std::tuple<FillCase, int>>
{
};

} // namespace

// Values (flag 1, through the cells' controls) and styles (flag 2) fill alike: one undo step
// that puts back what was there.
TEST_P(GXGridExcelLikeFillCases, FillsAndUndoesAsOneStep)
{
    const auto& [c, flags] = GetParam();
    Param().SetExcelLikeFillFlags(flags);
    Put(c.down ? 1 : 2, c.down ? 2 : 1, c.values, c.down);
    auto line = [&] { return c.down ? Column(2) : Row(2); };

    m_grid.FillRange(c.proposed, c.start);
    EXPECT_EQ(line(), c.after);
    EXPECT_EQ(Param().m_UndoList.GetCount(), 1);

    ASSERT_TRUE(m_grid.Undo());
    EXPECT_EQ(line(), c.values);
    ASSERT_TRUE(m_grid.Redo());
    EXPECT_EQ(line(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Fills, GXGridExcelLikeFillCases,
    testing::Combine(testing::ValuesIn(kFillCases), testing::Values(1, 2)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == 1 ? "Values" : "Styles");
    });

// Flag 2 copies the cells' formatting with their values; flag 1 only the values; with both,
// styles win. Without either flag nothing is filled.
TEST_F(GXGridExcelLikeFill, StylesCarryFormattingValuesDoNot)
{
    struct Case
    {
        int flags;
        const char* value;
        BOOL formatted;
    };
    const Case cases[] = {{2, "7", TRUE}, {1, "7", FALSE}, {3, "7", TRUE}, {4, "", FALSE},
                          {0, "", FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Param().EnableUndo(FALSE);
        m_grid.SetStyleRange(CGXRange(1, 1, 3, 1), nullptr, CGXStyle::mergeDelete, 0, nullptr,
                             kGXInvalidate);
        CGXStyle source;
        source.SetValue("7").SetHorizontalAlignment(DT_RIGHT);
        m_grid.SetStyleRange(CGXRange(1, 1), &source, CGXStyle::mergeOverride);
        Param().EnableUndo(TRUE);
        Param().SetExcelLikeFillFlags(c.flags);

        m_grid.FillRange(CGXRange(1, 1, 3, 1), CGXRange(1, 1));
        EXPECT_EQ(std::string(m_grid.GetStoredCellValue(3, 1).GetString()), c.value);
        CGXStyle stored;
        const BOOL own = m_grid.QueryCellStyle(3, 1, stored, 2, 0);
        EXPECT_EQ(own && stored.GetIncludeHorizontalAlignment(), c.formatted);
    }
}

// A fill the grid refuses (read-only) changes nothing and leaves no empty step in the undo
// list.
TEST_F(GXGridExcelLikeFill, ARefusedFillAddsNoUndoStep)
{
    for (const int flags : {1, 2}) {
        SCOPED_TRACE(flags);
        Param().SetExcelLikeFillFlags(flags);
        Put(1, 2, "12", TRUE);
        Param().m_bReadOnly = TRUE;
        m_grid.FillRange(CGXRange(1, 2, 4, 2), CGXRange(1, 2, 2, 2));
        m_grid.FillRange(CGXRange(1, 2, 1, 2), CGXRange(1, 2, 2, 2));
        Param().m_bReadOnly = FALSE;
        EXPECT_EQ(Column(2), "12....");
        EXPECT_EQ(Param().m_UndoList.GetCount(), 0);
    }
}

// A read-only cell among the new ones keeps what it had; the cells after it are filled.
TEST_F(GXGridExcelLikeFill, AReadOnlyCellIsSkipped)
{
    for (const int flags : {1, 2}) {
        SCOPED_TRACE(flags);
        Param().SetExcelLikeFillFlags(flags);
        Put(1, 2, "12.z..", TRUE);
        CGXStyle readOnly;
        readOnly.SetReadOnly(TRUE);
        Param().EnableUndo(FALSE);
        m_grid.SetStyleRange(CGXRange(4, 2), &readOnly, CGXStyle::mergeOverride);
        Param().EnableUndo(TRUE);
        m_grid.FillRange(CGXRange(1, 2, 5, 2), CGXRange(1, 2, 2, 2));
        EXPECT_EQ(Column(2), "121z1.");
        Param().EnableUndo(FALSE);
        m_grid.SetStyleRange(CGXRange(1, 2, 6, 2), nullptr, CGXStyle::mergeDelete, 0, nullptr,
                             kGXInvalidate);
        Param().EnableUndo(TRUE);
    }
}

// Where a press on the handle starts no drag: the filling flag stays clear and the moves go
// on to the selection.
TEST_F(GXGridExcelLikeFill, StartsOnlyFromACellBlockTheHookAccepts)
{
    struct Case
    {
        const char* name;
        CGXRange selection;
        ROWCOL row;
        ROWCOL col;
        BOOL canStart;
        BOOL starts;
    };
    const Case cases[] = {
        {"CellBlock", CGXRange(2, 2, 3, 3), 3, 3, TRUE, TRUE},
        {"WholeColumns", CGXRange().SetWholeCols(2, 3), 10, 3, TRUE, FALSE},
        {"WholeRows", CGXRange().SetWholeRows(2, 3), 3, 6, TRUE, FALSE},
        {"Table", CGXRange().SetWholeTable(), 10, 6, TRUE, FALSE},
        {"CellOutsideTheSelection", CGXRange(2, 2, 3, 3), 5, 5, TRUE, FALSE},
        {"HookRefuses", CGXRange(2, 2, 3, 3), 3, 3, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.SelectRange(nullptr, 0, 0, 0, 0);
        m_grid.SetSelection(c.selection);
        m_grid.m_bCanStart = c.canStart;
        m_grid.m_nTrackingFlags = 0x01;
        ROWCOL row = c.row;
        ROWCOL col = c.col;
        Fill().StartFill(&m_grid, 0, CPoint(), 6, row, col);
        EXPECT_EQ((m_grid.m_nTrackingFlags & 0x200) != 0, c.starts != FALSE);
        if (c.starts) {
            EXPECT_EQ(Fill().m_rgStart, c.selection);
        }
        EXPECT_EQ(Fill().TrackFill(&m_grid, CPoint(175, 150), 0, row, col), c.starts);
        Fill().EndFill(&m_grid, CPoint(175, 150), 0);
        EXPECT_EQ(m_grid.m_nTrackingFlags & 0x200, 0);
    }
}

// The proposed block follows the pointer by half cells, and a block the hook refuses shows no
// outline and fills nothing.
TEST_F(GXGridExcelLikeFill, ProposesBlocksByHalfCells)
{
    struct Case
    {
        const char* name;
        CPoint point;
        ROWCOL row;
        ROWCOL col;
        CGXRange proposed;
    };
    // Start B2:C3, at x 100-200, y 40-80.
    const Case cases[] = {
        // Row 5 (y 100-120): its upper half counts up to row 4, its lower half row 5.
        {"DownUpperHalf", {160, 105}, 5, 3, CGXRange(2, 2, 4, 3)},
        {"DownLowerHalf", {160, 115}, 5, 3, CGXRange(2, 2, 5, 3)},
        // Just below the block, in the upper half of row 4: the block itself.
        {"DownNotYetHalfway", {160, 85}, 4, 3, CGXRange(2, 2, 3, 3)},
        // Column E (x 250-300): its right half counts.
        {"RightLeftHalf", {265, 60}, 3, 5, CGXRange(2, 2, 3, 4)},
        {"RightRightHalf", {290, 60}, 3, 5, CGXRange(2, 2, 3, 5)},
        // Row 1 (y 20-40): the upper half counts.
        {"UpLowerHalf", {150, 35}, 1, 3, CGXRange(2, 2, 3, 3)},
        {"UpUpperHalf", {150, 25}, 1, 3, CGXRange(1, 2, 3, 3)},
        // Column A (x 50-100), 140 from the block's right edge, 5 below its middle: left.
        {"LeftLeftHalf", {60, 65}, 3, 1, CGXRange(2, 1, 3, 3)},
        // Inside on B2: more columns than rows left to give up, so the columns shrink.
        {"InsideShrinksColumns", {120, 50}, 2, 2, CGXRange(2, 2, 3, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.SetSelection(CGXRange(2, 2, 3, 3));
        m_grid.m_nTrackingFlags = 0x01;
        ROWCOL row = 3;
        ROWCOL col = 3;
        Fill().StartFill(&m_grid, 0, CPoint(), 6, row, col);
        row = c.row;
        col = c.col;
        EXPECT_TRUE(Fill().TrackFill(&m_grid, c.point, 0, row, col));
        EXPECT_EQ(Fill().m_rgProposed, c.proposed);
        Fill().HideFillOutline(&m_grid);
        m_grid.m_nTrackingFlags = 0;
    }

    m_grid.m_bCanEnd = FALSE;
    Put(2, 2, "ab", FALSE);
    m_grid.SetSelection(CGXRange(2, 2, 3, 3));
    m_grid.m_nTrackingFlags = 0x01;
    ROWCOL row = 3;
    ROWCOL col = 3;
    Fill().StartFill(&m_grid, 0, CPoint(), 6, row, col);
    row = 5;
    EXPECT_TRUE(Fill().TrackFill(&m_grid, CPoint(160, 115), 0, row, col));
    EXPECT_TRUE(Fill().m_rectOutline.IsRectEmpty());
    Fill().EndFill(&m_grid, CPoint(160, 115), 0);
    EXPECT_EQ(Row(5), "......");
}

// The outline keeps off the grid line that belongs to the neighbouring cell, and shows only
// the rows the window shows.
TEST_F(GXGridExcelLikeFill, OutlineLiesInsideTheGridLines)
{
    struct Case
    {
        const char* name;
        int lineStyle;    // 0: lines at the left and top of each cell
        BOOL lines;
        ROWCOL topRow;
        CRect outline;
    };
    // B1:B5 lies at x 100-150, y 20-120.
    const Case cases[] = {
        {"LinesLeftAndTop", 0, TRUE, 1, CRect(101, 21, 150, 120)},
        {"LinesRightAndBottom", 1, TRUE, 1, CRect(100, 20, 149, 119)},
        {"NoLines", 0, FALSE, 1, CRect(100, 20, 150, 120)},
        // Scrolled to row 3: rows 3 to 5 at y 20-80.
        {"RowsScrolledOut", 0, FALSE, 3, CRect(100, 20, 150, 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Param().m_nGridLineStyle = c.lineStyle;
        m_grid.GetParamProperties()->SetDisplayVertLines(c.lines);
        m_grid.GetParamProperties()->SetDisplayHorzLines(c.lines);
        m_grid.SetTopRow(c.topRow);
        Fill().DrawFillOutline(&m_grid, CGXRange(1, 2, 5, 2), TRUE, TRUE);
        EXPECT_EQ(Fill().m_rgProposed, CGXRange(1, 2, 5, 2));
        EXPECT_EQ(Fill().m_rectOutline, c.outline);
        Fill().HideFillOutline(&m_grid);
        EXPECT_TRUE(Fill().m_rectOutline.IsRectEmpty());
        EXPECT_EQ(Fill().m_rgProposed, CGXRange());
    }
}

namespace {

std::vector<COLORREF> Pixels(CWnd& wnd)
{
    CClientDC dc(&wnd);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    return pixels;
}

std::string Png(HWND hwnd, const std::string& path)
{
    std::filesystem::create_directories("artefacts");
    if (!user_input::SaveWindowPng(hwnd, path))
        return {};
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The drag with real mouse events on a shown grid that has the focus, so the frame shows.
class GXGridExcelLikeFillDrag : public CFillGridFixture
{
public:
    void SetUp() override
    {
        CFillGridFixture::SetUp();
        m_grid.SetFocus();
        Put(1, 2, "12", TRUE);
        // The current cell's block, which the selection follows, grows to B1:B2.
        m_grid.SetCurrentCell(1, 2);
        ASSERT_EQ(Selection(), "B1:B1");
        m_grid.SelectRange(List().GetHeadPosition(), 1, 2, 2, 2);
        m_grid.Invalidate();
        m_grid.UpdateWindow();
    }
    CPoint Screen(int x, int y)
    {
        CPoint at(x, y);
        m_grid.ClientToScreen(&at);
        return at;
    }
    // B2's bottom-right corner lies at (150, 60): the handle.
    CPoint Handle() { return Screen(148, 58); }
};

} // namespace

TEST_F(GXGridExcelLikeFillDrag, DraggingTheHandleDownFillsTheNewRows)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    CPoint client(148, 58);
    ASSERT_EQ(m_grid.HitTest(client, &row, &col), kGXHitFillHandle);
    const std::vector<COLORREF> before = Pixels(m_grid);

    user_input::MouseMove(m_grid.GetSafeHwnd(), Handle());
    user_input::LeftPress(m_grid.GetSafeHwnd(), Handle());
    AfxPumpPendingMessages();
    EXPECT_NE(m_grid.m_nTrackingFlags & 0x200, 0);

    // Into the lower half of row 5 (y 100-120): the outline round B1:B5, while the selection
    // stays as it was.
    user_input::MouseMove(m_grid.GetSafeHwnd(), Screen(125, 115), true);
    AfxPumpPendingMessages();
    EXPECT_EQ(Fill().m_rgProposed, CGXRange(1, 2, 5, 2));
    EXPECT_EQ(Selection(), "B1:B2");
    const CRect outline = Fill().m_rectOutline;
    ASSERT_FALSE(outline.IsRectEmpty());
    std::vector<COLORREF> during = Pixels(m_grid);
    // A dot of the outer outline at its top-left corner and one of the inner outline beside
    // it; both invert what was there.
    const auto at = [](int x, int y) { return static_cast<size_t>(y * 400 + x); };
    EXPECT_EQ(during[at(outline.left, outline.top)],
              before[at(outline.left, outline.top)] ^ 0xFFFFFFu);
    EXPECT_EQ(during[at(outline.left + 1, outline.top + 1)],
              before[at(outline.left + 1, outline.top + 1)] ^ 0xFFFFFFu);

    user_input::LeftRelease(m_grid.GetSafeHwnd(), Screen(125, 115));
    AfxPumpPendingMessages();
    EXPECT_EQ(m_grid.m_nTrackingFlags & 0x200, 0);
    EXPECT_EQ(Column(2), "12121.");
    EXPECT_EQ(Selection(), "B1:B5");
    EXPECT_EQ(Param().m_UndoList.GetCount(), 1);
    EXPECT_TRUE(Fill().m_rectOutline.IsRectEmpty());

    // No dot of the outline is left: the window shows what a full repaint draws.
    const std::vector<COLORREF> after = Pixels(m_grid);
    m_grid.Invalidate();
    m_grid.UpdateWindow();
    EXPECT_EQ(after, Pixels(m_grid));
}

TEST_F(GXGridExcelLikeFillDrag, ADragBackToTheBlockLeavesTheWindowAsItWas)
{
    const std::string before = Png(m_grid.GetSafeHwnd(), "artefacts/fill-drag-before.png");
    ASSERT_FALSE(before.empty());

    user_input::MouseMove(m_grid.GetSafeHwnd(), Handle());
    user_input::LeftPress(m_grid.GetSafeHwnd(), Handle());
    user_input::MouseMove(m_grid.GetSafeHwnd(), Screen(125, 115), true);
    AfxPumpPendingMessages();
    EXPECT_NE(Png(m_grid.GetSafeHwnd(), "artefacts/fill-drag-during.png"), before);

    // A scroll of the window during the drag takes the outline away first.
    Fill().HideFillOutline(&m_grid);
    EXPECT_EQ(Png(m_grid.GetSafeHwnd(), "artefacts/fill-drag-hidden.png"), before);

    user_input::MouseMove(m_grid.GetSafeHwnd(), Screen(125, 55), true);
    AfxPumpPendingMessages();
    user_input::LeftRelease(m_grid.GetSafeHwnd(), Screen(125, 55));
    AfxPumpPendingMessages();
    EXPECT_EQ(Column(2), "12....");
    EXPECT_EQ(Selection(), "B1:B2");
    EXPECT_EQ(Png(m_grid.GetSafeHwnd(), "artefacts/fill-drag-after.png"), before);
}

TEST_F(GXGridExcelLikeFillDrag, WithoutFillFlagsTheHandleIsNotThere)
{
    Param().SetExcelLikeFillFlags(0);
    ROWCOL row = 0;
    ROWCOL col = 0;
    EXPECT_NE(m_grid.HitTest(CPoint(148, 58), &row, &col), kGXHitFillHandle);

    user_input::MouseMove(m_grid.GetSafeHwnd(), Handle());
    user_input::LeftPress(m_grid.GetSafeHwnd(), Handle());
    user_input::MouseMove(m_grid.GetSafeHwnd(), Screen(125, 115), true);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_grid.m_nTrackingFlags & 0x200, 0);
    user_input::LeftRelease(m_grid.GetSafeHwnd(), Screen(125, 115));
    AfxPumpPendingMessages();
    EXPECT_EQ(Column(2), "12....");
}

// The window scrolls during the drag (as autoscroll does): the outline goes before the pixels
// move and comes back where the pointer is, and none of it stays after the release.
TEST_F(GXGridExcelLikeFillDrag, ScrollingDuringTheDragLeavesNoOutlineBehind)
{
    // Without the frame, whose own drawing is not what this is about.
    Param().SetSpreadsheetLikeFrame(FALSE);
    ASSERT_TRUE(m_grid.SetRowCount(40));
    m_grid.Invalidate();
    m_grid.UpdateWindow();
    user_input::MouseMove(m_grid.GetSafeHwnd(), Handle());
    user_input::LeftPress(m_grid.GetSafeHwnd(), Handle());
    user_input::MouseMove(m_grid.GetSafeHwnd(), Screen(125, 115), true);
    AfxPumpPendingMessages();
    ASSERT_FALSE(Fill().m_rectOutline.IsRectEmpty());

    // Scrolled by two rows with an optimised (scrolling) update: row 7 now lies at y 100-120.
    m_grid.SetTopRow(3, kGXUpdateNow);
    m_grid.UpdateWindow();
    EXPECT_TRUE(Fill().m_rectOutline.IsRectEmpty());
    user_input::MouseMove(m_grid.GetSafeHwnd(), Screen(125, 116), true);
    AfxPumpPendingMessages();
    EXPECT_EQ(Fill().m_rgProposed, CGXRange(1, 2, 7, 2));
    // Rows 1 and 2 are scrolled out: the outline starts at the top of the scrolled pane.
    EXPECT_EQ(Fill().m_rectOutline.top, 20 + (Fill().m_rectOutline.left == 101 ? 1 : 0));

    user_input::LeftRelease(m_grid.GetSafeHwnd(), Screen(125, 116));
    AfxPumpPendingMessages();
    EXPECT_EQ(Column(2), "121212");
    const std::vector<COLORREF> after = Pixels(m_grid);
    m_grid.Invalidate();
    m_grid.UpdateWindow();
    EXPECT_EQ(after, Pixels(m_grid));
}
