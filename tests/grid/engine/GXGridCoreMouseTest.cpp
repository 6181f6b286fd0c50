/*
 * Drives a real grid view with mouse messages and checks which overridable hook or installed
 * feature gets which event, and in what order. The view subclass and the fake features append
 * short text entries to one shared log, so comparing that vector with an expected one checks
 * order, arguments and silence together. The first group of tests sends window messages to a view
 * inside a frame; the last test calls a control's mouse methods directly and watches its children
 * and the grid's click hooks. Many tests are tables of cases run on one fixture, so a case has to
 * leave capture, tracking flags and preset answers as the next one expects them.
 */
#include "grid/engine/GXGridView.h"

#include "grid/engine/GXAbstractGridExcelLikeFillImp.h"
#include "grid/engine/GXAbstractGridUserDragSelectRangeImp.h"
#include "grid/engine/GXAbstractGridUserResizeCellsImp.h"
#include "grid/engine/GXAbstractGridUserSelectRangeImp.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "platform/core/Exception.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

using grid_test::CGridLibraryScope;
using Log = std::vector<std::string>;

namespace {

// Formats one log entry. vsnprintf gets the size of the buffer, so a longer text is cut at 127
// characters and still terminated; the entries here are far shorter.
std::string Str(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// A grid view whose standard font measures 13 x 7 pixels (header row 18, rows 15, header
// column 42, columns 70 pixels) and which writes the button hits it gets into a log instead of
// moving the current cell.
class CMouseGrid : public CGXGridView
{
public:
    // Fixing both font measures keeps the cell layout independent of the fonts on the machine,
    // which the pixel positions in the fixture rely on.
    int GetFontHeight() override { return 13; }
    int GetFontWidth() override { return 7; }

    // The three button hooks differ only in the letter they pass to Hit. The point and the key
    // flags are dropped, so the log shows the pressed cell, the pointer cell and the state word.
    BOOL OnCellLButtonHit(ROWCOL nRow, ROWCOL nCol, ROWCOL nPointerRow, ROWCOL nPointerCol,
                          CPoint, UINT, WORD nHitState) override
    {
        return Hit('L', nRow, nCol, nPointerRow, nPointerCol, nHitState);
    }
    BOOL OnCellMButtonHit(ROWCOL nRow, ROWCOL nCol, ROWCOL nPointerRow, ROWCOL nPointerCol,
                          CPoint, UINT, WORD nHitState) override
    {
        return Hit('M', nRow, nCol, nPointerRow, nPointerCol, nHitState);
    }
    BOOL OnCellRButtonHit(ROWCOL nRow, ROWCOL nCol, ROWCOL nPointerRow, ROWCOL nPointerCol,
                          CPoint, UINT, WORD nHitState) override
    {
        return Hit('R', nRow, nCol, nPointerRow, nPointerCol, nHitState);
    }
    // The preset answer decides what comes next: FALSE leaves the double click unhandled, and the
    // grid then goes on to treat it as a press.
    BOOL OnCellLDblClick(ROWCOL nRow, ROWCOL nCol, UINT, CPoint) override
    {
        m_log->push_back(Str("dblclick %u,%u", nRow, nCol));
        return m_bDblClickAnswer;
    }
    UINT OnMouseMoveOver(ROWCOL nRow, ROWCOL nCol, UINT, CPoint) override
    {
        m_log->push_back(Str("over %u,%u", nRow, nCol));
        return FALSE;
    }
    // The entry is written before the base class runs, so in the expected logs "cancel" stands
    // ahead of whatever the base makes the features write, such as "resize.cancel".
    void OnGridCancelMode() override
    {
        m_log->push_back("cancel");
        CGXGridView::OnGridCancelMode();
    }
    // Runs the real hit test first, so the row and column still come from the point, and then
    // replaces just the returned code. This lets a test press the middle of a cell and have it
    // count as a boundary or as the fill handle.
    int HitTest(CPoint point, ROWCOL* pnRow, ROWCOL* pnCol, CRect* pRectHit) override
    {
        const int hit = CGXGridCore::HitTest(point, pnRow, pnCol, pRectHit);
        return m_nForcedHit != 0 ? m_nForcedHit : hit;
    }

    // Points to the fixture's log, which the view does not own. The hooks use it unchecked, so it
    // must be set before the window can receive messages.
    Log* m_log = nullptr;
    BOOL m_bHitAnswer = TRUE;
    BOOL m_bThrowInHit = FALSE;
    BOOL m_bDblClickAnswer = FALSE;
    int m_nForcedHit = 0;    // 0: the real hit test

private:
    // Writes the entry before it throws or answers, so a refused or failing hit shows in the log
    // as well. A left press on row 3, column 2 with state 0x45 reads "hit L 3,2 3,2 0x45".
    BOOL Hit(char button, ROWCOL nRow, ROWCOL nCol, ROWCOL nPointerRow, ROWCOL nPointerCol,
             WORD nHitState)
    {
        m_log->push_back(
            Str("hit %c %u,%u %u,%u %#x", button, nRow, nCol, nPointerRow, nPointerCol,
                nHitState));
        if (m_bThrowInHit)
            AfxThrowUserException();
        return m_bHitAnswer;
    }
};

// Fake features writing what they are asked into the same log.
class CLogDrag : public CGXAbstractGridUserDragSelectRangeImp
{
public:
    explicit CLogDrag(Log& log) : m_log(log) {}
    // Takes the capture along with the press when m_bTake is set. OnLButtonUp gives it back under
    // the same condition, so m_bTake has to stay unchanged during a gesture.
    BOOL OnLButtonDown(CGXGridCore* pGrid, CPoint, UINT, int, ROWCOL nRow, ROWCOL nCol) override
    {
        m_log.push_back(Str("drag.down %u,%u", nRow, nCol));
        if (m_bTake)
            pGrid->SetCapture();
        return m_bTake;
    }
    // With m_bTake set the move is used up here, and the expected log then has neither a hit nor
    // an entry of another feature after it.
    BOOL OnMouseMove(CGXGridCore*, CPoint) override
    {
        m_log.push_back("drag.move");
        return m_bTake;
    }
    BOOL OnLButtonUp(CGXGridCore*, CPoint) override
    {
        m_log.push_back("drag.up");
        if (m_bTake)
            ::ReleaseCapture();
        return m_bTake;
    }
    void SetDragMoveBounds(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void DrawDragMoveLine(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL) override {}
    BOOL DropDraggedRange(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL) override
    {
        return FALSE;
    }
    void CancelDragMove(CGXGridCore*) override { m_log.push_back("drag.cancel"); }
    Log& m_log;
    BOOL m_bTake = FALSE;
};

class CLogSelect : public CGXAbstractGridUserSelectRangeImp
{
public:
    explicit CLogSelect(Log& log) : m_log(log) {}
    // Row and column come by reference and could be changed here; they are left alone, so the hit
    // that follows sees the cell the grid found.
    void OnLButtonDown(CGXGridCore*, CPoint, UINT, int, ROWCOL& nRow, ROWCOL& nCol) override
    {
        m_log.push_back(Str("select.down %u,%u", nRow, nCol));
    }
    void OnMouseMove(CGXGridCore*, CPoint, UINT, ROWCOL& nRow, ROWCOL& nCol) override
    {
        m_log.push_back(Str("select.move %u,%u", nRow, nCol));
    }
    void OnLButtonUp(CGXGridCore*, CPoint, UINT) override { m_log.push_back("select.up"); }
    BOOL MoveCurrentCellOrSelection(CGXGridCore*, GXDirection, UINT) override { return FALSE; }
    BOOL OnCellLClick(CGXGridCore*, ROWCOL nRow, ROWCOL nCol, UINT, CPoint) override
    {
        m_log.push_back(Str("select.click %u,%u", nRow, nCol));
        return TRUE;
    }
    void SetSelection(CGXGridCore*, const CGXRange&, BOOL, BOOL) override {}
    BOOL StoreSelection(CGXGridCore*, const CGXRange&, BOOL) override { return TRUE; }
    void UpdateSelection(CGXGridCore*, const CGXRange*, const CGXRangeList&, BOOL) override {}
    // Tells calls apart by the position alone: a null one is logged as clearing, which is what the
    // cancel mode test looks for, and any other as a range.
    BOOL SelectRange(CGXGridCore*, POSITION pos, ROWCOL, ROWCOL, ROWCOL, ROWCOL) override
    {
        m_log.push_back(pos == nullptr ? "select.clear" : "select.range");
        return TRUE;
    }
    void UpdateRangeChange(CGXGridCore*, POSITION, ROWCOL, ROWCOL, ROWCOL, ROWCOL,
                           BOOL) override
    {
    }
    void InvertSelection(CGXGridCore*, BOOL) override {}
    Log& m_log;
};

class CLogFill : public CGXAbstractGridExcelLikeFillImp
{
public:
    explicit CLogFill(Log& log) : m_log(log) {}
    void StartFill(CGXGridCore*, UINT, CPoint, int nHit, ROWCOL& nRow, ROWCOL& nCol) override
    {
        m_log.push_back(Str("fill.start %d %u,%u", nHit, nRow, nCol));
    }
    // Answers FALSE and leaves row and column alone; the expected logs have "select.move" right
    // after "fill.track" with the same cell.
    BOOL TrackFill(CGXGridCore*, CPoint, UINT, ROWCOL& nRow, ROWCOL& nCol) override
    {
        m_log.push_back(Str("fill.track %u,%u", nRow, nCol));
        return FALSE;
    }
    void EndFill(CGXGridCore*, CPoint, UINT) override { m_log.push_back("fill.end"); }
    void HideFillOutline(CGXGridCore*) override { m_log.push_back("fill.hide"); }
    void FillRange(CGXGridCore*, const CGXRange&, const CGXRange&) override {}
    void SelectFilledRange(CGXGridCore*, const CGXRange&) override {}
    Log& m_log;
};

// Takes a press on a boundary and holds the capture, as the real feature does.
class CLogResize : public CGXAbstractGridUserResizeCellsImp
{
public:
    explicit CLogResize(Log& log) : m_log(log) {}
    // Answers TRUE to use up the move, so no hit or selection entry follows it during a resize.
    BOOL OnMouseMove(CGXGridCore*, CPoint, UINT) override
    {
        m_log.push_back("resize.move");
        return TRUE;
    }
    // Logs the hit code, so a test can see which kind of boundary was passed on. The capture taken
    // here is held until OnLButtonUp releases it.
    BOOL OnLButtonDown(CGXGridCore* pGrid, CPoint, UINT, int nHit, ROWCOL nRow,
                       ROWCOL nCol) override
    {
        m_log.push_back(Str("resize.down %d %u,%u", nHit, nRow, nCol));
        pGrid->SetCapture();
        return TRUE;
    }
    BOOL OnLButtonUp(CGXGridCore*, CPoint, UINT) override
    {
        m_log.push_back("resize.up");
        ::ReleaseCapture();
        return TRUE;
    }
    // Takes the double click without capturing the mouse, so nothing has to be released
    // afterwards.
    BOOL OnLButtonDblClk(CGXGridCore*, CPoint, UINT, int nHit, ROWCOL, ROWCOL) override
    {
        m_log.push_back(Str("resize.dblclick %d", nHit));
        return TRUE;
    }
    BOOL StartResize(CGXGridCore*, ROWCOL, ROWCOL, int) override { return TRUE; }
    void TrackResize(CGXGridCore*, ROWCOL, ROWCOL, int, int) override {}
    void CancelResize(CGXGridCore*) override { m_log.push_back("resize.cancel"); }
    void EndResize(CGXGridCore*, ROWCOL, ROWCOL, int, int) override {}
    Log& m_log;
};

// A 10 x 6 grid view filling a 400 x 300 frame: row r (r >= 1) lies at y 18 + 15 (r - 1),
// column c at x 42 + 70 (c - 1), so rows end at y 168 and everything below is past the last
// row.
class GXGridCoreMouse : public testing::Test
{
protected:
    // Builds the frame, then the view as its child, then the rows and columns. A failed ASSERT
    // leaves this method early and TearDown still runs, which is why that one checks pointers and
    // handles before it destroys anything.
    void SetUp() override
    {
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 400, 300)));
        m_app.m_pMainWnd = m_frame;
        m_view = new CMouseGrid;
        // Set before Create, because creating the window can already send messages to hooks that
        // write through this pointer.
        m_view->m_log = &m_log;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                   CRect(0, 0, 400, 300), m_frame, AFX_IDW_PANE_FIRST, nullptr));
        m_view->OnInitialUpdate();
        ASSERT_TRUE(m_view->SetRowCount(10));
        ASSERT_TRUE(m_view->SetColCount(6));
        // Drops whatever was logged while the window was created and sized, so a test starts with
        // an empty log.
        m_log.clear();
    }
    // Gives the capture back first, since a test may stop in the middle of a gesture. m_pMainWnd
    // is cleared before the frame goes, so the application keeps no pointer to a destroyed window.
    // Pumping comes last, so messages left by the destruction are handled while the application
    // object and the library scope still exist.
    void TearDown() override
    {
        ::ReleaseCapture();
        m_app.m_pMainWnd = nullptr;
        if (m_other != nullptr && m_other->GetSafeHwnd() != nullptr)
            m_other->DestroyWindow();
        // The view is a child window of this frame and is destroyed along with it.
        if (m_frame != nullptr && m_frame->GetSafeHwnd() != nullptr)
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
    }
    // The middle of a cell; row kBelow is under the last row in the column.
    static constexpr ROWCOL kBelow = 1000;
    // Gives client coordinates for a cell. At(3, 2) is near (147, 55): row 3 starts at y 18 + 30 =
    // 48 and is 15 high, column 2 starts at x 42 + 70 = 112 and is 70 wide. For kBelow the x comes
    // from row 1 of the same column, and y 250 lies between the end of the rows at 168 and the
    // bottom of the frame at 300.
    CPoint At(ROWCOL nRow, ROWCOL nCol)
    {
        if (nRow == kBelow)
            return CPoint(At(1, nCol).x, 250);
        return m_view->CalcRectFromRange(nRow, nCol, nRow, nCol).CenterPoint();
    }
    // SendMessage returns after the handler has run, so the log is complete at that moment and no
    // message loop is needed. The point is packed into two 16-bit halves, as mouse messages carry
    // it.
    void Send(UINT message, UINT flags, CPoint point)
    {
        m_view->SendMessage(message, flags, MAKELPARAM(point.x, point.y));
    }
    // Asks whether this view holds the capture; a capture held by another window counts as false.
    bool Captured() const { return ::GetCapture() == m_view->GetSafeHwnd(); }
    // The view gets pointers to fixture members, which outlive its window because TearDown
    // destroys that before the members go. Tests that skip this call have none of the fakes'
    // entries in their logs.
    void InstallFeatures()
    {
        m_view->m_pUserDragSelectRangeImp = &m_drag;
        m_view->m_pUserSelectRangeImp = &m_select;
        m_view->m_pExcelLikeFillImp = &m_fill;
        m_view->m_pUserResizeCellsImp = &m_resize;
    }

    // Members are built in this order and destroyed in reverse. The library scope therefore spans
    // the application object and everything after it, and the log exists before the fakes bind
    // their references to it.
    CGridLibraryScope m_library;
    CWinApp m_app{"GridMouseTest"};
    CScriptedUiServices m_ui;
    Log m_log;
    CLogDrag m_drag{m_log};
    CLogSelect m_select{m_log};
    CLogFill m_fill{m_log};
    CLogResize m_resize{m_log};
    CFrameWnd* m_frame = nullptr;
    // A second top-level window, created by the activation test alone; elsewhere it stays null,
    // hence the null check in TearDown.
    CFrameWnd* m_other = nullptr;
    CMouseGrid* m_view = nullptr;
};

// One mouse message, aimed at the middle of a cell. The flags are the MK_ bits as they are after
// the event, so a release no longer carries the bit of its own button.
struct Event
{
    UINT message;
    UINT flags;
    ROWCOL row, col;
};

} // namespace

// What the button hits get from a press, the moves and the release: the pressed cell first,
// the cell under the pointer (kept inside the data while dragging) second, and the flags.
TEST_F(GXGridCoreMouse, ButtonHitsFollowPressMovesAndRelease)
{
    constexpr UINT L = MK_LBUTTON;
    struct Case
    {
        const char* name;
        std::vector<Event> events;
        Log hits;
    };
    // The state words follow a pattern. 0x01 is in all of them, 0x04 comes with the press, 0x08
    // with a move and 0x10 with the release; 0x40 is present while the pointer is over the pressed
    // cell, and 0x20 is in the first entry after it has left. So the press reads 0x01 + 0x04 +
    // 0x40 = 0x45, the first move to another cell 0x01 + 0x08 + 0x20 = 0x29, the next one 0x9, and
    // a release there 0x11, or 0x31 if no move came between. With Ctrl, 0x80 is added to both
    // press and release.
    const Case cases[] = {
        {"ReleaseOverThePressedCell",
         {{WM_LBUTTONDOWN, L, 3, 2}, {WM_LBUTTONUP, 0, 3, 2}},
         {"hit L 3,2 3,2 0x45", "hit L 3,2 3,2 0x51"}},
        {"ReleaseOnLeavingThePressedCell",
         {{WM_LBUTTONDOWN, L, 3, 2}, {WM_LBUTTONUP, 0, 4, 2}},
         {"hit L 3,2 3,2 0x45", "hit L 3,2 4,2 0x31"}},
        {"DragToAnotherCell",
         {{WM_LBUTTONDOWN, L, 3, 2},
          {WM_MOUSEMOVE, L, 4, 3},
          {WM_MOUSEMOVE, L, 5, 4},
          {WM_LBUTTONUP, 0, 5, 4}},
         {"hit L 3,2 3,2 0x45", "hit L 3,2 4,3 0x29", "hit L 3,2 5,4 0x9",
          "hit L 3,2 5,4 0x11"}},
        {"BackOverThePressedCell",
         {{WM_LBUTTONDOWN, L, 3, 2},
          {WM_MOUSEMOVE, L, 4, 2},
          {WM_MOUSEMOVE, L, 3, 2},
          {WM_LBUTTONUP, 0, 3, 2}},
         {"hit L 3,2 3,2 0x45", "hit L 3,2 4,2 0x29", "hit L 3,2 3,2 0x49",
          "hit L 3,2 3,2 0x51"}},
        // Below the last row the drag reports the last row; the release is counted before
        // its row is brought back into the table.
        {"PastTheLastRow",
         {{WM_LBUTTONDOWN, L, 3, 2}, {WM_MOUSEMOVE, L, kBelow, 2}, {WM_LBUTTONUP, 0, kBelow, 2}},
         {"hit L 3,2 3,2 0x45", "hit L 3,2 10,2 0x29", "hit L 3,2 10,2 0x11"}},
        {"IntoTheHeaderRow",
         {{WM_LBUTTONDOWN, L, 3, 2}, {WM_MOUSEMOVE, L, 0, 2}},
         {"hit L 3,2 3,2 0x45", "hit L 3,2 1,2 0x29"}},
        {"CtrlAtThePress",
         {{WM_LBUTTONDOWN, L | MK_CONTROL, 3, 2}, {WM_LBUTTONUP, MK_CONTROL, 3, 2}},
         {"hit L 3,2 3,2 0xc5", "hit L 3,2 3,2 0xd1"}},
        {"CornerCell",
         {{WM_LBUTTONDOWN, L, 0, 0}, {WM_LBUTTONUP, 0, 0, 0}},
         {"hit L 0,0 0,0 0x45", "hit L 0,0 0,0 0x51"}},
        {"RightDrag",
         {{WM_RBUTTONDOWN, MK_RBUTTON, 3, 2},
          {WM_MOUSEMOVE, MK_RBUTTON, 4, 2},
          {WM_RBUTTONUP, 0, 4, 2}},
         {"hit R 3,2 3,2 0x45", "hit R 3,2 4,2 0x29", "hit R 3,2 4,2 0x11"}},
        {"MiddleClick",
         {{WM_MBUTTONDOWN, MK_MBUTTON, 6, 1}, {WM_MBUTTONUP, 0, 6, 1}},
         {"hit M 6,1 6,1 0x45", "hit M 6,1 6,1 0x51"}},
    };
    // Two cases show the pointer cell being kept inside the data: kBelow sends y 250 and is
    // expected as row 10, and header row 0 is expected as row 1. CornerCell shows that a press
    // which starts in the headers keeps its 0,0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        for (const Event& e : c.events) {
            Send(e.message, e.flags, At(e.row, e.col));
            // Tracking holds the capture from the press to the release.
            const bool released =
                e.message == WM_LBUTTONUP || e.message == WM_MBUTTONUP || e.message == WM_RBUTTONUP;
            EXPECT_EQ(Captured(), !released) << "after message " << e.message;
        }
        EXPECT_EQ(m_log, c.hits);
        ::ReleaseCapture();
        // IntoTheHeaderRow ends without a release, so capture and tracking flags are cleared by
        // hand. Left as they are, they would make the next case's press count as a second one and
        // cancel.
        m_view->m_nTrackingFlags = 0;
    }
}

// A second button while one is held cancels the running tracking and starts nothing.
TEST_F(GXGridCoreMouse, SecondButtonCancelsTracking)
{
    // The first two cases carry the held left button in their flags next to the new one. The third
    // has MK_LBUTTON alone, just as a first press would, so what tells it apart is the capture
    // still being held.
    const struct
    {
        const char* name;
        UINT message;
        UINT flags;
    } cases[] = {
        {"RightDuringLeft", WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON},
        {"MiddleDuringLeft", WM_MBUTTONDOWN, MK_LBUTTON | MK_MBUTTON},
        {"LeftAgainWhileCaptured", WM_LBUTTONDOWN, MK_LBUTTON},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, At(3, 2));
        ASSERT_TRUE(Captured());
        // Drops the hit of the first press, so that what is checked below comes from the second
        // button alone.
        m_log.clear();
        Send(c.message, c.flags, At(4, 2));
        EXPECT_FALSE(Captured());
        EXPECT_EQ(m_view->m_nTrackingFlags, 0);
        ASSERT_FALSE(m_log.empty());
        // Cancelling has to come first. Further entries are allowed as long as none is a button
        // hit; rfind with position 0 matches at the start of the text only.
        EXPECT_EQ(m_log.front(), "cancel");
        for (const std::string& entry : m_log)
            EXPECT_EQ(entry.rfind("hit", 0), std::string::npos) << entry;
        // The rest of the gesture reaches no button hit.
        m_log.clear();
        // The move still reports the left button as down, yet with tracking ended it gives neither
        // a hit nor a hover entry.
        Send(WM_MOUSEMOVE, MK_LBUTTON, At(5, 2));
        Send(WM_LBUTTONUP, 0, At(5, 2));
        EXPECT_TRUE(m_log.empty());
    }
}

// A press the button hit refuses, or one it throws a user exception from, ends tracking through
// WM_CANCELMODE and never captures the mouse.
TEST_F(GXGridCoreMouse, RefusedOrFailingPressEndsTracking)
{
    // Both cases must give the same log, as Hit writes its entry before it answers or throws. The
    // throwing case is set to answer TRUE, so the exception alone is what ends its tracking.
    const struct
    {
        const char* name;
        BOOL answer;
        BOOL throws;
    } cases[] = {
        {"Refused", FALSE, FALSE},
        {"UserException", TRUE, TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->m_bHitAnswer = c.answer;
        m_view->m_bThrowInHit = c.throws;
        m_log.clear();
        Send(WM_LBUTTONDOWN, MK_LBUTTON, At(3, 2));
        EXPECT_EQ(m_log, (Log{"hit L 3,2 3,2 0x45", "cancel"}));
        EXPECT_FALSE(Captured());
        EXPECT_EQ(m_view->m_nTrackingFlags, 0);
        m_view->m_bThrowInHit = FALSE;
        m_log.clear();
        Send(WM_MOUSEMOVE, MK_LBUTTON, At(4, 2));
        EXPECT_TRUE(m_log.empty());
    }
}

// A double click that neither the control nor OnCellLDblClick takes is a press of its own.
TEST_F(GXGridCoreMouse, UnhandledDoubleClickActsAsPress)
{
    // An unhandled double click arrives at the button hit with 0x45, the same state as a single
    // press, and captures the mouse like one. A handled one stops at the hook and captures
    // nothing.
    const struct
    {
        const char* name;
        BOOL handled;
        Log log;
        bool captured;
    } cases[] = {
        {"Unhandled", FALSE, {"dblclick 3,2", "hit L 3,2 3,2 0x45"}, true},
        {"Handled", TRUE, {"dblclick 3,2"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->m_bDblClickAnswer = c.handled;
        m_log.clear();
        Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(3, 2));
        EXPECT_EQ(m_log, c.log);
        EXPECT_EQ(Captured(), c.captured);
        // The current cell is expected at 3,2 whether or not the hook takes the double click. The
        // move cannot come from the button hit, since CMouseGrid's override leaves the current
        // cell alone.
        ROWCOL row = 0, col = 0;
        EXPECT_TRUE(m_view->GetCurrentCell(row, col));
        EXPECT_EQ(row, 3u);
        EXPECT_EQ(col, 2u);
        ::ReleaseCapture();
        m_view->m_nTrackingFlags = 0;
    }
}

// Each event goes to the features in turn before the button hits: drag first, then the hit,
// then fill and selection.
TEST_F(GXGridCoreMouse, FeaturesAreAskedInTurn)
{
    constexpr UINT L = MK_LBUTTON;
    struct Case
    {
        const char* name;
        int fillMode;
        BOOL dragTakes;
        // Returned by the hit test for all events of the case, moves and release included; 0 keeps
        // the real result.
        int forcedHit;
        std::vector<Event> events;
        Log log;
    };
    // The order depends on the event. A press asks drag, selection, then the hit; a move asks
    // drag, the hit, fill, then selection; a release asks drag, fill, selection, and the hit last.
    // A drag that takes the press keeps all others out of the log. On the fill handle the press
    // goes to StartFill alone, while move and release run as for a cell; with fill mode 0 that
    // press logs nothing, but its release is still passed on. On a boundary, resize follows drag
    // and no hit comes.
    const Case cases[] = {
        {"CellDrag",
         1, FALSE, 0,
         {{WM_LBUTTONDOWN, L, 3, 2}, {WM_MOUSEMOVE, L, 4, 2}, {WM_LBUTTONUP, 0, 4, 2}},
         {"drag.down 3,2", "select.down 3,2", "hit L 3,2 3,2 0x45",
          "drag.move", "hit L 3,2 4,2 0x29", "fill.track 4,2", "select.move 4,2",
          "drag.up", "fill.end", "select.up", "hit L 3,2 4,2 0x11"}},
        {"CellDragWithoutFillMode",
         0, FALSE, 0,
         {{WM_LBUTTONDOWN, L, 3, 2}, {WM_MOUSEMOVE, L, 4, 2}, {WM_LBUTTONUP, 0, 4, 2}},
         {"drag.down 3,2", "select.down 3,2", "hit L 3,2 3,2 0x45",
          "drag.move", "hit L 3,2 4,2 0x29", "select.move 4,2",
          "drag.up", "select.up", "hit L 3,2 4,2 0x11"}},
        {"DragTakesTheGesture",
         1, TRUE, 0,
         {{WM_LBUTTONDOWN, L, 3, 2}, {WM_MOUSEMOVE, L, 4, 2}, {WM_LBUTTONUP, 0, 4, 2}},
         {"drag.down 3,2", "drag.move", "drag.up"}},
        {"FillHandle",
         1, FALSE, kGXHitFillHandle,
         {{WM_LBUTTONDOWN, L, 3, 2}, {WM_MOUSEMOVE, L, 4, 2}, {WM_LBUTTONUP, 0, 4, 2}},
         {"fill.start 6 3,2",
          "drag.move", "hit L 3,2 4,2 0x29", "fill.track 4,2", "select.move 4,2",
          "drag.up", "fill.end", "select.up", "hit L 3,2 4,2 0x11"}},
        {"FillHandleWithoutFillMode",
         0, FALSE, kGXHitFillHandle,
         {{WM_LBUTTONDOWN, L, 3, 2}, {WM_LBUTTONUP, 0, 3, 2}},
         {"drag.up", "select.up", "hit L 3,2 3,2 0x51"}},
        {"ColumnBoundary",
         1, FALSE, kGXHitColBoundary,
         {{WM_LBUTTONDOWN, L, 0, 2}, {WM_MOUSEMOVE, L, 0, 3}, {WM_LBUTTONUP, 0, 0, 3}},
         {"resize.down 1 0,2", "drag.move", "resize.move", "drag.up", "resize.up"}},
        {"BoundaryDoubleClick",
         1, FALSE, kGXHitRowBoundary,
         {{WM_LBUTTONDBLCLK, L, 4, 0}},
         {"resize.dblclick 2"}},
    };
    InstallFeatures();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three switches are set anew for each case, since the rows of the table differ in
        // them and the view is shared.
        m_view->GetParam()->m_nSpreadsheetFillMode = c.fillMode;
        m_drag.m_bTake = c.dragTakes;
        m_view->m_nForcedHit = c.forcedHit;
        m_log.clear();
        for (const Event& e : c.events)
            Send(e.message, e.flags, At(e.row, e.col));
        EXPECT_EQ(m_log, c.log);
        // Whichever feature took the gesture must have given the capture back by now; the boundary
        // double click has no release and must not have captured at all.
        EXPECT_FALSE(Captured());
        ::ReleaseCapture();
        m_view->m_nTrackingFlags = 0;
    }
}

// With auto-scrolling on press, a press on a cell scrolls both ways; a frozen row or a header
// row scrolls sideways only.
TEST_F(GXGridCoreMouse, PressStartsAutoScrollWhereTheCellCanScroll)
{
    // Freezes rows 1 and 2, so row 2 in the table is a frozen one, while rows 4 and 5 can scroll.
    ASSERT_TRUE(m_view->SetFrozenRows(2));
    // A row header is the counterpart of a column header and scrolls up and down only. With the
    // option off the press still captures the mouse, but neither scrolling nor a direction is
    // switched on.
    const struct
    {
        const char* name;
        BOOL option;
        ROWCOL row, col;
        BOOL started, vertical, horizontal;
    } cases[] = {
        {"Off", FALSE, 4, 2, FALSE, FALSE, FALSE},
        {"DataCell", TRUE, 4, 2, TRUE, TRUE, TRUE},
        {"FrozenRow", TRUE, 2, 3, TRUE, FALSE, TRUE},
        {"ColumnHeader", TRUE, 0, 3, TRUE, FALSE, TRUE},
        {"RowHeader", TRUE, 5, 0, TRUE, TRUE, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->m_bAutoScrollOnPress = c.option;
        // Cleared before the press, so that flags left by the previous case cannot pass for ones
        // set by this one.
        m_view->m_bAutoScroll = FALSE;
        m_view->m_bAutoScrollVert = m_view->m_bAutoScrollHorz = FALSE;
        Send(WM_LBUTTONDOWN, MK_LBUTTON, At(c.row, c.col));
        EXPECT_TRUE(Captured());
        EXPECT_EQ(m_view->m_bAutoScroll, c.started);
        EXPECT_EQ(m_view->m_bAutoScrollVert, c.vertical);
        EXPECT_EQ(m_view->m_bAutoScrollHorz, c.horizontal);
        Send(WM_LBUTTONUP, 0, At(c.row, c.col));
        EXPECT_TRUE(m_view->m_bButtonReleased);
        // Stops the auto-scroll timer so that none stays armed into the next case, where a scroll
        // would move the cells that At aims for.
        m_view->KillTimer(CGXGridCore::kAutoScrollTimer);
    }
}

// Cancel mode ends whichever gesture runs: a resize before tracking before a drag move.
TEST_F(GXGridCoreMouse, CancelModeEndsTheRunningGesture)
{
    InstallFeatures();
    // The first two cases switch on several states at once to show which one wins. In Resize all
    // three are set, yet only the resize is cancelled and the tracking flags keep their 1. In
    // Tracking a drag move is set as well, but just the selection is cleared, through SelectRange
    // with a null position, and the flags drop to 0. DragMove gets its turn once the other two are
    // off.
    const struct
    {
        const char* name;
        BOOL resizing;
        WORD tracking;
        BOOL dragging;
        Log log;
    } cases[] = {
        {"Resize", TRUE, 1, TRUE, {"cancel", "resize.cancel"}},
        {"Tracking", FALSE, 1, TRUE, {"cancel", "select.clear"}},
        {"DragMove", FALSE, 0, TRUE, {"cancel", "drag.cancel"}},
        {"Nothing", FALSE, 0, FALSE, {"cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->m_bResizeRunning = c.resizing;
        m_view->m_nTrackingFlags = c.tracking;
        m_view->m_bDragMoveRunning = c.dragging;
        // Set anew for each case, because WM_CANCELMODE is expected to clear this request
        // whichever gesture runs, and even when none does.
        m_view->GetParam()->m_bRedrawOnCancelMode = TRUE;
        // The qualified call goes straight to the CWnd method, past any version in a derived
        // class. It gives the view a capture, so the check below can show that cancelling releases
        // it.
        m_view->CWnd::SetCapture();
        m_log.clear();
        m_view->SendMessage(WM_CANCELMODE);
        EXPECT_EQ(m_log, c.log);
        EXPECT_EQ(m_view->m_nTrackingFlags, c.resizing ? c.tracking : 0);
        EXPECT_FALSE(m_view->GetParam()->m_bRedrawOnCancelMode);
        EXPECT_FALSE(Captured());
    }
    // These states were set by hand and not ended by a real release, so they are cleared before
    // the window is destroyed.
    m_view->m_bResizeRunning = m_view->m_bDragMoveRunning = FALSE;
    m_view->m_nTrackingFlags = 0;
}

// The activating click on a view that eats it only activates: the view takes the focus and
// answers MA_ACTIVATEANDEAT; with the focus already inside it the click goes on.
TEST_F(GXGridCoreMouse, MouseActivationEatsTheActivatingClick)
{
    m_other = new CFrameWnd;
    ASSERT_TRUE(m_other->Create(nullptr, "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(0, 0, 200, 100)));
    // The click is eaten when two conditions hold together: the option is on and the focus is
    // outside the view. Each of the other two cases breaks one of them.
    const struct
    {
        const char* name;
        BOOL eat;
        bool focusInView;
        bool eaten;
    } cases[] = {
        {"FocusElsewhere", TRUE, false, true},
        {"FocusInTheView", TRUE, true, false},
        {"NotEating", FALSE, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->GetParam()->m_bEatFirstMouseClick = c.eat;
        // Forgets a focus window that an earlier case may have left, so the cases do not depend on
        // their order.
        m_view->m_pLastFocusWnd = nullptr;
        if (c.focusInView)
            m_view->SetFocus();
        else
            m_other->SetFocus();
        const LRESULT answer =
            m_view->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_frame->GetSafeHwnd()),
                                MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        EXPECT_EQ(answer == MA_ACTIVATEANDEAT, c.eaten) << answer;
        if (c.eaten) {
            EXPECT_EQ(::GetFocus(), m_view->GetSafeHwnd());
        }
    }
}

// Hovering reaches the cell's control only when the cursor-only flag is cleared.
TEST_F(GXGridCoreMouse, HoverReachesTheControlOnlyWithoutCursorOnlyMoves)
{
    // No button flag is sent, so the move is a hover and not part of a drag. With the flag set the
    // log must stay empty; once it is cleared, OnMouseMoveOver gets the cell under the pointer.
    for (BOOL cursorOnly : {TRUE, FALSE}) {
        SCOPED_TRACE(cursorOnly ? "cursor only" : "controls asked");
        m_view->m_bCursorOnlyMove = cursorOnly;
        m_log.clear();
        Send(WM_MOUSEMOVE, 0, At(4, 3));
        EXPECT_EQ(m_log, cursorOnly ? Log{} : Log{"over 4,3"});
    }
}

// The grid keeps its own cursor only over its own client area.
TEST_F(GXGridCoreMouse, SetCursorKeepsTheGridCursorInTheClientArea)
{
    // Window and hit code must both fit: the second call fails on the scroll bar code, the third
    // on the window.
    EXPECT_TRUE(m_view->OnGridSetCursor(m_view, HTCLIENT, WM_MOUSEMOVE));
    EXPECT_FALSE(m_view->OnGridSetCursor(m_view, HTVSCROLL, WM_MOUSEMOVE));
    EXPECT_FALSE(m_view->OnGridSetCursor(m_frame, HTCLIENT, WM_MOUSEMOVE));
}

// A scroll while a fill drag runs hides the fill outline first, when there is a move.
TEST_F(GXGridCoreMouse, ScrollHidesTheFillOutlineDuringAFillDrag)
{
    InstallFeatures();
    // No gesture is run here; the tracking flags are set directly. 0x201 and 0x001 differ in 0x200
    // alone, and without that bit the outline is left as it is. The distances are one row height
    // (15) and one column width (70); a move along either axis is enough.
    const struct
    {
        const char* name;
        WORD tracking;
        int fillMode;
        int dx, dy;
        bool hidden;
    } cases[] = {
        {"FillDragScrolls", 0x201, 1, 0, 15, true},
        {"Sideways", 0x201, 1, -70, 0, true},
        {"NoMove", 0x201, 1, 0, 0, false},
        {"NoFillDrag", 0x001, 1, 0, 15, false},
        {"FillModeOff", 0x201, 0, 0, 15, false},
    };
    CRect area(0, 18, 300, 160);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->m_nTrackingFlags = c.tracking;
        m_view->GetParam()->m_nSpreadsheetFillMode = c.fillMode;
        m_log.clear();
        m_view->ScrollGridWindow(c.dx, c.dy, &area, &area);
        EXPECT_EQ(m_log, c.hidden ? Log{"fill.hide"} : Log{});
    }
    m_view->m_nTrackingFlags = 0;
}

// A left click on a cell reaches the range selection.
TEST_F(GXGridCoreMouse, LeftClickReachesTheRangeSelection)
{
    // Without an installed selection feature the click is expected to go unhandled; afterwards the
    // answer is the TRUE of the fake.
    EXPECT_FALSE(m_view->OnCellLClick(3, 2, 0, At(3, 2)));
    InstallFeatures();
    EXPECT_TRUE(m_view->OnCellLClick(3, 2, 0, At(3, 2)));
    EXPECT_EQ(m_log, Log{"select.click 3,2"});
}

namespace {

// A child that writes what it is asked into a log, answering as told.
class CLogChild : public CGXChild
{
public:
    CLogChild(CGXControl* pControl, char name, Log& log)
        : CGXChild(pControl), m_name(name), m_log(log)
    {
    }
    // The left, middle and right handlers write the same words, so one expected log fits all three
    // buttons. Which button it was shows in the grid's click entry.
    BOOL MouseMove(UINT, CPoint) override { return Note("move"); }
    BOOL LButtonDown(UINT, CPoint) override { return Note("down"); }
    BOOL LButtonUp(UINT, CPoint) override { return Note("up"); }
    BOOL LButtonDblClk(UINT, CPoint) override { return Note("dblclk"); }
    BOOL MButtonDown(UINT, CPoint) override { return Note("down"); }
    BOOL MButtonUp(UINT, CPoint) override { return Note("up"); }
    BOOL MButtonDblClk(UINT, CPoint) override { return Note("dblclk"); }
    BOOL RButtonDown(UINT, CPoint) override { return Note("down"); }
    BOOL RButtonUp(UINT, CPoint) override { return Note("up"); }
    BOOL RButtonDblClk(UINT, CPoint) override { return Note("dblclk"); }
    BOOL MouseMoveOver(ROWCOL, ROWCOL, UINT, CPoint) override { return Note("over"); }
    // TRUE takes the event. FALSE lets the control ask the next child under the point, as the
    // double click and hover checks do with A.
    BOOL m_bAnswer = TRUE;

private:
    BOOL Note(const char* what)
    {
        m_log.push_back(Str("%c.%s", m_name, what));
        return m_bAnswer;
    }
    char m_name;
    Log& m_log;
};

// Two children in the upper half of the cell: A over its left two thirds, B over its right two
// thirds, so both lie under the middle.
class CParentControl : public CGXControl
{
public:
    // The order of adding matters: A goes in first and is the first one asked where both children
    // lie under the point.
    CParentControl(CGXGridCore* pGrid, Log& log) : CGXControl(pGrid)
    {
        m_a = new CLogChild(this, 'A', log);
        m_b = new CLogChild(this, 'B', log);
        AddChild(m_a);
        AddChild(m_b);
    }
    // Places the children from the cell's rectangle. With a cell 70 wide and 15 high, third is 23
    // and half is 7 below the top: A covers x 0 to 47 and B x 23 to 70, so the middle at 35 is in
    // both, and the lower half of the cell belongs to neither.
    void OnInitChildren(ROWCOL, ROWCOL, const CRect& rect) override
    {
        ++m_layouts;
        const int third = rect.Width() / 3;
        const int half = rect.top + rect.Height() / 2;
        m_a->m_rect = CRect(rect.left, rect.top, rect.right - third, half);
        m_b->m_rect = CRect(rect.left + third, rect.top, rect.right, half);
    }
    CLogChild* m_a;
    CLogChild* m_b;
    // Counts the calls of OnInitChildren, which lets the test see how often the children are
    // placed anew.
    int m_layouts = 0;
};

// A grid writing its click hooks into the log; they decline.
class CClickGrid : public CGridTestHost
{
public:
    explicit CClickGrid(Log& log) : m_log(log) {}
    BOOL OnCellLClick(ROWCOL r, ROWCOL c, UINT, CPoint) override { return Note("click L", r, c); }
    BOOL OnCellMClick(ROWCOL r, ROWCOL c, UINT, CPoint) override { return Note("click M", r, c); }
    BOOL OnCellRClick(ROWCOL r, ROWCOL c, UINT, CPoint) override { return Note("click R", r, c); }
    BOOL OnCellLDblClick(ROWCOL r, ROWCOL c, UINT, CPoint) override
    {
        return Note("dblclk L", r, c);
    }
    BOOL OnCellMDblClick(ROWCOL r, ROWCOL c, UINT, CPoint) override
    {
        return Note("dblclk M", r, c);
    }
    BOOL OnCellRDblClick(ROWCOL r, ROWCOL c, UINT, CPoint) override
    {
        return Note("dblclk R", r, c);
    }
    UINT OnMouseMoveOver(ROWCOL r, ROWCOL c, UINT, CPoint) override { return Note("over", r, c); }

private:
    // Declines for all hooks, so a TRUE that the control returns in the test below must come from
    // a child.
    BOOL Note(const char* what, ROWCOL r, ROWCOL c)
    {
        m_log.push_back(Str("%s %u,%u", what, r, c));
        return FALSE;
    }
    Log& m_log;
};

} // namespace

// The control's side of a button: the child under a press is captured and gets the moves and
// the release; a release inside the cell is a click as well; a double click asks the children
// under the point in turn, and the grid's hook always.
TEST(GXControlMouse, ChildrenTakeTheButtonsTheyAreHitBy)
{
    // Declared first so that it is destroyed last, after the control and the grid.
    CGridLibraryScope library;
    Log log;
    CClickGrid grid(log);
    ASSERT_TRUE(grid.Initialize());
    grid.MoveWindow(0, 0, 400, 300, FALSE);
    ASSERT_TRUE(grid.SetRowCount(5));
    ASSERT_TRUE(grid.SetColCount(3));
    CParentControl control(&grid, log);
    // Ties the control to cell 2,2; the click entries expected below carry this row and column.
    control.m_nRow = 2;
    control.m_nCol = 2;
    const CRect cell = control.GetCellRect(2, 2);
    // onA is close to the left edge, ahead of where B begins. onBoth is in the middle of the upper
    // half. onNone is inside the cell but in its lower half, where no child lies, and outside is
    // beyond its lower right corner.
    const CPoint onA(cell.left + 2, cell.top + 2);
    const CPoint onBoth(cell.CenterPoint().x, cell.top + 2);
    const CPoint onNone(cell.left + 2, cell.bottom - 2);
    const CPoint outside(cell.right + 5, cell.bottom + 5);

    using Press = BOOL (CGXControl::*)(UINT, CPoint, UINT);
    using DblClk = BOOL (CGXControl::*)(UINT, CPoint);
    // Pointers to members let one script run for all three buttons. Press and release take a state
    // word as third argument, double clicks do not.
    const struct
    {
        char button;
        Press down, up;
        DblClk dblClk;
    } buttons[] = {
        {'L', &CGXControl::LButtonDown, &CGXControl::LButtonUp, &CGXControl::LButtonDblClk},
        {'M', &CGXControl::MButtonDown, &CGXControl::MButtonUp, &CGXControl::MButtonDblClk},
        {'R', &CGXControl::RButtonDown, &CGXControl::RButtonUp, &CGXControl::RButtonDblClk},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(std::string(1, b.button));
        const std::string click = Str("click %c 2,2", b.button);
        const std::string dblClk = Str("dblclk %c 2,2", b.button);

        // The first child under the point takes the press, the moves and the release.
        log.clear();
        control.m_layouts = 0;
        EXPECT_TRUE((control.*b.down)(0, onBoth, 0x44));
        EXPECT_EQ(control.GetCapturedChild(), control.m_a);
        // The point lies over no child, but A was captured by the press and so still gets the move
        // and the release. The release clicks too, as its point is inside the cell, although its
        // state 0x10 lacks the 0x40 used further down.
        EXPECT_TRUE(control.MouseMove(0, onNone, 0x28));
        EXPECT_TRUE((control.*b.up)(0, onNone, 0x10));
        EXPECT_EQ(log, (Log{"A.down", "A.move", "A.up", click}));
        // One layout for each of the press, the move and the release.
        EXPECT_EQ(control.m_layouts, 3);

        // A press beside the children captures none; only a release inside the cell clicks.
        log.clear();
        EXPECT_FALSE((control.*b.down)(0, onNone, 0x44));
        EXPECT_EQ(control.GetCapturedChild(), nullptr);
        // The pointer is over A here, but a move goes to the captured child and not to the one
        // under the point, and no child is captured.
        EXPECT_FALSE(control.MouseMove(0, onA, 0x08));
        EXPECT_FALSE((control.*b.up)(0, outside, 0x10));
        EXPECT_EQ(log, Log{});
        // The same button released inside the cell gives the click. The answer stays FALSE, since
        // no child took the release and the hook declines.
        EXPECT_FALSE((control.*b.up)(0, onNone, 0x50));
        EXPECT_EQ(log, Log{click});

        // Double clicks: A declines, so B under the same point is asked and captured.
        log.clear();
        control.m_a->m_bAnswer = FALSE;
        // B's answer makes the result TRUE. The grid's hook is called in addition, and its FALSE
        // does not undo that.
        EXPECT_TRUE((control.*b.dblClk)(0, onBoth));
        EXPECT_EQ(control.GetCapturedChild(), control.m_b);
        EXPECT_EQ(log, (Log{"A.dblclk", "B.dblclk", dblClk}));
        // Put back because the script for the next button needs A to take its press again.
        control.m_a->m_bAnswer = TRUE;
        log.clear();
        EXPECT_FALSE((control.*b.dblClk)(0, onNone));
        EXPECT_EQ(log, Log{dblClk});
    }

    // Hovering: the children under the point until one takes it, and the grid's hook.
    log.clear();
    // A declines so that B is asked as well. B takes the hover, the hook still follows, and the
    // result is TRUE; with no child under the point, the hook's FALSE is what remains.
    control.m_a->m_bAnswer = FALSE;
    EXPECT_TRUE(control.MouseMoveOver(2, 2, 0, onBoth));
    EXPECT_EQ(log, (Log{"A.over", "B.over", "over 2,2"}));
    log.clear();
    EXPECT_FALSE(control.MouseMoveOver(2, 2, 0, onNone));
    EXPECT_EQ(log, Log{"over 2,2"});
}
