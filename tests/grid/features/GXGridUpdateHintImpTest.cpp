/*
 * Checks that a change made in one grid reaches another grid as a hint object and is carried out
 * there without sending a further hint. The first tests pair a sending grid, whose document update
 * hands the hint straight to the receiver, with a receiving grid that only logs the operations
 * called on it, so a test calls one Hint method and compares log lines. The later tests use real
 * views on one document and judge by repaints, undo records, update counts and scroll positions.
 * In both setups the grids are initialised first and have hints switched on afterwards. The grids
 * keep their state between the rounds of a loop, so such tests clear logs, counters or pointers as
 * they go.
 */
#include "grid/features/GXGridUpdateHintImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXTabNameListener.h"
#include "grid/features/GXGridHint.h"
#include "grid/engine/GXGridView.h"
#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/SplitterWnd.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "tests/grid/engine/FakeCommandFactory.h"
#include "tests/grid/features/FeaturesLibraryScope.h"
#include "tests/grid/features/TwoGridViewsFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/GridTestEditControl.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/PaintSpy.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using grid_test::CFeaturesLibraryScope;

namespace {

using case_print::PrintTo;

// A grid that logs each update operation a received hint replays, with its arguments and the
// create-hint argument last ("hint 0" when it was FALSE).
class CLoggingGrid : public CGridTestHost
{
public:
    // The default of 2 is neither TRUE nor FALSE and stands for an operation logged without its
    // hint argument. Log("Redraw", {2}, FALSE) writes "Redraw 2 hint 0", while
    // Log("SetCurrentCell", {7, 3, 226}) ends after the last number.
    void Log(const std::string& name, std::initializer_list<long long> args, BOOL hint = 2)
    {
        std::string line = name;
        for (long long a : args)
            line += ' ' + std::to_string(a);
        if (hint != 2)
            line += hint ? " hint 1" : " hint 0";
        m_log.push_back(line);
    }
    // Reduces a pointer to 0 or 1, since an address changes between runs and could not stand in an
    // expected line.
    static long long P(const void* p) { return p == nullptr ? 0 : 1; }

    // The overrides from here on log the call and do not pass it to the base class. A replay
    // therefore changes nothing in this grid, and each line shows just what the hint feature
    // called.
    void Redraw(UINT flags, BOOL h) override { Log("Redraw", {flags}, h); }
    void RedrawCellRange(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r, UINT flags, BOOL h) override
    {
        Log("RedrawCellRange", {t, l, b, r, flags}, h);
    }
    void UpdateRowCount(ROWCOL old, UINT flags, BOOL h) override
    {
        Log("UpdateRowCount", {old, flags}, h);
    }
    void UpdateColCount(ROWCOL old, UINT flags, BOOL h) override
    {
        Log("UpdateColCount", {old, flags}, h);
    }
    // Only the first old size is logged, with -1 for a null array. An array of 17 and 18 shows as
    // 17, so the log does not tell whether later entries arrived.
    void UpdateRowHeights(ROWCOL a, ROWCOL b, int* old, UINT flags, BOOL h) override
    {
        Log("UpdateRowHeights", {a, b, old != nullptr ? old[0] : -1, flags}, h);
    }
    void UpdateColWidths(ROWCOL a, ROWCOL b, int* old, UINT flags, BOOL h) override
    {
        Log("UpdateColWidths", {a, b, old != nullptr ? old[0] : -1, flags}, h);
    }
    void UpdateInsertRows(ROWCOL row, ROWCOL count, UINT flags, BOOL h) override
    {
        Log("UpdateInsertRows", {row, count, flags}, h);
    }
    void UpdateInsertCols(ROWCOL col, ROWCOL count, UINT flags, BOOL h) override
    {
        Log("UpdateInsertCols", {col, count, flags}, h);
    }
    void UpdateRemoveRows(ROWCOL a, ROWCOL b, int* old, UINT flags, BOOL h) override
    {
        Log("UpdateRemoveRows", {a, b, old != nullptr ? old[0] : -1, flags}, h);
    }
    void UpdateRemoveCols(ROWCOL a, ROWCOL b, int* old, UINT flags, BOOL h) override
    {
        Log("UpdateRemoveCols", {a, b, old != nullptr ? old[0] : -1, flags}, h);
    }
    void UpdateMoveRows(ROWCOL a, ROWCOL b, ROWCOL d, UINT flags, BOOL h) override
    {
        Log("UpdateMoveRows", {a, b, d, flags}, h);
    }
    void UpdateMoveCols(ROWCOL a, ROWCOL b, ROWCOL d, UINT flags, BOOL h) override
    {
        Log("UpdateMoveCols", {a, b, d, flags}, h);
    }
    // The position is compared with the expected one and never followed, so a test may pass any
    // pointer as a POSITION. The line starts with 1 when it arrived unchanged.
    void UpdateRangeChange(POSITION pos, ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r,
                           BOOL h) override
    {
        Log("UpdateRangeChange", {pos == m_expectedPos ? 1 : 0, t, l, b, r}, h);
    }
    void InvertSelection(BOOL h) override { Log("InvertSelection", {}, h); }
    void UpdateFrozenRows(ROWCOL frozen, ROWCOL header, UINT flags, BOOL h) override
    {
        Log("UpdateFrozenRows", {frozen, header, flags}, h);
    }
    void UpdateFrozenCols(ROWCOL frozen, ROWCOL header, UINT flags, BOOL h) override
    {
        Log("UpdateFrozenCols", {frozen, header, flags}, h);
    }
    void RefreshRange(const CGXRange& r, const CGXStyle* style, int mode, int type, UINT flags,
                      BOOL h) override
    {
        Log("RefreshRange", {r.top, r.left, r.bottom, r.right, P(style), mode, type, flags}, h);
    }
    void UpdateCoveredCells(ROWCOL a, ROWCOL b, ROWCOL c, ROWCOL d, UINT flags, BOOL h) override
    {
        Log("UpdateCoveredCells", {a, b, c, d, flags}, h);
    }
    void UpdateFloatedCells(ROWCOL a, ROWCOL b, ROWCOL c, ROWCOL d, UINT flags, BOOL h) override
    {
        Log("UpdateFloatedCells", {a, b, c, d, flags}, h);
    }
    void UpdateMergedCells(ROWCOL a, ROWCOL b, ROWCOL c, ROWCOL d, UINT flags, BOOL h) override
    {
        Log("UpdateMergedCells", {a, b, c, d, flags}, h);
    }
    void UpdateZoom(int old, UINT flags, BOOL h) override { Log("UpdateZoom", {old, flags}, h); }
    BOOL StoreZoom(int zoom, BOOL h) override
    {
        Log("StoreZoom", {zoom}, h);
        return TRUE;
    }
    void UpdateReadOnly(BOOL old, BOOL h) override { Log("UpdateReadOnly", {old}, h); }
    // Logs the top row of the new range, or -1 when there is none, and then the number of old
    // ranges. The other edges and the old ranges themselves are not compared.
    void UpdateSelection(const CGXRange* r, const CGXRangeList& old, BOOL h) override
    {
        Log("UpdateSelection", {r != nullptr ? static_cast<long long>(r->top) : -1,
                                old.GetCount()}, h);
    }
    // The answer comes from m_bStores, which lets a test play a view that cannot store its edit.
    BOOL SaveCurrentCell(BOOL store, UINT flags, BOOL h) override
    {
        Log("SaveCurrentCell", {store, flags}, h);
        return m_bStores;
    }
    // The hint argument is left out of the log here and in SetLeftCol, so these lines end with the
    // flags.
    BOOL SetTopRow(ROWCOL row, UINT flags, BOOL) override
    {
        Log("SetTopRow", {row, flags});
        return TRUE;
    }
    BOOL SetLeftCol(ROWCOL col, UINT flags, BOOL) override
    {
        Log("SetLeftCol", {col, flags});
        return TRUE;
    }
    BOOL SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags) override
    {
        Log("SetCurrentCell", {row, col, flags});
        return TRUE;
    }
    void UpdateMoveDataRows(const CGXRange& r, UINT flags, BOOL h) override
    {
        Log("UpdateMoveDataRows", {r.top, r.bottom, flags}, h);
    }
    void UpdateMoveDataCols(const CGXRange& r, UINT flags, BOOL h) override
    {
        Log("UpdateMoveDataCols", {r.left, r.right, flags}, h);
    }
    void UpdateProperties(UINT flags, BOOL h) override { Log("UpdateProperties", {flags}, h); }
    void UpdateStylesMap(UINT flags, BOOL h) override { Log("UpdateStylesMap", {flags}, h); }
    void UpdateBaseStyle(WORD id, UINT flags, BOOL h) override
    {
        Log("UpdateBaseStyle", {id, flags}, h);
    }
    BOOL RefreshUpdatedCells(BOOL recalc, CString* message, BOOL h) override
    {
        Log("RefreshUpdatedCells", {recalc, P(message)}, h);
        return TRUE;
    }

    std::vector<std::string> m_log;
    // Must be set before the hint is sent, because the comparison is made while the hint is
    // replayed.
    POSITION m_expectedPos = nullptr;
    BOOL m_bStores = TRUE;
};

// A grid whose document is the receiving grid alone: every hint it sends goes straight there.
class CSendingGrid : public CGridTestHost
{
public:
    // Delivery is a direct call, so the receiver has finished replaying before the sender's call
    // returns. Tests can read the log at once without pumping messages, and data that lives only
    // in the sending call is still valid during the replay. The view and the number passed in are
    // dropped: the receiver gets a null sender and 0.
    void UpdateAllViews(CView*, LPARAM, CObject* pHint) override
    {
        ++m_sent;
        if (m_receiver != nullptr)
            m_receiver->OnGridUpdate(nullptr, 0, pHint);
    }
    CGXGridCore* m_receiver = nullptr;
    int m_sent = 0;
};

// A tab window's name listener that logs what it hears.
class CLoggingTabNames : public CGXTabNameListener
{
public:
    // Keeps a reference, so the vector must exist for as long as names can still be heard.
    explicit CLoggingTabNames(std::vector<std::string>& log) : m_log(log) {}
    // Turns the window into "own" or "other" by comparing it with m_wnd, which the test sets
    // beforehand; the log then shows whose name was announced without holding an address.
    void SetSheetName(CWnd* pGridWnd, LPCTSTR pszName, BOOL bNamed) override
    {
        m_log.push_back(std::string("SetSheetName ") + (pGridWnd == m_wnd ? "own " : "other ") +
                        pszName + (bNamed ? " 1" : " 0"));
    }
    void GetSheetName(CString&, CWnd*, BOOL) override {}
    CWnd* m_wnd = nullptr;

private:
    std::vector<std::string>& m_log;
};

// Two initialised grids wired in one direction: what the sender hints arrives at the receiver.
// gtest builds a new fixture for each test, so a test starts with an empty log and default ids.
class GXGridUpdateHintImp : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body. That matters for the sender's
        // slot, which Hints() dereferences without a check of its own.
        ASSERT_TRUE(m_sender.Initialize());
        ASSERT_TRUE(m_receiver.Initialize());
        ASSERT_NE(m_sender.m_pUpdateHintImp, nullptr);
        ASSERT_NE(m_receiver.m_pUpdateHintImp, nullptr);
        m_sender.m_receiver = &m_receiver;
        m_sender.EnableHints(TRUE);
        m_receiver.EnableHints(TRUE);
    }

    CGXAbstractGridUpdateHintImp& Hints() { return *m_sender.m_pUpdateHintImp; }

    // Members are constructed in the order declared and destroyed in reverse, so this scope is in
    // place before either grid exists and stays until both are gone. Keep it first.
    CFeaturesLibraryScope m_library;
    CSendingGrid m_sender;
    CLoggingGrid m_receiver;
};

// The send function gets the sender's hint feature and the sending grid. The replayed lines are
// the complete expected log, so an empty list demands that the receiver does nothing.
struct CDispatchCase
{
    const char* name;
    std::function<void(CGXAbstractGridUpdateHintImp&, CGXGridCore*)> send;
    std::vector<std::string> replayed;
};

// Serves two purposes: as old heights or widths it shows up as 17 in the log, and its address
// doubles as the POSITION of the RangeChange case.
int g_oldSizes[] = {17, 18};
// No window is created for it here. The zoom test just assigns its address as the splitter of one
// grid or of both.
CWnd g_splitterStandIn;

// Each sender's values reach the matching update operation of the other view, in the places
// the operation takes them, and never with a hint of its own.
const std::vector<CDispatchCase>& DispatchCases()
{
    // Static because the RefreshRange case takes its address, and the cases run long after this
    // function has returned. A static local also needs no capture in the lambda.
    static const CGXStyle style;
    // The order of the numbers is part of the check: HintUpdateMoveRows(g, 4, 5, 1, 2) must log
    // "UpdateMoveRows 4 5 1 2 hint 0", so swapped arguments change the line. Flags appear in
    // decimal, which turns the 0xE2 of SetCurrentCell into 226; that operation takes no hint
    // argument, so its line has no hint part.
    static const std::vector<CDispatchCase> cases = {
        {"Redraw", [](auto& h, auto g) { h.HintRedraw(g, 2); }, {"Redraw 2 hint 0"}},
        {"RedrawCellRange", [](auto& h, auto g) { h.HintRedrawCellRange(g, 2, 3, 4, 5, 1); },
         {"RedrawCellRange 2 3 4 5 1 hint 0"}},
        {"RowCount", [](auto& h, auto g) { h.HintUpdateRowCount(g, 9, 1); },
         {"UpdateRowCount 9 1 hint 0"}},
        {"ColCount", [](auto& h, auto g) { h.HintUpdateColCount(g, 8, 2); },
         {"UpdateColCount 8 2 hint 0"}},
        {"RowHeights", [](auto& h, auto g) { h.HintUpdateRowHeights(g, 3, 4, g_oldSizes, 1); },
         {"UpdateRowHeights 3 4 17 1 hint 0"}},
        {"ColWidths", [](auto& h, auto g) { h.HintUpdateColWidths(g, 5, 6, g_oldSizes, 2); },
         {"UpdateColWidths 5 6 17 2 hint 0"}},
        {"InsertCols", [](auto& h, auto g) { h.HintUpdateInsertCols(g, 4, 3, 1); },
         {"UpdateInsertCols 4 3 1 hint 0"}},
        {"InsertRows", [](auto& h, auto g) { h.HintUpdateInsertRows(g, 6, 2, 2); },
         {"UpdateInsertRows 6 2 2 hint 0"}},
        {"RemoveCols", [](auto& h, auto g) { h.HintUpdateRemoveCols(g, 2, 3, g_oldSizes, 1); },
         {"UpdateRemoveCols 2 3 17 1 hint 0"}},
        {"RemoveRows", [](auto& h, auto g) { h.HintUpdateRemoveRows(g, 7, 8, nullptr, 1); },
         {"UpdateRemoveRows 7 8 -1 1 hint 0"}},
        {"MoveCols", [](auto& h, auto g) { h.HintUpdateMoveCols(g, 2, 3, 6, 1); },
         {"UpdateMoveCols 2 3 6 1 hint 0"}},
        {"MoveRows", [](auto& h, auto g) { h.HintUpdateMoveRows(g, 4, 5, 1, 2); },
         {"UpdateMoveRows 4 5 1 2 hint 0"}},
        {"RangeChange",
         [](auto& h, auto g) { h.HintUpdateRangeChange(g, g_oldSizes, 1, 2, 3, 4); },
         {"UpdateRangeChange 1 1 2 3 4 hint 0"}},
        {"InvertSelection", [](auto& h, auto g) { h.HintInvertSelection(g); },
         {"InvertSelection hint 0"}},
        {"FrozenRows", [](auto& h, auto g) { h.HintUpdateFrozenRows(g, 2, 1, 1); },
         {"UpdateFrozenRows 2 1 1 hint 0"}},
        {"FrozenCols", [](auto& h, auto g) { h.HintUpdateFrozenCols(g, 3, 0, 2); },
         {"UpdateFrozenCols 3 0 2 hint 0"}},
        {"RefreshRange",
         [](auto& h, auto g) { h.HintRefreshRange(g, CGXRange(2, 3, 4, 5), &style, 1, 2, 1); },
         {"RefreshRange 2 3 4 5 1 1 2 1 hint 0"}},
        {"CoveredCells", [](auto& h, auto g) { h.HintUpdateCoveredCells(g, 1, 2, 3, 4, 1); },
         {"UpdateCoveredCells 1 2 3 4 1 hint 0"}},
        {"ReadOnly", [](auto& h, auto g) { h.HintUpdateReadOnly(g, TRUE); },
         {"UpdateReadOnly 1 hint 0"}},
        {"SelectionWithRange",
         [](auto& h, auto g) {
             // The list and the range live only inside this lambda, which is long enough because
             // the replay happens within the call. The expected "5 1" is the top row of the range
             // and the single old range in the list.
             CGXRangeList old;
             old.AddTail(new CGXRange(1, 1, 2, 2));
             const CGXRange range(5, 1, 6, 2);
             h.HintUpdateSelection(g, &range, old);
         },
         {"UpdateSelection 5 1 hint 0"}},
        {"SelectionWithoutRange",
         [](auto& h, auto g) { h.HintUpdateSelection(g, nullptr, CGXRangeList()); },
         {"UpdateSelection -1 0 hint 0"}},
        {"SaveCurrentCell",
         [](auto& h, auto g) { EXPECT_TRUE(h.HintSaveCurrentCell(g, TRUE, 2)); },
         {"SaveCurrentCell 1 2 hint 0"}},
        {"SetCurrentCell", [](auto& h, auto g) { h.HintSetCurrentCell(g, 7, 3, 0xE2); },
         {"SetCurrentCell 7 3 226"}},
        {"FloatedCells", [](auto& h, auto g) { h.HintUpdateFloatedCells(g, 1, 2, 1, 5, 1); },
         {"UpdateFloatedCells 1 2 1 5 1 hint 0"}},
        {"MergedCells", [](auto& h, auto g) { h.HintUpdateMergedCells(g, 2, 2, 4, 2, 2); },
         {"UpdateMergedCells 2 2 4 2 2 hint 0"}},
        {"MoveDataRows",
         [](auto& h, auto g) { h.HintUpdateMoveDataRows(g, CGXRange().SetWholeRows(3, 9), 1); },
         {"UpdateMoveDataRows 3 9 1 hint 0"}},
        {"MoveDataCols",
         [](auto& h, auto g) { h.HintUpdateMoveDataCols(g, CGXRange().SetWholeCols(2, 4), 2); },
         {"UpdateMoveDataCols 2 4 2 hint 0"}},
        {"Properties", [](auto& h, auto g) { h.HintUpdateProperties(g, 1); },
         {"UpdateProperties 1 hint 0"}},
        {"StylesMap", [](auto& h, auto g) { h.HintUpdateStylesMap(g, 2); },
         {"UpdateStylesMap 2 hint 0"}},
        {"BaseStyle", [](auto& h, auto g) { h.HintUpdateBaseStyle(g, 52770, 1); },
         {"UpdateBaseStyle 52770 1 hint 0"}},
        // The sender recalculated already: the others only draw the marked cells.
        {"RecalcAndRefresh", [](auto& h, auto g) { h.HintRecalcAndRefresh(g, nullptr); },
         {"RefreshUpdatedCells 0 0 hint 0"}},
        {"RefreshUpdatedCells", [](auto& h, auto g) { h.HintRefreshUpdatedCells(g, TRUE); },
         {"RefreshUpdatedCells 0 0 hint 0"}},
        // Zoom follows only panes of the same splitter, and neither grid here has one.
        {"ZoomOutsideSplitters", [](auto& h, auto g) { h.HintUpdateZoom(g, 80, 1); }, {}},
        {"StoreZoomOutsideSplitters", [](auto& h, auto g) { h.HintStoreZoom(g, 150); }, {}},
        // Scrolling follows only panes of a splitter.
        {"ScrollOutsideSplitters", [](auto& h, auto g) { h.HintScroll(g, kGXDown); }, {}},
    };
    return cases;
}

class GXGridUpdateHintDispatch : public GXGridUpdateHintImp,
                                 public testing::WithParamInterface<CDispatchCase>
{
};

TEST_P(GXGridUpdateHintDispatch, ReplaysTheChangeWithoutAHint)
{
    const CDispatchCase& c = GetParam();
    // Lets the RangeChange case log 1 for its position; the other cases do not look at it.
    m_receiver.m_expectedPos = reinterpret_cast<POSITION>(g_oldSizes);
    c.send(Hints(), &m_sender);
    // Compares the whole log, so an extra operation or a second replay fails as well as a wrong
    // argument.
    EXPECT_EQ(m_receiver.m_log, c.replayed);
}

// The case names become parts of the test names, where gtest accepts only letters, digits and
// underscores and demands that they be unique. A new case needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Hints, GXGridUpdateHintDispatch, testing::ValuesIn(DispatchCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Zoom: with the shared-zoom word set every view follows; otherwise only a grid in the
// sender's own stored splitter does.
TEST_F(GXGridUpdateHintImp, ZoomFollowsTheSameSplitterOrASharedZoom)
{
    struct Case
    {
        const char* name;
        WORD shared;
        CWnd* senderSplitter;
        CWnd* receiverSplitter;
        bool follows;
    };
    // A second window object, needed only so that its address differs from the shared one.
    CWnd other;
    // In NoSplitters both pointers are null and thus equal, yet the zoom must not follow: having
    // no splitter does not count as sharing one. SharedZoom has the same null pointers and differs
    // only in the word, so that word alone makes the zoom follow.
    const Case cases[] = {
        {"SameSplitter", 0, &g_splitterStandIn, &g_splitterStandIn, true},
        {"OtherSplitter", 0, &g_splitterStandIn, &other, false},
        {"NoSplitters", 0, nullptr, nullptr, false},
        {"SharedZoom", 1, nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_receiver.m_log.clear();
        // The word is set in the receiver's parameter object and not in the sender's, so the
        // receiving side's setting is the one under test.
        m_receiver.GetParam()->m_wSharedZoom = c.shared;
        m_sender.m_pSplitterWnd = c.senderSplitter;
        m_receiver.m_pSplitterWnd = c.receiverSplitter;
        // Storing and updating the zoom are separate hints. Both are sent in each case to show
        // that they follow the same rule, and the log must hold them in this order.
        Hints().HintStoreZoom(&m_sender, 150);
        Hints().HintUpdateZoom(&m_sender, 100, 1);
        const std::vector<std::string> followed = {"StoreZoom 150 hint 0",
                                                   "UpdateZoom 100 1 hint 0"};
        EXPECT_EQ(m_receiver.m_log, c.follows ? followed : std::vector<std::string>{});
    }
    // The grids outlive the local window, so neither may be left pointing at it, whichever case
    // comes last in the table.
    m_sender.m_pSplitterWnd = nullptr;
    m_receiver.m_pSplitterWnd = nullptr;
}

// A grid replays only hints of its own grid id, or those sent to every grid (-1).
TEST_F(GXGridUpdateHintImp, ReplaysOnlyHintsOfItsGridId)
{
    struct Case
    {
        const char* name;
        int senderId;
        int receiverId;
        bool replayed;
    };
    // The wildcard is the sender's id: -1 reaches a receiver with id 5, while 1 does not reach 2.
    // The table has no case with -1 on the receiving side.
    const Case cases[] = {
        {"BothDefault", 0, 0, true},
        {"SameId", 2, 2, true},
        {"OtherId", 1, 2, false},
        {"EveryGrid", -1, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_receiver.m_log.clear();
        m_sender.m_nGridId = c.senderId;
        m_receiver.m_nGridId = c.receiverId;
        Hints().HintRedraw(&m_sender, 1);
        EXPECT_EQ(m_receiver.m_log.size(), c.replayed ? 1u : 0u);
    }
}

// Every other view stores its edit, and the sender learns whether all of them could.
TEST_F(GXGridUpdateHintImp, SaveCurrentCellAnswersForEveryView)
{
    // The receiver's return value has to travel back to the sender within the call. With stores at
    // FALSE the log grid refuses, and HintSaveCurrentCell must answer FALSE although the hint
    // itself was delivered.
    for (BOOL stores : {TRUE, FALSE}) {
        SCOPED_TRACE(stores);
        m_receiver.m_bStores = stores;
        EXPECT_EQ(Hints().HintSaveCurrentCell(&m_sender, TRUE, 2), stores);
    }
}

// Objects that are not grid hints, and hints reaching a grid without a parameter object, are
// left alone.
TEST_F(GXGridUpdateHintImp, IgnoresWhatIsNoHintForIt)
{
    // A style can be passed where a CObject pointer is expected, so the receiver has to tell by
    // the object's type that this is no hint. The null object in the next call is the other input
    // it must tolerate.
    CGXStyle notAHint;    // a framework object, but no hint
    m_receiver.OnGridUpdate(nullptr, 0, &notAHint);
    m_receiver.OnGridUpdate(nullptr, 0, nullptr);
    // This grid is never initialised, which is how it comes to have no parameter object. The
    // feature is therefore a local object that is called directly, with the grid passed in,
    // instead of being reached through the grid's own slot.
    CLoggingGrid bare;
    CGXGridUpdateHintImp imp;
    CGXGridHint hint(1, 0);
    imp.OnGridUpdate(&bare, &hint);
    EXPECT_TRUE(m_receiver.m_log.empty());
    EXPECT_TRUE(bare.m_log.empty());
}

// The tab window hears the receiving grid's sheet name, marked as named.
TEST_F(GXGridUpdateHintImp, TabActivationNamesTheSheetOfTheOtherView)
{
    std::vector<std::string> log;
    auto* names = new CLoggingTabNames(log);
    // Makes "own" in the log mean the receiving grid.
    names->m_wnd = &m_receiver;
    GXGetAppData()->m_pTabNameListener = names;    // owned by the application data
    m_receiver.GetParam()->m_sSheetName = "Summary";
    // The hint names the sender, but the expected line holds the receiver's window and sheet name:
    // each grid that gets the hint announces its own sheet. The final 1 is the named mark.
    Hints().HintTabWndActivate(&m_sender);
    EXPECT_EQ(log, std::vector<std::string>{"SetSheetName own Summary 1"});
}

// The "UpdateHint" maker installs one feature per grid and leaves a filled slot alone.
TEST_F(GXGridUpdateHintImp, MakerFillsOnlyAnEmptySlot)
{
    // SetUp has already initialised both grids, so the slot is filled here and the explicit
    // install below is a second one. The pointer must stay the same, and the two grids must not
    // share one object.
    CGXAbstractGridUpdateHintImp* installed = m_sender.m_pUpdateHintImp;
    EXPECT_NE(dynamic_cast<CGXGridUpdateHintImp*>(installed), nullptr);
    GXInstallUpdateHintImp(&m_sender);
    EXPECT_EQ(m_sender.m_pUpdateHintImp, installed);
    EXPECT_NE(m_receiver.m_pUpdateHintImp, installed);
}

// A grid view that counts the document updates it receives.
class CCountingView : public CGXGridView
{
public:
    // Counts before handing on, so an update is counted even when the grid then ignores it because
    // of its id.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        ++m_updates;
        CGXGridView::OnUpdate(pSender, lHint, pHint);
    }
    int m_updates = 0;
};

// Two views A and B of one document side by side in a shown window, sharing one parameter
// object, with hints on: what the program's child frame holds when a table is split.
class GXGridUpdateHintViews : public grid_features_test::CTwoGridViewsFixture<CCountingView>
{
protected:
    GXGridUpdateHintViews() : CTwoGridViewsFixture("UpdateHintTest") {}
    void SetUp() override
    {
        // A fatal failure inside MakeViews would only leave that function; the wrapper ends SetUp
        // as well, before the view pointers are used.
        ASSERT_NO_FATAL_FAILURE(MakeViews());
        m_a->OnInitialUpdate();
        ASSERT_TRUE(m_a->SetRowCount(20));
        ASSERT_TRUE(m_a->SetColCount(5));
        // B takes over A's parameter object after A has its 20 rows and 5 columns and before B's
        // own initial update, so B starts up on the shared table.
        m_b->SetParam(m_a->GetParam(), FALSE);
        m_b->OnInitialUpdate();
        m_a->EnableHints(TRUE);
        m_b->EnableHints(TRUE);
        // Draining the queue and then clearing the counters keeps the work of the setup out of
        // what a test counts.
        AfxPumpPendingMessages();
        m_a->m_updates = m_b->m_updates = 0;
    }
};

// A row height changed in A repaints the row in B, which neither changes the height again nor
// records a second undo step nor sends a hint back; views of different grid ids ignore it.
TEST_F(GXGridUpdateHintViews, RowHeightChangeRepaintsTheOtherView)
{
    struct Case
    {
        const char* name;
        int idA;
        int idB;
        bool repainted;
    };
    const Case cases[] = {
        {"SameGrid", 0, 0, true},
        {"OtherGrids", 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_a->m_nGridId = c.idA;
        m_b->m_nGridId = c.idB;
        // Each round gets fresh recorders, so a count of 1 belongs to that round alone. They are
        // locals that the views outlive, which is why both pointers are cleared at the end of the
        // round.
        grid_test::CFakeCommandFactory undoA;
        grid_test::CFakeCommandFactory undoB;
        m_a->m_pUndoImp = &undoA;
        m_b->m_pUndoImp = &undoB;
        // Assigning ids and recorders comes first, then pending paints are worked off, and only
        // then is the spy attached. Paints it sees therefore belong to the height change.
        AfxPumpPendingMessages();
        m_a->m_updates = m_b->m_updates = 0;
        CPaintSpyHook spy(m_b->GetSafeHwnd());

        // Adds to the present height instead of setting a fixed one. The second round finds the
        // row already 25 higher, and a fixed value would then be no change at all.
        ASSERT_TRUE(m_a->SetRowHeight(3, 3, m_a->GetRowHeight(3) + 25));
        AfxPumpPendingMessages();

        if (c.repainted) {
            ASSERT_FALSE(spy.Paints().empty());
            // The bounds of the last paint must span row 3 from top to bottom in B's own
            // coordinates. The cell is measured after the change, and a larger painted area is
            // accepted.
            const RECT painted = BoundsOf(spy.Paints().back());
            const CRect row3 = m_b->CalcCellRectNoSpan(3, 1);
            EXPECT_LE(painted.top, row3.top);
            EXPECT_GE(painted.bottom, row3.bottom);
        } else {
            EXPECT_TRUE(spy.Paints().empty());
        }
        EXPECT_EQ(undoA.m_added.size(), 1u);
        EXPECT_EQ(undoB.m_added.size(), 0u);
        EXPECT_EQ(m_a->m_updates, 0);    // B's replay sent nothing back
        // Holds for both cases: the document delivers the update to B whatever its id, and the id
        // only decides whether the grid acts on it. The absence of a paint is what shows that it
        // was ignored.
        EXPECT_GE(m_b->m_updates, 1);
        m_a->m_pUndoImp = nullptr;
        m_b->m_pUndoImp = nullptr;
    }
}

// Saving the current cell in A saves B's edit too, and fails when B cannot store it.
TEST_F(GXGridUpdateHintViews, SaveCurrentCellFailsWhenTheOtherViewRefuses)
{
    // The control is registered on B only, so the edit that decides the outcome is B's; A gets
    // none here.
    CGridTestEditControl* edit = CGridTestEditControl::RegisterOn(*m_b);
    for (BOOL valid : {TRUE, FALSE}) {
        SCOPED_TRACE(valid);
        // The cell is made current first and the control marked as being edited afterwards, which
        // imitates typed text that has not been stored yet.
        ASSERT_TRUE(m_b->SetCurrentCell(2, 2));
        edit->m_bActive = TRUE;
        edit->m_bModified = TRUE;
        edit->m_sText = "12";
        edit->m_bValid = valid;
        // The last TRUE asks for the hint to be sent. Without it the call would not reach B, and
        // B's refusal could not show in the result.
        EXPECT_EQ(m_a->SaveCurrentCell(TRUE, kGXUpdateNow, TRUE), valid);
        // Leaves no active, invalid edit behind for the next round or for the teardown.
        edit->m_bValid = TRUE;
        edit->m_bActive = FALSE;
    }
}

struct CScrollCase
{
    const char* name;
    bool dynamicSplit;
    GXDirection direction;    // of the left pane's scroll
    // Read only when the scroll goes down. For a scroll to the right the test expects the right
    // pane to stay put whatever this says.
    bool rightFollows;
};

// Only a splitter that splits on demand is the grid's own; its panes side by side share
// their rows, not their columns.
const CScrollCase kScrollCases[] = {
    {"DynamicDown", true, kGXDown, true},
    {"DynamicRight", true, kGXRight, false},
    {"StaticDown", false, kGXDown, false},
};

class GXGridUpdateHintPanes : public GXGridUpdateHintViews,
                              public testing::WithParamInterface<CScrollCase>
{
};

TEST_P(GXGridUpdateHintPanes, VerticalScrollMovesThePaneBeside)
{
    const CScrollCase& c = GetParam();
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(&m_parent, 1, 2));
    // Both kinds start as the same static splitter with one row and two panes, and the style bit
    // is the only difference. A different outcome can therefore come from nothing but the
    // splitter's kind.
    if (c.dynamicSplit)
        splitter.ModifyStyle(0, SPLS_DYNAMIC_SPLIT);
    // Ties both panes to the fixture's document, so that an update sent by the left one can reach
    // the right one.
    CCreateContext context;
    context.m_pCurrentDoc = &m_doc;
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CGXGridView), CSize(200, 300), &context));
    auto* left = dynamic_cast<CGXGridView*>(splitter.GetPane(0, 0));
    ASSERT_NE(left, nullptr);
    left->OnInitialUpdate();
    ASSERT_TRUE(left->SetRowCount(100));
    ASSERT_TRUE(left->SetColCount(30));
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CGXGridView), CSize(200, 300), &context));
    auto* right = dynamic_cast<CGXGridView*>(splitter.GetPane(0, 1));
    ASSERT_NE(right, nullptr);
    // The right pane joins the left pane's table of 100 rows and 30 columns before its initial
    // update, as B does in the fixture's SetUp.
    right->SetParam(left->GetParam(), FALSE);
    right->OnInitialUpdate();
    left->EnableHints(TRUE);
    right->EnableHints(TRUE);
    AfxPumpPendingMessages();
    // The starting position is kept from before the scroll, as the cases where the pane must not
    // move compare against it.
    const ROWCOL rightTop = right->GetTopRow();
    const ROWCOL rightLeft = right->GetLeftCol();

    ASSERT_TRUE(left->Scroll(c.direction, 5));
    AfxPumpPendingMessages();

    if (c.direction == kGXDown) {
        // Makes sure the left pane really moved. Otherwise two panes still standing at the same
        // row would pass as one following the other.
        ASSERT_NE(left->GetTopRow(), rightTop);
        EXPECT_EQ(right->GetTopRow(), c.rightFollows ? left->GetTopRow() : rightTop);
    } else {
        ASSERT_NE(left->GetLeftCol(), rightLeft);
        EXPECT_EQ(right->GetTopRow(), rightTop);
    }
    // Columns are not shared between panes side by side, so this must hold for each direction and
    // each kind of splitter.
    EXPECT_EQ(right->GetLeftCol(), rightLeft);
    // Takes the splitter and its panes down as child windows while the local splitter object still
    // exists. The parent belongs to the fixture and would otherwise outlive it.
    m_parent.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Splitters, GXGridUpdateHintPanes, testing::ValuesIn(kScrollCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
