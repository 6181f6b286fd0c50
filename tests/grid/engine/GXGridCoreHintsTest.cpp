/*
 * Checks which update notices a grid core passes to its hint feature when it is changed, and when
 * it must stay silent. A recording feature is installed in the grid before it is initialized; it
 * turns the notices it logs into short strings, which the tests compare with the expected text.
 * Setup produces notices of its own, so the log is emptied before a measured change. Silence is
 * tested in two ways: hints switched off for the whole grid, and the create-hint argument passed
 * as FALSE to a single call.
 */
#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"

#include "platform/core/Object.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using grid_test::CGridLibraryScope;

namespace {

// Records every hint a grid sends as "Name(arguments)"; the grid must always be its own.
class CRecordingHints : public CGXAbstractGridUpdateHintImp
{
public:
    explicit CRecordingHints(CGXGridCore* grid) : m_grid(grid) {}

    void OnGridUpdate(CGXGridCore* g, CObject* hint) override
    {
        // A hint arriving with a foreign grid is stored as null, so comparing the list with the
        // sent address checks the grid and the hint together.
        m_received.push_back(g == m_grid ? hint : nullptr);
    }
    // No grid is handed to Log here, so the entry reads "Redraw(OTHER)". It matches no expected
    // text, so a redraw hint during a measured change fails the test.
    void HintRedraw(CGXGridCore*, UINT) override { Log("Redraw"); }
    void HintRedrawCellRange(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override
    {
        Log("RedrawCellRange");
    }
    void HintUpdateRowCount(CGXGridCore* g, ROWCOL old, UINT f) override
    {
        Log("UpdateRowCount", g, {old, f});
    }
    void HintUpdateColCount(CGXGridCore* g, ROWCOL old, UINT f) override
    {
        Log("UpdateColCount", g, {old, f});
    }
    void HintUpdateRowHeights(CGXGridCore* g, ROWCOL a, ROWCOL b, int* old, UINT f) override
    {
        // The address of the old heights differs from run to run, so only its presence is logged:
        // 1 when the array is given, 0 when it is null.
        Log("UpdateRowHeights", g, {a, b, old != nullptr ? 1u : 0u, f});
    }
    void HintUpdateColWidths(CGXGridCore* g, ROWCOL a, ROWCOL b, int*, UINT f) override
    {
        Log("UpdateColWidths", g, {a, b, f});
    }
    void HintUpdateInsertCols(CGXGridCore* g, ROWCOL a, ROWCOL n, UINT f) override
    {
        Log("UpdateInsertCols", g, {a, n, f});
    }
    void HintUpdateInsertRows(CGXGridCore* g, ROWCOL a, ROWCOL n, UINT f) override
    {
        Log("UpdateInsertRows", g, {a, n, f});
    }
    void HintUpdateRemoveCols(CGXGridCore* g, ROWCOL a, ROWCOL b, int*, UINT f) override
    {
        Log("UpdateRemoveCols", g, {a, b, f});
    }
    void HintUpdateRemoveRows(CGXGridCore* g, ROWCOL a, ROWCOL b, int*, UINT f) override
    {
        Log("UpdateRemoveRows", g, {a, b, f});
    }
    // Hints with an empty body leave no trace in the log, so the tests neither demand nor forbid
    // them.
    void HintUpdateMoveCols(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, UINT) override {}
    void HintUpdateMoveRows(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, UINT) override {}
    void HintUpdateRangeChange(CGXGridCore*, void*, ROWCOL, ROWCOL, ROWCOL, ROWCOL) override {}
    void HintInvertSelection(CGXGridCore*) override {}
    void HintUpdateFrozenRows(CGXGridCore* g, ROWCOL frozen, ROWCOL header, UINT f) override
    {
        Log("UpdateFrozenRows", g, {frozen, header, f});
    }
    void HintUpdateFrozenCols(CGXGridCore* g, ROWCOL frozen, ROWCOL header, UINT f) override
    {
        Log("UpdateFrozenCols", g, {frozen, header, f});
    }
    void HintRefreshRange(CGXGridCore* g, const CGXRange& r, const CGXStyle*, int mode,
                          int type, UINT f) override
    {
        // The corners come in the order top, left, bottom, right, followed by mode, type and
        // flags. The style pointer is not logged. The casts are needed because a braced list
        // refuses an implicit int to ROWCOL conversion.
        Log("RefreshRange", g, {r.top, r.left, r.bottom, r.right, static_cast<ROWCOL>(mode),
                                static_cast<ROWCOL>(type), f});
    }
    void HintUpdateCoveredCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override {}
    void HintUpdateZoom(CGXGridCore* g, int old, UINT f) override
    {
        Log("UpdateZoom", g, {static_cast<ROWCOL>(old), f});
    }
    void HintStoreZoom(CGXGridCore* g, int zoom) override
    {
        Log("StoreZoom", g, {static_cast<ROWCOL>(zoom)});
    }
    void HintUpdateReadOnly(CGXGridCore* g, BOOL old) override
    {
        Log("UpdateReadOnly", g, {static_cast<ROWCOL>(old)});
    }
    void HintTabWndActivate(CGXGridCore*) override {}
    void HintUpdateSelection(CGXGridCore*, const CGXRange*, const CGXRangeList&) override {}
    BOOL HintSaveCurrentCell(CGXGridCore*, BOOL, UINT) override { return TRUE; }
    void HintScroll(CGXGridCore*, GXDirection) override {}
    void HintSetCurrentCell(CGXGridCore*, ROWCOL, ROWCOL, UINT) override {}
    void HintUpdateFloatedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override {}
    void HintUpdateMergedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override {}
    void HintLockSelectionFrame(CGXGridCore*, UINT) override {}
    void HintUpdateMoveDataRows(CGXGridCore*, const CGXRange&, UINT) override {}
    void HintUpdateMoveDataCols(CGXGridCore*, const CGXRange&, UINT) override {}
    void HintUpdateProperties(CGXGridCore* g, UINT f) override
    {
        Log("UpdateProperties", g, {f});
    }
    void HintUpdateStylesMap(CGXGridCore* g, UINT f) override { Log("UpdateStylesMap", g, {f}); }
    void HintUpdateBaseStyle(CGXGridCore* g, WORD id, UINT f) override
    {
        Log("UpdateBaseStyle", g, {id, f});
    }
    void HintRecalcAndRefresh(CGXGridCore*, CObject*) override {}
    void HintRefreshUpdatedCells(CGXGridCore* g, BOOL recalc) override
    {
        Log("RefreshUpdatedCells", g, {static_cast<ROWCOL>(recalc)});
    }

    std::vector<std::string> m_log;
    std::vector<CObject*> m_received;

private:
    // Builds one log entry: the name, then "grid" or "OTHER", then the numbers, each after a
    // comma. For example, UpdateRowCount with old count 7 and flags 2 becomes
    // "UpdateRowCount(grid,7,2)".
    void Log(const char* name, CGXGridCore* g = nullptr, std::vector<ROWCOL> args = {})
    {
        std::ostringstream out;
        out << name << '(' << (g == m_grid ? "grid" : "OTHER");
        for (ROWCOL a : args)
            out << ',' << a;
        out << ')';
        m_log.push_back(out.str());
    }
    CGXGridCore* m_grid;
};

// A grid with the recording feature, its library started, 10 rows and 6 columns.
class GXGridCoreHints : public testing::Test
{
protected:
    void SetUp() override
    {
        // The feature must be in place before the grid is initialized and sized. The fixture never
        // deletes it; it is entered in the grid's delete list instead, and m_hints is just a
        // second pointer for reading the logs.
        m_hints = new CRecordingHints(&m_grid);
        m_grid.m_pUpdateHintImp = m_hints;
        m_grid.AddToDeleteList(m_hints);
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(10));
        ASSERT_TRUE(m_grid.SetColCount(6));
        // Drops whatever the sizing calls above have logged, so a test starts from an empty log.
        m_hints->m_log.clear();
    }

    // Declared before the grid, so the library scope is built first and destroyed last.
    CGridLibraryScope m_library;
    CGridTestHost m_grid;
    CRecordingHints* m_hints = nullptr;
};

// Update marks that only a formula sheet keeps: its work style holds no value.
class CFormulaLikeData : public CGXData
{
public:
    // Answers FALSE for every cell, so the hint expected in the last test comes without any cell
    // being reported as marked.
    BOOL GetUpdateFlag(ROWCOL, ROWCOL) override { return FALSE; }
};

// One change and the exact entries it must log, in order. The change is run twice, so it must bear
// repeating on the same grid.
struct HintCase
{
    const char* name;
    std::function<void(CGXGridCore&)> change;
    std::vector<std::string> hints;
};

} // namespace

// Each change tells the other views once, with what they need to replay it; with hints off,
// or while replaying a received hint (create-hint FALSE), nothing is sent.
TEST_F(GXGridCoreHints, ChangesSendTheirHintOnlyWhileHintsAreOn)
{
    // Read from the grid's own styles map, so the expected text of the StandardStyle case follows
    // the id in use.
    const WORD standard = m_grid.GetParamStylesMap()->m_wStyleStandard;
    // The cases share one grid and their effects carry over, so order matters. Zoom expects the
    // old value 100 and would fail after another case that had altered the zoom.
    const HintCase cases[] = {
        {"InsertRows",
         [](CGXGridCore& g) { g.InsertRows(3, 2, nullptr, nullptr, nullptr, 0, kGXUpdateNow); },
         {"UpdateInsertRows(grid,3,2,2)"}},
        {"RemoveCols", [](CGXGridCore& g) { g.RemoveCols(2, 4); },
         {"UpdateRemoveCols(grid,2,4,1)"}},
        {"RowCount", [](CGXGridCore& g) { g.UpdateRowCount(7, 2, TRUE); },
         {"UpdateRowCount(grid,7,2)"}},
        // The old heights go along, so a view can scroll what did not change.
        {"RowHeight", [](CGXGridCore& g) { g.SetRowHeight(2, 3, 40, nullptr, kGXUpdateScroll); },
         {"UpdateRowHeights(grid,2,3,1,4)"}},
        {"Frozen", [](CGXGridCore& g) { g.SetFrozenCols(2, 1); },
         {"UpdateFrozenCols(grid,0,0,1)"}},
        {"Zoom", [](CGXGridCore& g) { g.SetZoom(150); },
         {"StoreZoom(grid,150)", "UpdateZoom(grid,100,1)"}},
        {"ReadOnly",
         [](CGXGridCore& g) {
             // The hint carries the state before the call: switching on logs 0, switching off logs
             // 1. Ending with FALSE also keeps the later cases from running on a read-only grid.
             g.SetReadOnly(TRUE);
             g.SetReadOnly(FALSE);
         },
         {"UpdateReadOnly(grid,0)", "UpdateReadOnly(grid,1)"}},
        {"Refresh",
         [](CGXGridCore& g) { g.RefreshRange(CGXRange(1, 2, 3, 4), nullptr, 1, 0, 2, TRUE); },
         {"RefreshRange(grid,1,2,3,4,1,0,2)"}},
        {"StandardStyle",
         [](CGXGridCore& g) { g.ChangeStandardStyle(CGXStyle().SetValue("x")); },
         {"UpdateBaseStyle(grid," + std::to_string(standard) + ",1)"}},
        {"Properties", [](CGXGridCore& g) { g.UpdateProperties(2, TRUE); },
         {"UpdateProperties(grid,2)"}},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in each round, because the previous case ended with hints off.
        m_grid.EnableHints(TRUE);
        m_hints->m_log.clear();
        c.change(m_grid);
        // Comparing the whole list also catches a hint that is extra, doubled or out of order.
        EXPECT_EQ(m_hints->m_log, c.hints);

        m_grid.EnableHints(FALSE);
        m_hints->m_log.clear();
        c.change(m_grid);
        EXPECT_TRUE(m_hints->m_log.empty());
    }
}

TEST_F(GXGridCoreHints, ReplayedChangesSendNothing)
{
    // With hints on, only the FALSE passed as the last argument can account for the empty log. The
    // same row count call with TRUE logs an entry in the test above.
    m_grid.EnableHints(TRUE);
    m_grid.UpdateRowCount(7, 2, FALSE);
    m_grid.UpdateInsertRows(1, 1, 1, FALSE);
    // The first argument is the old zoom, not the new one.
    m_grid.UpdateZoom(100, 1, FALSE);
    m_grid.RefreshRange(CGXRange(1, 1), nullptr, 0, 0, 1, FALSE);
    EXPECT_TRUE(m_hints->m_log.empty());
}

TEST_F(GXGridCoreHints, ReceivedHintsGoToTheFeature)
{
    // The hint needs no content, since it is recognized by its address alone.
    struct CHint : CObject {} hint;
    m_grid.OnGridUpdate(nullptr, 0, &hint);
    EXPECT_EQ(m_hints->m_received, (std::vector<CObject*>{&hint}));
}

// Redrawing the cells a recalculation marked tells the other views, unless it replays a hint.
TEST(GXGridCoreUpdatedCellsHint, RefreshOfMarkedCellsIsPassedOn)
{
    // Built by hand rather than with the fixture, because the special data object has to be
    // installed before Initialize runs.
    CGridLibraryScope library;
    CGridTestHost grid;
    auto* hints = new CRecordingHints(&grid);
    grid.m_pUpdateHintImp = hints;
    grid.AddToDeleteList(hints);
    // Must come before the next lines, which dereference GetParam().
    grid.SetParam(nullptr);
    auto* data = new CFormulaLikeData;
    grid.GetParam()->SetData(data, TRUE);
    data->InitParam(grid.GetParam());
    ASSERT_TRUE(grid.Initialize());
    ASSERT_TRUE(grid.SetRowCount(3));
    ASSERT_TRUE(grid.SetColCount(3));
    grid.EnableHints(TRUE);
    hints->m_log.clear();
    // The first argument is the recalculation flag that ends up in the entry, the third decides
    // whether a hint is sent. Had the second call sent one, a further entry
    // "RefreshUpdatedCells(grid,0)" would follow.
    EXPECT_TRUE(grid.RefreshUpdatedCells(TRUE, nullptr, TRUE));
    EXPECT_TRUE(grid.RefreshUpdatedCells(FALSE, nullptr, FALSE));
    EXPECT_EQ(hints->m_log, (std::vector<std::string>{"RefreshUpdatedCells(grid,1)"}));
}
