/*
 * Exercises the forwarding layer of CGXGridCore by installing fake features that write each call
 * they follow as a line of text into one shared log. CFakeFeatureGrid builds the fakes, hands each
 * one its own address and stores them in the grid's feature pointers. A test then calls the grid
 * and compares the log, or the fixed answers the fakes give, with what it expects. Because the log
 * is global and outlives a test, a test that reads it empties it first, just before the calls it
 * wants to see. Later tests use real stores into the grid to check undo recording, cancelling,
 * prompting and clipping, and bare grids without features to check the fallback answers.
 */
#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractCommandFactory.h"
#include "grid/engine/GXAbstractGridClearCellsImp.h"
#include "grid/engine/GXAbstractGridCoveredCellsImp.h"
#include "grid/engine/GXAbstractGridCutPasteImp.h"
#include "grid/engine/GXAbstractGridDirectCopyMoveCellsImp.h"
#include "grid/engine/GXAbstractGridDropTargetImp.h"
#include "grid/engine/GXAbstractGridExcelLikeFrameImp.h"
#include "grid/engine/GXAbstractGridOptionalCellImp.h"
#include "grid/engine/GXAbstractGridRangeNameImp.h"
#include "grid/engine/GXAbstractGridResizeToFitImp.h"
#include "grid/engine/GXAbstractGridSortImp.h"
#include "grid/engine/GXAbstractGridExcelLikeFillImp.h"
#include "grid/engine/GXAbstractGridFloatCellsImp.h"
#include "grid/engine/GXAbstractGridHideCellsImp.h"
#include "grid/engine/GXAbstractGridMergeCellsImp.h"
#include "grid/engine/GXAbstractGridPrintImp.h"
#include "grid/engine/GXAbstractLongOperationImp.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "tests/grid/engine/FakeCommandFactory.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/VirtualClock.h"

#include "platform/core/DWordArray.h"
#include "platform/core/PtrArray.h"
#include "platform/core/ObArray.h"
#include "platform/ui/framework/CmdUI.h"
#include "tests/support/ScriptedUiServices.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using grid_test::CFakeCommand;
using grid_test::CFakeCommandFactory;
using grid_test::CGridLibraryScope;

namespace {

// Every fake feature writes "Operation(grid ok, arguments...)" into one log.
std::vector<std::string> g_log;

// Formats a range as top, left, bottom, right, so rows and columns alternate: CGXRange(2, 3, 4, 5)
// gives "2,3,4,5". Expected strings throughout the tests depend on this order and on there being
// no spaces.
std::string Range(const CGXRange& r)
{
    std::ostringstream out;
    out << r.top << ',' << r.left << ',' << r.bottom << ',' << r.right;
    return out.str();
}

// Mixed into each fake beside its feature interface. It keeps the grid the fake was built for, so
// a log line can show whether the core passed that same grid on.
class CFakeFeatures
{
public:
    explicit CFakeFeatures(CGXGridCore* grid) : m_grid(grid) {}
    // Compares addresses only. A forwarder that passes a null or a different grid logs "OTHER",
    // which makes the comparison with the expected "grid" text fail.
    std::string Grid(CGXGridCore* grid) const { return grid == m_grid ? "grid" : "OTHER"; }
    CGXGridCore* m_grid;
};

// Claims that any cell asked about lies in the covered block 1,1,3,3, until a test clears
// m_claims. The members that neither log nor carry data are there because the interface needs them
// overridden.
class CFakeCovered : public CGXAbstractGridCoveredCellsImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    // Every argument goes into the log in the order received, so a forwarder that swaps or drops
    // one changes the text. The later fakes that log follow the same pattern.
    BOOL SetCoveredCells(CGXGridCore* g, ROWCOL r, ROWCOL c, ROWCOL r2, ROWCOL c2, UINT f,
                         int ct) override
    {
        std::ostringstream out;
        out << "SetCoveredCells(" << Grid(g) << ',' << r << ',' << c << ',' << r2 << ',' << c2
            << ',' << f << ',' << ct << ')';
        g_log.push_back(out.str());
        return TRUE;
    }
    // Follows the lookup convention the span tests rely on: null means no claim and leaves the
    // caller's range as it was, otherwise the caller's own range is filled in and its address
    // returned.
    CGXRange* GetCoveredRange(CGXGridCore*, ROWCOL, ROWCOL, CGXRange& range) override
    {
        if (!m_claims)
            return nullptr;
        range.SetCellRange(1, 1, 3, 3);
        return &range;
    }
    BOOL StoreCoveredCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, BOOL) override
    {
        return TRUE;
    }
    void UpdateCoveredCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
    // Logs the range but leaves it alone, so the feature asked next still sees the original cells.
    void ExpandRange(CGXGridCore* g, CGXRange& range) override
    {
        g_log.push_back("ExpandCovered(" + Grid(g) + ',' + Range(range) + ')');
    }
    void PrepareRemoveRows(CGXGridCore*, ROWCOL, ROWCOL, UINT&, int) override {}
    void PrepareRemoveCols(CGXGridCore*, ROWCOL, ROWCOL, UINT&, int) override {}
    // Cleared by the span test to let the query fall through to the merged cells.
    bool m_claims = true;
};

// Last in the chain of span features. Unlike the covered and merged fakes it has no switch: it
// claims the range 2,2,2,9 for whichever cell is asked about.
class CFakeFloat : public CGXAbstractGridFloatCellsImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    void SetFloatCellsMode(CGXGridCore*, WORD, BOOL) override {}
    void DeferFloatCellsUpdate(CGXGridCore*, const CGXRange&, ROWCOL) override {}
    BOOL EvaluateFloatCells(CGXGridCore*, const CGXRange&, CGXRange&, BOOL, BOOL) override
    {
        return FALSE;
    }
    CGXRange* GetFloatedCellRange(CGXGridCore*, ROWCOL, ROWCOL, CGXRange& range) override
    {
        range.SetCellRange(2, 2, 2, 9);
        return &range;
    }
    BOOL CanFloatCellText(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle&,
                          BOOL) override
    {
        return FALSE;
    }
    // The control and the style are left out of the text, so a test may pass a null control here.
    // The BOOL prints as 0 or 1.
    BOOL CanFloatCell(CGXGridCore* g, CGXControl*, ROWCOL r, ROWCOL c, const CGXStyle&,
                      BOOL b) override
    {
        std::ostringstream out;
        out << "CanFloatCell(" << Grid(g) << ',' << r << ',' << c << ',' << b << ')';
        g_log.push_back(out.str());
        return TRUE;
    }
    BOOL SetFloatedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override
    {
        return FALSE;
    }
    void UpdateFloatedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
    // Text floats two columns further right.
    void ExpandRange(CGXGridCore* g, CGXRange& range) override
    {
        // Logged before the widening, so the entry shows the range as it arrived: 2,3,5,5 is
        // logged and 2,3,5,7 is handed back.
        g_log.push_back("ExpandFloated(" + Grid(g) + ',' + Range(range) + ')');
        range.right += 2;
    }
    // Logged so that a test can check where in the grid's initialization this call comes.
    void InitFloatCells(CGXGridCore* g) override
    {
        g_log.push_back("InitFloatCells(" + Grid(g) + ')');
    }
};

// Claims the block 2,1,5,1 for any cell while m_claims is set. The block differs from those of the
// covered and floating fakes, so the range that comes back tells which feature answered.
class CFakeMerge : public CGXAbstractGridMergeCellsImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    void SetMergeCellsMode(CGXGridCore*, WORD, BOOL) override {}
    void DeferMergeCellsUpdate(CGXGridCore*, const CGXRange&, ROWCOL, ROWCOL) override {}
    BOOL EvaluateMergeCells(CGXGridCore*, const CGXRange&, CGXRange&, BOOL, BOOL) override
    {
        return FALSE;
    }
    CGXRange* GetMergedCellRange(CGXGridCore*, ROWCOL, ROWCOL, CGXRange& range, int) override
    {
        if (!m_claims)
            return nullptr;
        range.SetCellRange(2, 1, 5, 1);
        return &range;
    }
    BOOL CanMergeCell(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle&, int) override
    {
        return FALSE;
    }
    BOOL CanMergeStyles(CGXGridCore*, const CGXStyle&, const CGXStyle&) override { return FALSE; }
    // The leading d is logged before the four cell coordinates, so a call with 1, 2, 3, 4, 5, 2
    // reads d = 1, cells 2,3 to 4,5 and flags 2.
    BOOL SetMergedCells(CGXGridCore* g, int d, ROWCOL r, ROWCOL c, ROWCOL r2, ROWCOL c2,
                        UINT f) override
    {
        std::ostringstream out;
        out << "SetMergedCells(" << Grid(g) << ',' << d << ',' << r << ',' << c << ',' << r2
            << ',' << c2 << ',' << f << ')';
        g_log.push_back(out.str());
        return TRUE;
    }
    void UpdateMergedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
    // A merged block reaches one row further down.
    void ExpandRange(CGXGridCore* g, CGXRange& range) override
    {
        // Logged first, then widened, so the entry holds the incoming range while the next feature
        // receives the one with an extra row.
        g_log.push_back("ExpandMerged(" + Grid(g) + ',' + Range(range) + ')');
        range.bottom += 1;
    }
    bool m_claims = true;
};

// Answers TRUE to everything through Log. Details of a call are put into the operation name, so
// they stand before the grid: "CopyRange 2,3,4,5(grid)".
class CFakeCutPaste : public CGXAbstractGridCutPasteImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    // Returning TRUE from here lets each override log and answer in a single statement. A test can
    // tell this TRUE from the FALSE a grid without the feature gives.
    BOOL Log(const std::string& op, CGXGridCore* g)
    {
        g_log.push_back(op + '(' + Grid(g) + ')');
        return TRUE;
    }
    BOOL CanCopy(CGXGridCore* g) override { return Log("CanCopy", g); }
    BOOL Copy(CGXGridCore* g) override { return Log("Copy", g); }
    // Only the first range of the list is logged, and it is dereferenced without a check, so the
    // list must hold at least one range. The single-range calls in the tests meet this.
    BOOL CopyRange(CGXGridCore* g, const CGXRangeList& list) override
    {
        return Log("CopyRange " + Range(*list.GetHead()), g);
    }
    BOOL CopyTextToClipboard(CGXGridCore* g, const CGXRangeList&) override
    {
        return Log("CopyTextToClipboard", g);
    }
    BOOL CopyStylesToClipboard(CGXGridCore* g, const CGXRangeList&, BOOL) override
    {
        return Log("CopyStylesToClipboard", g);
    }
    BOOL CanCut(CGXGridCore* g) override { return Log("CanCut", g); }
    BOOL Cut(CGXGridCore* g) override { return Log("Cut", g); }
    // The flag is spelled out as " styles" or " values" instead of a number, so FALSE is expected
    // as "CutRange 2,3,4,5 values(grid)".
    BOOL CutRange(CGXGridCore* g, const CGXRangeList& list, BOOL b) override
    {
        return Log("CutRange " + Range(*list.GetHead()) + (b ? " styles" : " values"), g);
    }
    BOOL CanPaste(CGXGridCore* g) override { return Log("CanPaste", g); }
    BOOL CanPasteFormat(CGXGridCore* g) override { return Log("CanPasteFormat", g); }
    BOOL Paste(CGXGridCore* g) override { return Log("Paste", g); }
    BOOL PasteCellsDirect(CGXGridCore* g, const CGXRange& r) override
    {
        return Log("PasteCellsDirect " + Range(r), g);
    }
    BOOL PasteClipboardData(CGXGridCore* g, const CGXRange& r) override
    {
        return Log("PasteClipboardData " + Range(r), g);
    }
    BOOL ConfirmPaste(CGXGridCore* g) override { return Log("ConfirmPaste", g); }
};

// Only CopyCells logs. The other direct operations simply answer TRUE, since no test here looks at
// them.
class CFakeDirect : public CGXAbstractGridDirectCopyMoveCellsImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    // Receives the source range after the core has cut it to size, so the logged range, not the
    // one the test passed in, is what shows the clipping.
    BOOL CopyCells(CGXGridCore* g, CGXRange rg, ROWCOL r, ROWCOL c, UINT f) override
    {
        std::ostringstream out;
        out << "CopyCells(" << Grid(g) << ',' << Range(rg) << " to " << r << ',' << c << ','
            << f << ')';
        g_log.push_back(out.str());
        return TRUE;
    }
    BOOL StoreCopyCells(CGXGridCore*, CGXRange, ROWCOL, ROWCOL) override { return TRUE; }
    BOOL MoveCells(CGXGridCore*, CGXRange, ROWCOL, ROWCOL, CObject*&, UINT, int) override
    {
        return TRUE;
    }
    BOOL StoreMoveCells(CGXGridCore*, CGXRange, ROWCOL, ROWCOL, CObject**, BOOL, int) override
    {
        return TRUE;
    }
};

class CFakeFill : public CGXAbstractGridExcelLikeFillImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    // The start range is logged before the proposed one, with a semicolon between them because
    // each range contains commas itself.
    void FillRange(CGXGridCore* g, const CGXRange& start, const CGXRange& proposed) override
    {
        g_log.push_back("FillRange(" + Grid(g) + ',' + Range(start) + ';' + Range(proposed) +
                        ')');
    }
    void SelectFilledRange(CGXGridCore* g, const CGXRange& r) override
    {
        g_log.push_back("SelectFilledRange(" + Grid(g) + ',' + Range(r) + ')');
    }
};

// Answers TRUE throughout, but logs only ClearRange. As with the cut, the first range of a
// non-empty list is written and the flag is spelled out.
class CFakeClear : public CGXAbstractGridClearCellsImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    BOOL CanClear(CGXGridCore*) override { return TRUE; }
    BOOL ClearCells(CGXGridCore*, BOOL) override { return TRUE; }
    BOOL ClearRange(CGXGridCore* g, const CGXRangeList& list, BOOL b) override
    {
        g_log.push_back("ClearRange(" + Grid(g) + ',' + Range(*list.GetHead()) +
                        (b ? ",styles)" : ",values)"));
        return TRUE;
    }
    BOOL ClearSingleRange(CGXGridCore*, const CGXRange&, BOOL) override { return TRUE; }
};

// Reports each row and column as hidden, the opposite of what a grid without this feature says.
// HideRows is the one operation that logs.
class CFakeHide : public CGXAbstractGridHideCellsImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    void RemoveRows(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void RemoveCols(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void InsertRows(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void InsertCols(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void MoveRows(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL) override {}
    void MoveCols(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL) override {}
    // The BOOL array is ignored and missing from the text, so a test can pass null for it. What is
    // logged is the row interval, the hide flag, the update flags and the command type.
    BOOL HideRows(CGXGridCore* g, ROWCOL r, ROWCOL r2, BOOL b, BOOL*, UINT f, int ct) override
    {
        std::ostringstream out;
        out << "HideRows(" << Grid(g) << ',' << r << ',' << r2 << ',' << b << ',' << f << ','
            << ct << ')';
        g_log.push_back(out.str());
        return TRUE;
    }
    BOOL IsRowHidden(CGXGridCore*, ROWCOL) override { return TRUE; }
    BOOL StoreHideRow(CGXGridCore*, ROWCOL, BOOL) override { return TRUE; }
    BOOL HideCols(CGXGridCore*, ROWCOL, ROWCOL, BOOL, BOOL*, UINT, int) override { return TRUE; }
    BOOL IsColHidden(CGXGridCore*, ROWCOL) override { return TRUE; }
    BOOL StoreHideCol(CGXGridCore*, ROWCOL, BOOL) override { return TRUE; }
};

// The shared undo fake, logging the operations these tests follow.
class CFakeUndo : public CFakeCommandFactory, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    // Replaces the shared fake's undo by a log entry and does not touch the recorded commands, so
    // a test can count those in m_added independently.
    BOOL Undo(CGXGridCore* g) override
    {
        g_log.push_back("Undo(" + Grid(g) + ')');
        return TRUE;
    }
    BOOL Redo(CGXGridCore*) override { return TRUE; }
    // The name is appended to a std::string as it stands, so it must not be null.
    void BeginTrans(CGXGridCore* g, LPCTSTR name) override
    {
        g_log.push_back("BeginTrans(" + Grid(g) + ',' + name + ')');
    }
};

// Logs the sorting calls the tests follow. The rest do nothing or return a fixed answer, and none
// of them reorders cells.
class CFakeSort : public CGXAbstractGridSortImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    // Compares the address of the sort information with m_info and does not read its contents, so
    // the test can pass a placeholder object. The keys are represented by their number alone.
    void SortKeyArray(CGXGridCore* g, const CGXSortInfoArray& info, CPtrArray& keys) override
    {
        g_log.push_back("SortKeyArray(" + Grid(g) + ',' + (&info == m_info ? "info" : "OTHER") +
                        ',' + std::to_string(keys.GetSize()) + ')');
    }
    // The object the test expects to see arrive. While it is null, SortKeyArray logs "OTHER".
    const CGXSortInfoArray* m_info = nullptr;
    void SortRows(CGXGridCore* g, CGXRange r, CGXSortInfoArray&, UINT f) override
    {
        g_log.push_back("SortRows(" + Grid(g) + ',' + Range(r) + ',' + std::to_string(f) + ')');
    }
    // Writes how many entries the order array has, not the entries. With three of them,
    // "2,3,4,5,3,4,1" reads as the range, the count 3, the flags 4 and the command type 1.
    BOOL MoveDataRows(CGXGridCore* g, const CGXRange& r, const CDWordArray& order, UINT f,
                      int ct) override
    {
        g_log.push_back("MoveDataRows(" + Grid(g) + ',' + Range(r) + ',' +
                        std::to_string(order.GetSize()) + ',' + std::to_string(f) + ',' +
                        std::to_string(ct) + ')');
        return TRUE;
    }
    BOOL StoreMoveDataRows(CGXGridCore*, const CGXRange&, const CDWordArray&) override
    {
        return TRUE;
    }
    void UpdateMoveDataRows(CGXGridCore*, const CGXRange&, UINT, BOOL) override {}
    void GetRowSortKeys(CGXGridCore*, ROWCOL, const CGXSortInfoArray&, CStringArray&) override
    {
    }
    void SortCols(CGXGridCore*, CGXRange, CGXSortInfoArray&, UINT) override {}
    BOOL MoveDataCols(CGXGridCore*, const CGXRange&, const CDWordArray&, UINT, int) override
    {
        return TRUE;
    }
    BOOL StoreMoveDataCols(CGXGridCore* g, const CGXRange& r, const CDWordArray&) override
    {
        g_log.push_back("StoreMoveDataCols(" + Grid(g) + ',' + Range(r) + ')');
        return TRUE;
    }
    void UpdateMoveDataCols(CGXGridCore*, const CGXRange&, UINT, BOOL) override {}
    void GetColSortKeys(CGXGridCore*, ROWCOL, const CGXSortInfoArray&, CStringArray&) override
    {
    }
    BOOL OnCellLDblClick(CGXGridCore*, ROWCOL, ROWCOL, UINT, CPoint) override { return FALSE; }
};

// The row and the column variant log under different names, so a forwarder that reached the wrong
// one would be noticed.
class CFakeResizeToFit : public CGXAbstractGridResizeToFitImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    BOOL ResizeRowHeightsToFit(CGXGridCore* g, CGXRange r, BOOL b, UINT f) override
    {
        g_log.push_back("ResizeRows(" + Grid(g) + ',' + Range(r) + ',' + std::to_string(b) +
                        ',' + std::to_string(f) + ')');
        return TRUE;
    }
    BOOL ResizeColWidthsToFit(CGXGridCore* g, CGXRange r, BOOL b, UINT f) override
    {
        g_log.push_back("ResizeCols(" + Grid(g) + ',' + Range(r) + ',' + std::to_string(b) +
                        ',' + std::to_string(f) + ')');
        return TRUE;
    }
};

// Stands in for the drawing of the selection frame. It ignores the device contexts, so the tests
// can pass null for them.
class CFakeFrame : public CGXAbstractGridExcelLikeFrameImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    // Only the left and top of the piece are logged, which is enough to tell it from the second
    // rectangle when that one is left empty.
    void DrawFramePiece(CGXGridCore* g, CDC*, const CRect& piece, const CRect&, BOOL t, BOOL l,
                        int kind, BOOL h) override
    {
        std::ostringstream out;
        out << "DrawFramePiece(" << Grid(g) << ',' << piece.left << ',' << piece.top << ','
            << t << ',' << l << ',' << kind << ',' << h << ')';
        g_log.push_back(out.str());
    }
    void RefreshSelectionFrame(CGXGridCore* g, CDC*, const CGXRange& r, int, BOOL) override
    {
        g_log.push_back("RefreshSelectionFrame(" + Grid(g) + ',' + Range(r) + ')');
    }
    // Dereferences the range for the log, so callers have to pass one.
    void DrawSelectionFrame(CGXGridCore* g, CDC*, BOOL hide, const CGXRange* r) override
    {
        g_log.push_back("DrawSelectionFrame(" + Grid(g) + ',' + std::to_string(hide) + ',' +
                        Range(*r) + ')');
    }
    void RedrawSelectionFrame(CGXGridCore* g) override
    {
        g_log.push_back("RedrawSelectionFrame(" + Grid(g) + ')');
    }
    // Returns the state from before the call, as a caller needs it to put the lock back
    // afterwards. That makes nesting work: locking an already locked frame returns TRUE, and
    // passing TRUE back keeps it locked.
    BOOL LockSelectionFrame(CGXGridCore* g, BOOL lock, BOOL hint) override
    {
        g_log.push_back("LockSelectionFrame(" + Grid(g) + ',' + std::to_string(lock) + ',' +
                        std::to_string(hint) + ')');
        const BOOL old = m_locked;
        m_locked = lock;
        return old;
    }
    // Starts unlocked, so the first lock reports FALSE and the matching restore is logged with 0.
    BOOL m_locked = FALSE;
};

// Keeps no names: setting and deleting are only logged, and a lookup gives the same range for any
// name.
class CFakeRangeNames : public CGXAbstractGridRangeNameImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    BOOL SetRangeName(CGXGridCore* g, LPCTSTR name, const CGXRange& r, CObject* undo, UINT f,
                      int ct) override
    {
        std::ostringstream out;
        // The undo object is reduced to 1 or 0 for present or absent, because its address would
        // differ from run to run.
        out << "SetRangeName(" << Grid(g) << ',' << name << ',' << Range(r) << ','
            << (undo != nullptr) << ',' << f << ',' << ct << ')';
        g_log.push_back(out.str());
        return TRUE;
    }
    BOOL GetRangeName(CGXGridCore*, LPCTSTR, CGXRange& r) override
    {
        r.SetCellRange(4, 4, 5, 5);
        return TRUE;
    }
    BOOL DeleteRangeName(CGXGridCore* g, LPCTSTR name, CObject*, int ct) override
    {
        g_log.push_back("DeleteRangeName(" + Grid(g) + ',' + name + ',' + std::to_string(ct) +
                        ')');
        return TRUE;
    }
};

// Gives fixed answers that differ from those of a grid without a drop target, so a test can see
// that the answer came from here.
class CFakeDropTarget : public CGXAbstractGridDropTargetImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    // Rows and columns get different sizes, so a forwarder that swaps the two references is
    // caught.
    BOOL GetDropDataSize(CGXGridCore*, COleDataObject*, ROWCOL& rows, ROWCOL& cols) override
    {
        rows = 3;
        cols = 2;
        return TRUE;
    }
    BOOL CanDropData(CGXGridCore*, COleDataObject*) override { return TRUE; }
    BOOL DropData(CGXGridCore* g, COleDataObject*, ROWCOL r, ROWCOL c) override
    {
        g_log.push_back("DropData(" + Grid(g) + ',' + std::to_string(r) + ',' +
                        std::to_string(c) + ')');
        return TRUE;
    }
    DWORD OnGridDragEnter(CGXGridCore*, COleDataObject*, DWORD, CPoint) override { return 1; }
    // The point is logged as x then y, after the key state. The data object is ignored and may be
    // null.
    DWORD OnGridDragOver(CGXGridCore* g, COleDataObject*, DWORD key, CPoint p) override
    {
        std::ostringstream out;
        out << "OnGridDragOver(" << Grid(g) << ',' << key << ',' << p.x << ',' << p.y << ')';
        g_log.push_back(out.str());
        return 2;
    }
    void OnGridDragLeave(CGXGridCore*) override {}
    DWORD OnGridDrop(CGXGridCore*, COleDataObject*, DWORD, CPoint) override { return 1; }
    DWORD OnGridDropEx(CGXGridCore* g, COleDataObject*, DWORD d, DWORD l, CPoint) override
    {
        g_log.push_back("OnGridDropEx(" + Grid(g) + ',' + std::to_string(d) + ',' +
                        std::to_string(l) + ')');
        return static_cast<DWORD>(-1);
    }
    DWORD OnGridDragScroll(CGXGridCore*, DWORD, CPoint) override { return 0; }
    void DrawDropMarker(CGXGridCore* g, CPoint p, BOOL e, BOOL d) override
    {
        std::ostringstream out;
        out << "DrawDropMarker(" << Grid(g) << ',' << p.x << ',' << p.y << ',' << e << ',' << d
            << ')';
        g_log.push_back(out.str());
    }
    BOOL DropTargetOp10(CGXGridCore* g, CPoint) override
    {
        g_log.push_back("DropTargetOp10(" + Grid(g) + ')');
        return TRUE;
    }
    BOOL DropTargetOp11(CGXGridCore*, CPoint) override { return TRUE; }
};

// Of the two operations, only OptionalFeatureOp4 logs its cell; the other just answers TRUE.
class CFakeOptionalCell : public CGXAbstractGridOptionalCellImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    BOOL OptionalFeatureOp4(CGXGridCore* g, ROWCOL r, ROWCOL c) override
    {
        g_log.push_back("OptionalFeatureOp4(" + Grid(g) + ',' + std::to_string(r) + ',' +
                        std::to_string(c) + ')');
        return TRUE;
    }
    BOOL OptionalFeatureOp5(CGXGridCore*, ROWCOL, ROWCOL) override { return TRUE; }
};

// A grid with every fake installed (owned by the grid, as installers do).
class CFakeFeatureGrid : public CGridTestHost
{
public:
    // Each fake is given this grid as the one to compare with, then stored through the interface
    // pointer the core calls. A feature added to the core's forwarders needs a line here as well
    // before it can be tested.
    CFakeFeatureGrid()
    {
        m_pCoveredCellsImp = Own(new CFakeCovered(this));
        m_pFloatCellsImp = Own(new CFakeFloat(this));
        m_pMergeCellsImp = Own(new CFakeMerge(this));
        m_pCutPasteImp = Own(new CFakeCutPaste(this));
        m_pDirectCopyMoveCellsImp = Own(new CFakeDirect(this));
        m_pExcelLikeFillImp = Own(new CFakeFill(this));
        m_pUndoImp = Own(new CFakeUndo(this));
        m_pClearCellsImp = Own(new CFakeClear(this));
        m_pHideCellsImp = Own(new CFakeHide(this));
        m_pSortImp = Own(new CFakeSort(this));
        m_pResizeToFitImp = Own(new CFakeResizeToFit(this));
        m_pExcelLikeFrameImp = Own(new CFakeFrame(this));
        m_pRangeNameImp = Own(new CFakeRangeNames(this));
        m_pDropTargetImp = Own(new CFakeDropTarget(this));
        m_pOptionalCellImp = Own(new CFakeOptionalCell(this));
    }
    // Returns the pointer with its concrete type, so the assignment in the constructor can convert
    // it to the interface the member expects. Registering it here is what spares the tests from
    // deleting any fake.
    template <class T>
    T* Own(T* feature)
    {
        AddToDeleteList(feature);
        return feature;
    }
    // These casts are unchecked. They hold because the constructor put exactly these types in
    // place, and would break if a test replaced the feature pointer by another class.
    CFakeCovered& Covered() { return *static_cast<CFakeCovered*>(m_pCoveredCellsImp); }
    CFakeMerge& Merged() { return *static_cast<CFakeMerge*>(m_pMergeCellsImp); }
    CFakeUndo& Commands() { return *static_cast<CFakeUndo*>(m_pUndoImp); }
};

// A command-update object that remembers whether it was enabled.
class CRecordingCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override { m_enabled = bOn; }
    // Starts at -1, which is neither TRUE nor FALSE, so "disabled" can be told from "Enable was
    // not called".
    int m_enabled = -1;
};

} // namespace

// Runs a table of calls, each expected to produce exactly one log line from the feature behind it.
TEST(GXGridCoreFeatures, ForwardersHandTheirFeatureTheGridAndTheArguments)
{
    // Declared before the grid, so it is destroyed after it and the library scope still stands
    // while the grid cleans up.
    CGridLibraryScope library;
    CFakeFeatureGrid grid;
    ASSERT_TRUE(grid.Initialize());
    struct Case
    {
        // The lambdas capture by reference, so the grid, style, range and order they use have to
        // stay alive and unchanged while the table runs.
        std::function<void()> call;
        const char* expected;
    };
    CGXStyle style;
    // Four different coordinates, so any exchange of rows and columns shows up in the text.
    CGXRange range(2, 3, 4, 5);
    CDWordArray order;
    order.SetSize(3);
    // Some entries check more than a plain hand-over. IsTextOnClipboard asks the feature's
    // CanPasteFormat, CopySingleRange arrives as a list of one range, and FillRange takes the
    // proposed range first while the feature gets the start range first. ResizeColWidthsToFit is
    // called with the range alone, so the "1,1" at its end are the default arguments. Named
    // constants appear as numbers, for example kGXUpdateNow as 2 and kGXCmdRollback as 1.
    const Case cases[] = {
        {[&] { grid.SetCoveredCells(1, 2, 3, 4, 2, 3); }, "SetCoveredCells(grid,1,2,3,4,2,3)"},
        {[&] { grid.ExpandRangeToCoveredCells(range); }, "ExpandCovered(grid,2,3,4,5)"},
        {[&] { grid.CanFloatCell(nullptr, 7, 8, style, TRUE); }, "CanFloatCell(grid,7,8,1)"},
        {[&] { grid.SetMergedCells(1, 2, 3, 4, 5, 2); }, "SetMergedCells(grid,1,2,3,4,5,2)"},
        {[&] { grid.Copy(); }, "Copy(grid)"},
        {[&] { grid.Paste(); }, "Paste(grid)"},
        {[&] { grid.IsTextOnClipboard(); }, "CanPasteFormat(grid)"},
        {[&] { grid.CopySingleRange(range); }, "CopyRange 2,3,4,5(grid)"},
        {[&] { grid.CutRangeOnly(range, FALSE); }, "CutRange 2,3,4,5 values(grid)"},
        {[&] { grid.PasteClipboardData(range); }, "PasteClipboardData 2,3,4,5(grid)"},
        {[&] { grid.FillRange(CGXRange(1, 1, 9, 1), CGXRange(1, 1, 2, 1)); },
         "FillRange(grid,1,1,2,1;1,1,9,1)"},
        {[&] { grid.SelectFilledRange(range); }, "SelectFilledRange(grid,2,3,4,5)"},
        {[&] { grid.Undo(); }, "Undo(grid)"},
        {[&] { grid.BeginTrans("name"); }, "BeginTrans(grid,name)"},
        {[&] { grid.ClearRangeOnly(range, FALSE); }, "ClearRange(grid,2,3,4,5,values)"},
        {[&] { grid.HideRows(3, 4, TRUE, nullptr, kGXUpdateNow, kGXCmdRollback); },
         "HideRows(grid,3,4,1,2,1)"},
        {[&] { grid.MoveDataRows(range, order, kGXUpdateScroll, kGXCmdRollback); },
         "MoveDataRows(grid,2,3,4,5,3,4,1)"},
        {[&] { grid.StoreMoveDataCols(range, order); }, "StoreMoveDataCols(grid,2,3,4,5)"},
        {[&] { grid.ResizeRowHeightsToFit(range, FALSE, 8); }, "ResizeRows(grid,2,3,4,5,0,8)"},
        {[&] { grid.ResizeColWidthsToFit(range); }, "ResizeCols(grid,2,3,4,5,1,1)"},
        {[&] { grid.SelectionFrameOp0(nullptr, CRect(7, 8, 9, 9), CRect(), TRUE, FALSE, 2, TRUE); },
         "DrawFramePiece(grid,7,8,1,0,2,1)"},
        {[&] { grid.DrawSelectionFrame(nullptr, TRUE, &range); },
         "DrawSelectionFrame(grid,1,2,3,4,5)"},
        {[&] { grid.SelectionFrameOp3(); }, "RedrawSelectionFrame(grid)"},
        {[&] { grid.LockSelectionFrame(TRUE, FALSE); }, "LockSelectionFrame(grid,1,0)"},
        {[&] { grid.SetRangeName("Total", range, nullptr, 2, 3); },
         "SetRangeName(grid,Total,2,3,4,5,0,2,3)"},
        {[&] { grid.DeleteRangeName("Total", nullptr, 1); }, "DeleteRangeName(grid,Total,1)"},
        {[&] { grid.DropData(nullptr, 6, 7); }, "DropData(grid,6,7)"},
        {[&] { grid.OnGridDragOver(nullptr, 8, CPoint(10, 20)); }, "OnGridDragOver(grid,8,10,20)"},
        {[&] { grid.OnGridDropEx(nullptr, 1, 3, CPoint()); }, "OnGridDropEx(grid,1,3)"},
        {[&] { grid.DrawDropMarker(CPoint(3, 4), TRUE, FALSE); }, "DrawDropMarker(grid,3,4,1,0)"},
        {[&] { grid.DropTargetOp10(CPoint()); }, "DropTargetOp10(grid)"},
        {[&] { grid.OptionalFeatureOp4(9, 8); }, "OptionalFeatureOp4(grid,9,8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Removes the previous case's line, and before the first case whatever Initialize logged.
        g_log.clear();
        c.call();
        // Has to be an ASSERT: it stops the test before g_log[0] is read from an empty log, and it
        // also catches a forwarder that calls its feature twice.
        ASSERT_EQ(g_log.size(), 1u);
        EXPECT_EQ(g_log[0], c.expected);
    }
}

// The plain sorting callback reaches the feature of the grid it is handed.
TEST(GXGridCoreFeatures, SortCallbackReachesTheGridsFeature)
{
    CGridLibraryScope library;
    CFakeFeatureGrid grid;
    // The sort information is only passed along: any object stands in for it.
    alignas(8) unsigned char storage[64] = {};
    // Only the address of this reference is used. Any code that read the sort information through
    // it would be reading a zeroed buffer, not a real array.
    const auto& info = *reinterpret_cast<const CGXSortInfoArray*>(storage);
    // Has to be set before the call, since the fake compares the incoming address with it to log
    // "info".
    static_cast<CFakeSort*>(grid.m_pSortImp)->m_info = &info;
    CPtrArray keys;
    keys.SetSize(3);
    g_log.clear();
    // A static call that gets the grid as its first argument, the form a plain function pointer
    // needs. The logged "grid" shows that the feature was found through that argument.
    CGXGridCore::CallSortKeyArray(&grid, info, keys);
    EXPECT_EQ(g_log, (std::vector<std::string>{"SortKeyArray(grid,info,3)"}));
}

// The grid is built before the log is emptied, so the entries that remain come from Initialize.
// Only the last one is compared; what comes before it is left open.
TEST(GXGridCoreFeatures, InitialUpdateEndsBySettingUpTheFloatingCells)
{
    CGridLibraryScope library;
    CFakeFeatureGrid grid;
    g_log.clear();
    ASSERT_TRUE(grid.Initialize());
    // Guards the next line, as back() on an empty vector is undefined.
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.back(), "InitFloatCells(grid)");
}

// Switches the features off one after another to reveal the order of precedence. The fakes ignore
// the cell they are asked about, so 2,2 serves all three queries and the range returned names the
// feature that won.
TEST(GXGridCoreFeatures, SpanRangeIsCoveredThenMergedThenFloated)
{
    CGridLibraryScope library;
    CFakeFeatureGrid grid;
    CGXRange range;
    ASSERT_NE(grid.GetCellSpanRange(2, 2, range), nullptr);
    EXPECT_EQ(Range(range), "1,1,3,3");
    // With the covered fake returning null, the query moves on to the merged block.
    grid.Covered().m_claims = false;
    ASSERT_NE(grid.GetCellSpanRange(2, 2, range), nullptr);
    EXPECT_EQ(Range(range), "2,1,5,1");
    // Now both earlier features decline and the floating range is what is left.
    grid.Merged().m_claims = false;
    ASSERT_NE(grid.GetCellSpanRange(2, 2, range), nullptr);
    EXPECT_EQ(Range(range), "2,2,2,9");
}

// Uses a library scope without a factory and a grid without fakes, so the feature pointers have
// nothing to forward to. Each operation must then cope with the absent feature and report failure.
TEST(GXGridCoreFeatures, WithoutFeaturesEveryOperationAnswersFalse)
{
    CGridLibraryScope library(nullptr);
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    EXPECT_FALSE(grid.Copy());
    EXPECT_FALSE(grid.Paste());
    EXPECT_FALSE(grid.Undo());
    EXPECT_FALSE(grid.Redo());
    EXPECT_FALSE(grid.CanCut());
    EXPECT_FALSE(grid.CanClear());
    EXPECT_FALSE(grid.ClearCells());
    EXPECT_FALSE(grid.CanFreezeCols());
    EXPECT_FALSE(grid.IsRowHidden(1));
    EXPECT_FALSE(grid.RepeatLastFind(TRUE));
    grid.FindText("x", TRUE, FALSE);    // nothing to search with: no effect
    CGXRange range;
    // Here null means that the cell belongs to no span, the same answer a feature gives when it
    // has no claim.
    EXPECT_EQ(grid.GetCellSpanRange(1, 1, range), nullptr);
    CRecordingCmdUI cmdUI;
    EXPECT_FALSE(grid.OnUpdateEditUndo(&cmdUI));
    // Compared with FALSE, not just "not TRUE": the initial -1 would fail, so this shows that the
    // handler really disabled the command although it returned FALSE.
    EXPECT_EQ(cmdUI.m_enabled, FALSE);
}

// The target must stay inside the grid, so the source is shortened at its bottom or right edge to
// what fits from the target cell on.
TEST(GXGridCoreFeatures, DirectCopyCutsTheSourceToWhatFits)
{
    CGridLibraryScope library;
    CFakeFeatureGrid grid;
    ASSERT_TRUE(grid.Initialize());
    // The limits the cases are worked out against: 20 rows and 10 columns.
    grid.GetParamData()->SetRowCount(20);
    grid.GetParamData()->SetColCount(10);
    struct Case
    {
        CGXRange source;
        ROWCOL row, col;
        const char* expected;
    };
    // Case one: from row 18 to 20 there is room for 3 rows, so the four source rows 15 to 18
    // become 15 to 17. Case two: rows 8 and 9 both exist, so nothing is cut. Case three: columns 8
    // to 10 take 3 columns, so 5 to 9 becomes 5 to 7. The final 1 is the default update flag.
    const Case cases[] = {
        {CGXRange(15, 1, 18, 1), 18, 1, "CopyCells(grid,15,1,17,1 to 18,1,1)"},
        {CGXRange(5, 1, 6, 1), 8, 1, "CopyCells(grid,5,1,6,1 to 8,1,1)"},
        {CGXRange(1, 5, 1, 9), 1, 8, "CopyCells(grid,1,5,1,7 to 1,8,1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        g_log.clear();
        EXPECT_TRUE(grid.CopyCells(c.source, c.row, c.col));
        ASSERT_EQ(g_log.size(), 1u);
        EXPECT_EQ(g_log[0], c.expected);
    }
}

// Each store that goes through adds one command, however many cells it covers, and that command
// carries what the cells held before.
TEST(GXGridCoreFeatures, StoringRecordsOneCommandWithTheOldStyles)
{
    CGridLibraryScope library;
    CFakeFeatureGrid grid;
    ASSERT_TRUE(grid.Initialize());
    ASSERT_TRUE(grid.SetValueRange(CGXRange(1, 1), "old"));
    ASSERT_EQ(grid.Commands().m_added.size(), 1u);
    ASSERT_TRUE(grid.SetValueRange(CGXRange(1, 1, 1, 2), "new"));
    ASSERT_EQ(grid.Commands().m_added.size(), 2u);
    // Index 1 is the second store. Its text names the whole range of two cells, not one command
    // per cell.
    EXPECT_EQ(grid.Commands().What(1), "SetStyleRange 1,1,1,2 type 1");
    // Borrowed from the recorded command, so it is valid only as long as that command exists.
    const CObArray* old = static_cast<CFakeCommand*>(grid.Commands().m_added[1])->m_styles;
    // One entry per cell of the range, including the cell that had no style of its own.
    ASSERT_EQ(old->GetSize(), 2);
    EXPECT_STREQ(static_cast<CGXStyle*>(old->GetAt(0))->GetValue(), "old");
    // Cell 1,2 had nothing stored before, which is recorded as null. That keeps "no style"
    // distinct from an empty style.
    EXPECT_EQ(old->GetAt(1), nullptr);
    // A roll-back records nothing.
    ASSERT_TRUE(grid.SetStyleRange(CGXRange(1, 1), &CGXStyle().SetValue("x"),
                                   CGXStyle::mergeOverride, 0, nullptr, kGXInvalidate,
                                   kGXCmdRollback));
    // The count stays at 2 although the store itself succeeded.
    EXPECT_EQ(grid.Commands().m_added.size(), 2u);
}

// Covers the two ways a base style change can go unrecorded: command type 1, which is a roll-back,
// and undo being switched off. In all three cases the change itself must succeed.
TEST(GXGridCoreFeatures, BaseStyleChangesRecordACommandUnlessRolledBackOrOff)
{
    CGridLibraryScope library;
    CFakeFeatureGrid grid;
    ASSERT_TRUE(grid.Initialize());
    struct Case
    {
        int ctCmd;
        BOOL undoOn;
        size_t commands;
    };
    for (const Case& c : {Case{0, TRUE, 1}, Case{1, TRUE, 0}, Case{0, FALSE, 0}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.ctCmd << " undo " << c.undoOn);
        // Empties the list so the count that follows belongs to this case alone.
        grid.Commands().m_added.clear();
        grid.GetParam()->EnableUndo(c.undoOn);
        ASSERT_TRUE(grid.ChangeStandardStyle(CGXStyle().SetValue("s"), CGXStyle::mergeOverride,
                                             1, c.ctCmd));
        ASSERT_EQ(grid.Commands().m_added.size(), c.commands);
        if (c.commands == 1) {
            const std::string what = grid.Commands().What(0);
            // rfind with start position 0 can match only at the beginning, so this checks a
            // prefix. The whole text is printed when it fails.
            EXPECT_EQ(what.rfind("BaseStyle UA52768 ", 0), 0u) << what;
            // The test frees the recorded command itself. The pointer left in the list is dropped
            // by the clear at the start of the next case or after the loop, before anything can
            // use it again.
            delete grid.Commands().m_added[0];
        }
    }
    grid.Commands().m_added.clear();
}

// A store over 40000 cells raises a question first. Cancel leaves the cells unchanged, while OK
// stores them without adding a command to the undo list.
TEST(GXGridCoreFeatures, HugeRangeAsksBeforeStoringWithoutUndo)
{
    CGridLibraryScope library;
    CScriptedUiServices ui;
    // The previous services are kept so they can be put back at the end.
    IUiServices* previous = AfxSetUiServices(&ui);
    CFakeFeatureGrid grid;
    ASSERT_TRUE(grid.Initialize());
    const CGXRange rows(1, 1, 40000, 1);
    // The answer has to be queued before the store, because the question comes up inside that
    // call.
    ui.Answer(IDCANCEL);
    EXPECT_FALSE(grid.SetValueRange(rows, "x"));
    // The last row is checked, which shows that nothing was written up to the end of the range
    // after the cancel.
    EXPECT_STREQ(grid.GetStoredCellValue(40000, 1), "");
    ui.Answer(IDOK);
    EXPECT_TRUE(grid.SetValueRange(rows, "x"));
    EXPECT_STREQ(grid.GetStoredCellValue(40000, 1), "x");
    // One question per attempt: the second store asks again and does not reuse the first answer.
    EXPECT_EQ(ui.Shown().size(), 2u);
    EXPECT_TRUE(grid.Commands().m_added.empty());
    // The installed pointer refers to a local object, so the earlier services must be back in
    // place before that object goes out of scope.
    AfxSetUiServices(previous);
}

namespace {

// Cancels at the n-th message check and answers whether to roll back.
class CCancellingLongOperation : public CGXAbstractLongOperationImp
{
public:
    CCancellingLongOperation(int cancelAt, BOOL rollback)
        : m_cancelAt(cancelAt), m_bRollback(rollback)
    {
    }
    // Maintains the shared nesting level in place of the real feature, and clears the roll-back
    // choice so that one made in an earlier operation does not carry over. Each Enter needs a
    // matching Leave to bring the level back.
    void Enter(CGXLongOperation*) override
    {
        ++CGXLongOperation::s_state.nLevel;
        CGXLongOperation::s_state.bRollbackChosen = FALSE;
    }
    void Leave(CGXLongOperation*) override { --CGXLongOperation::s_state.nLevel; }
    void FreeLevelText() override {}
    void SetStatusText(CGXLongOperation*, LPCTSTR, BOOL) override {}
    // Reports a cancel at exactly one check. With m_cancelAt = 4, checks 1 to 3 say no, the fourth
    // says yes and a fifth would say no again. The roll-back choice is written to the shared state
    // at that same moment, where the code that ends the operation can find it.
    BOOL DoMessages(CGXLongOperation*, BOOL& bCanceled) override
    {
        bCanceled = ++m_checks == m_cancelAt;
        if (bCanceled)
            CGXLongOperation::s_state.bRollbackChosen = m_bRollback;
        return TRUE;
    }
    BOOL ShowProgress(CGXLongOperation*) override { return TRUE; }
    void PumpMessages() override {}

    int m_cancelAt;
    BOOL m_bRollback;
    // Counts over the life of the object and is not reset by Enter, so an earlier operation that
    // also checks would use up some of the count.
    int m_checks = 0;
};

// Every cell store takes a second of virtual time, so every cell checks for a cancel.
class CSlowFeatureGrid : public CFakeFeatureGrid
{
public:
    explicit CSlowFeatureGrid(CVirtualClock& clock) : m_clock(clock) {}
    // The clock moves before the cell is stored, so by the time the store returns, a second has
    // already passed for the next cancel check.
    BOOL StoreCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                        int nType) override
    {
        m_clock.Advance(1000);
        return CFakeFeatureGrid::StoreCellStyle(nRow, nCol, pStyle, mode, nType);
    }
    // Only a reference, so the clock has to be created before the grid and outlive it.
    CVirtualClock& m_clock;
};

} // namespace

// Stores into ten rows and cancels at the fourth check. Rolling back must restore every row and
// record nothing; keeping must leave rows 1 to 4 changed and record a command for just those.
TEST(GXGridCoreFeatures, CancelledStoreRollsBackOrRecordsThePartStored)
{
    for (BOOL rollback : {TRUE, FALSE}) {
        SCOPED_TRACE(rollback ? "roll back" : "keep");
        CGridLibraryScope library;
        CVirtualClock clock(0);
        // Installed before the grid is built, so time in this round is the virtual clock's and
        // moves on only when a store advances it.
        CClockScope clockScope(&clock);
        // Created anew for each round, which also starts its check count at zero. The application
        // data's delete list takes it over two lines further down.
        auto* feature = new CCancellingLongOperation(4, rollback);
        GXGetAppData()->m_pLongOperationImp = feature;
        GXGetAppData()->AddToDeleteList(feature);
        CSlowFeatureGrid grid(clock);
        ASSERT_TRUE(grid.Initialize());
        // Written straight into the parameter data, past the grid's own store. So seeding neither
        // adds undo commands nor uses up any of the four cancel checks.
        for (ROWCOL row = 1; row <= 10; ++row)
            grid.GetParamData()->SetCellValue(row, 1, "old");
        CGXStyle value;
        value.SetValue("new");
        const BOOL stored =
            grid.SetStyleRange(CGXRange(1, 1, 10, 1), &value, CGXStyle::mergeOverride);
        // A cancelled store returns FALSE in both rounds, even when part of the cells was kept.
        EXPECT_FALSE(stored);
        for (ROWCOL row = 1; row <= 10; ++row) {
            // && binds tighter than ?:, so "new" is expected only when keeping and only for rows 1
            // to 4. Row 4 counts as stored because the cancel is seen after its store.
            const char* expected = !rollback && row <= 4 ? "new" : "old";
            EXPECT_STREQ(grid.GetStoredCellValue(row, 1), expected) << row;
        }
        if (rollback) {
            EXPECT_TRUE(grid.Commands().m_added.empty());
        } else {
            ASSERT_EQ(grid.Commands().m_added.size(), 1u);
            // The recorded range ends at row 4 instead of 10, so an undo would touch only the
            // cells that were really changed.
            EXPECT_EQ(grid.Commands().What(0), "SetStyleRange 1,1,4,1 type 1");
        }
        // This state is static and survives the grid, so it is reset to keep the roll-back choice
        // out of the next round and later tests.
        CGXLongOperation::s_state = CGXLongOperation::SharedState();
    }
}

namespace {

// Stands in for printing. It returns recognizable values and remembers which properties object
// asked.
class CFakePrint : public CGXAbstractGridPrintImp, public CFakeFeatures
{
public:
    using CFakeFeatures::CFakeFeatures;
    void OnGridBeginPrinting(CGXGridCore* g, CDC*, CPrintInfo*) override
    {
        g_log.push_back("OnGridBeginPrinting(" + Grid(g) + ')');
    }
    void OnGridPrint(CGXGridCore*, CDC*, CPrintInfo*) override {}
    void OnGridEndPrinting(CGXGridCore*, CDC*, CPrintInfo*) override {}
    void PrintHeaderFooter(CGXProperties*, CDC*, CPrintInfo*, CDocument*,
                           CGXGridParam*) override
    {
    }
    // An arbitrary value other than 0, since 0 is the answer when no grid is attached.
    int CalcHeaderFooterHeight(CDC*, CGXData*, CGXStylesMap*) override { return 17; }
    void DrawHeaderFooter(CGXProperties*, CDC*, const CRect&, CGXData*, CGXStylesMap*) override
    {
    }
    // Notes the caller, then marks the text with a prefix, so a test sees both that the feature
    // was reached and that the text came through unchanged.
    CString ExpandTokens(CGXProperties* p, LPCTSTR text) override
    {
        m_properties = p;
        return CString("expanded ") + text;
    }
    CString GetTokenValue(CGXProperties*, int, CString&) override { return "value"; }
    CString GetHeaderFooterDateFormat(CString&) override { return "%x"; }
    CGXProperties* m_properties = nullptr;
};

} // namespace

// Properties have no print feature of their own, so they go through a grid that uses them. Those
// without a grid answer with an empty string and a height of 0.
TEST(GXGridCoreFeatures, PropertiesPrintThroughTheirFirstGrid)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    auto* print = new CFakePrint(&grid);
    grid.m_pPrintImp = print;
    grid.AddToDeleteList(print);
    // Belongs to no grid, so the fake must not be reached even though it is already installed in
    // one.
    CGXProperties unshared;
    EXPECT_STREQ(unshared.ExpandTokens("$P"), "");
    EXPECT_EQ(unshared.CalcHeaderFooterHeight(nullptr, nullptr, nullptr), 0);
    ASSERT_TRUE(grid.Initialize());
    // Asked for after Initialize, when the grid has its properties.
    CGXProperties* properties = grid.GetParamProperties();
    EXPECT_STREQ(properties->ExpandTokens("$P"), "expanded $P");
    EXPECT_EQ(print->m_properties, properties);
    EXPECT_EQ(properties->CalcHeaderFooterHeight(nullptr, nullptr, nullptr), 17);
    g_log.clear();
    grid.OnGridBeginPrinting(nullptr, nullptr);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0], "OnGridBeginPrinting(grid)");
    // Filled beforehand to show that the call empties the text and does not merely leave it alone.
    CString text = "stale";
    grid.GetCellCopyText(text, 1, 1);    // no text-exchange feature
    EXPECT_STREQ(text, "");
}

// Two selected intervals, rows 2 to 3 and row 5, must come out as the three single rows 2, 3 and 5
// in ascending order.
TEST(GXGridCoreFeatures, SelectedRowsListEveryRowOfTheIntervals)
{
    CGridLibraryScope library(nullptr);
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    grid.GetParamData()->SetRowCount(10);
    grid.GetParam()->m_SelRects.AddTail(new CGXRange(CGXRange().SetWholeRows(2, 3)));
    grid.GetParam()->m_SelRects.AddTail(new CGXRange(CGXRange().SetWholeRows(5, 5)));
    CDWordArray rows;
    // The return value is the number of rows, not of intervals, and must agree with the size of
    // the array.
    EXPECT_EQ(grid.GetSelectedRowList(rows, TRUE, FALSE), 3u);
    ASSERT_EQ(rows.GetSize(), 3);
    EXPECT_EQ(rows[0], 2u);
    EXPECT_EQ(rows[1], 3u);
    EXPECT_EQ(rows[2], 5u);
    CGXRangeList copy;
    EXPECT_TRUE(grid.CopySelectionRangeList(copy, FALSE));
    // Unlike the row list, the copy keeps the intervals as they are, so it holds two ranges.
    EXPECT_EQ(copy.GetCount(), 2);
    // Without the selection feature nothing is selected.
    EXPECT_FALSE(grid.SelectRange(nullptr, 1, 1, 2, 2));
    EXPECT_FALSE(grid.DropDraggedRange(1, 1, 3, 3));
    EXPECT_FALSE(grid.StartResizeTracking(1, 0, 1));
}

// Inserting and removing rows keep the selection frame locked while they change the cells, and
// give back the lock they found.
TEST(GXGridCoreFeatures, StructuralChangesLockTheSelectionFrame)
{
    CGridLibraryScope library;
    CFakeFeatureGrid grid;
    ASSERT_TRUE(grid.Initialize());
    // Done before the log is emptied, so entries from setting up the rows do not mix with those of
    // the change under test.
    ASSERT_TRUE(grid.SetRowCount(5));
    for (const bool insert : {true, false}) {
        SCOPED_TRACE(insert ? "insert" : "remove");
        g_log.clear();
        if (insert)
            grid.InsertRows(2, 1);
        else
            grid.RemoveRows(2, 2);
        // Other features may log during the change as well. Only the lock entries are picked out,
        // with their order kept.
        std::vector<std::string> locks;
        for (const std::string& entry : g_log)
            if (entry.rfind("LockSelectionFrame", 0) == 0)
                locks.push_back(entry);
        // The first entry locks; the second passes back the FALSE that the fake returned as its
        // former state. The remove round expects the same pair, which works only if the insert
        // round left the frame unlocked.
        EXPECT_EQ(locks, (std::vector<std::string>{"LockSelectionFrame(grid,1,1)",
                                                   "LockSelectionFrame(grid,0,1)"}));
    }
}

// Without a focused window there is no frame to refresh.
TEST(GXGridCoreFeatures, FrameRefreshNeedsAFocusedWindow)
{
    CGridLibraryScope library;
    CFakeFeatureGrid grid;
    ASSERT_TRUE(grid.Initialize());
    // States the precondition: if some window had the focus, the empty log below would not be
    // expected.
    ASSERT_EQ(GetFocus(), nullptr);
    g_log.clear();
    grid.RefreshSelectionFrame(nullptr, CGXRange(1, 1), 0, FALSE);
    EXPECT_TRUE(g_log.empty());
}

// Checks values that come back through reference arguments, which the log cannot show, and then
// the same queries on a grid without features.
TEST(GXGridCoreFeatures, DropAndNameQueriesAnswerThroughTheirFeatures)
{
    CGridLibraryScope library;
    CFakeFeatureGrid grid;
    ROWCOL rows = 0;
    ROWCOL cols = 0;
    EXPECT_TRUE(grid.GetDropDataSize(nullptr, rows, cols));
    EXPECT_EQ(rows, 3u);
    EXPECT_EQ(cols, 2u);
    CGXRange range;
    EXPECT_TRUE(grid.GetRangeName("Total", range));
    EXPECT_EQ(Range(range), "4,4,5,5");

    // Has no fakes and is not initialized, so the queries have to give their fallback answers in
    // that state too.
    CGridTestHost bare;
    EXPECT_FALSE(bare.GetDropDataSize(nullptr, rows, cols));
    EXPECT_FALSE(bare.GetRangeName("Total", range));
    EXPECT_FALSE(bare.SetRangeName("Total", range));
    // The fake would answer 1 here, so 0 shows that no drop target was involved.
    EXPECT_EQ(bare.OnGridDragEnter(nullptr, 0, CPoint()), 0u);
    EXPECT_FALSE(bare.ResizeRowHeightsToFit(range));
    EXPECT_FALSE(bare.MoveDataRows(range, CDWordArray()));
    EXPECT_FALSE(bare.LockSelectionFrame(TRUE));
    EXPECT_FALSE(bare.OptionalFeatureOp4(1, 1));
}

// A redraw widens a cell range by each span feature in turn, each seeing the range the one
// before it widened; whole rows, columns and the table need no widening.
TEST(GXGridCoreFeatures, SpansWidenACellRangeInTurn)
{
    CGridLibraryScope library;
    CFakeFeatureGrid grid;
    g_log.clear();
    CGXRange range(2, 3, 4, 5);
    EXPECT_TRUE(grid.ExpandRangeToSpans(range));
    // Covered leaves 2,3,4,5 alone, so merged receives the same range and moves the bottom from 4
    // to 5. Floated then receives 2,3,5,5 and moves the right edge from 5 to 7.
    EXPECT_EQ(g_log, (std::vector<std::string>{"ExpandCovered(grid,2,3,4,5)",
                                               "ExpandMerged(grid,2,3,4,5)",
                                               "ExpandFloated(grid,2,3,5,5)"}));
    EXPECT_EQ(Range(range), "2,3,5,7");

    g_log.clear();
    CGXRange rows = CGXRange().SetWholeRows(2, 3);
    // FALSE tells the caller that the range was not widened, and the empty log shows that the
    // features were not even asked.
    EXPECT_FALSE(grid.ExpandRangeToSpans(rows));
    EXPECT_TRUE(g_log.empty());

    // Without the features nothing grows.
    CGridTestHost bare;
    CGXRange cells(2, 3, 4, 5);
    // The same cells that grew above come back unchanged, with FALSE as the answer.
    EXPECT_FALSE(bare.ExpandRangeToSpans(cells));
    EXPECT_EQ(Range(cells), "2,3,4,5");
}
