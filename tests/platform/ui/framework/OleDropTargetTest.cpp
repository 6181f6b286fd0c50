#include "platform/ui/framework/OleDropTarget.h"

#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/VirtualClock.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// Records each callback as text and answers from queues (DROPEFFECT_NONE, -1 for OnDropEx,
// when a queue is empty).
class CRecordingDropTarget : public COleDropTarget
{
public:
    std::vector<std::string> log;
    std::deque<DROPEFFECT> enter, over, scroll, dropEx;
    BOOL dropResult = TRUE;

    static DROPEFFECT Next(std::deque<DROPEFFECT>& queue, DROPEFFECT fallback)
    {
        if (queue.empty())
            return fallback;
        const DROPEFFECT e = queue.front();
        queue.pop_front();
        return e;
    }
    static std::string Text(COleDataObject* data)
    {
        HGLOBAL block = data->GetGlobalData(CF_TEXT);
        if (block == nullptr)
            return "-";
        std::string text(static_cast<const char*>(GlobalLock(block)));
        GlobalUnlock(block);
        GlobalFree(block);
        return text;
    }
    static std::string Where(DWORD keys, CPoint p)
    {
        return std::to_string(p.x) + "," + std::to_string(p.y) + " keys " + std::to_string(keys);
    }

    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keys, CPoint p) override
    {
        log.push_back("Enter " + Where(keys, p) + " " + Text(data));
        return Next(enter, DROPEFFECT_NONE);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keys, CPoint p) override
    {
        log.push_back("Over " + Where(keys, p) + " " + Text(data));
        return Next(over, DROPEFFECT_NONE);
    }
    void OnDragLeave(CWnd*) override { log.push_back("Leave"); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint p) override
    {
        log.push_back("Drop " + std::to_string(effect) + " " + Where(0, p) + " " + Text(data));
        return dropResult;
    }
    DROPEFFECT OnDropEx(CWnd*, COleDataObject*, DROPEFFECT dropDefault, DROPEFFECT list,
                        CPoint) override
    {
        log.push_back("DropEx " + std::to_string(dropDefault) + " " + std::to_string(list));
        return Next(dropEx, static_cast<DROPEFFECT>(-1));
    }
    DROPEFFECT OnDragScroll(CWnd*, DWORD keys, CPoint p) override
    {
        log.push_back("Scroll " + Where(keys, p));
        return Next(scroll, DROPEFFECT_NONE);
    }
};

class DropTarget : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
        m_widget = WidgetFromHandle(m_wnd.m_hWnd);
        ASSERT_NE(m_widget, nullptr);
        m_mime.setText("12\t34");
    }

    // Sends a drag event to the window as Qt's drag manager would.
    bool Enter(QPoint p, Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QDragEnterEvent e(p, allowed, &m_mime, Qt::LeftButton, mods);
        QApplication::sendEvent(m_widget, &e);
        m_lastAction = e.dropAction();
        return e.isAccepted();
    }
    bool Move(QPoint p, Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QDragMoveEvent e(p, allowed, &m_mime, Qt::LeftButton, mods);
        QApplication::sendEvent(m_widget, &e);
        m_lastAction = e.dropAction();
        return e.isAccepted();
    }
    bool Drop(QPoint p, Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction)
    {
        QDropEvent e(p, allowed, &m_mime, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_widget, &e);
        m_lastAction = e.dropAction();
        return e.isAccepted();
    }

    CWnd m_wnd;
    QWidget* m_widget = nullptr;
    QMimeData m_mime;
    Qt::DropAction m_lastAction = Qt::IgnoreAction;
};

// A whole drag: the data, key state (MK_LBUTTON 1 | MK_CONTROL 8 = 9) and client point reach
// every callback; scrolling is asked before each enter and move; the drop asks OnDragOver for
// the final effect, then OnDropEx, then OnDrop.
TEST_F(DropTarget, DragEnterOverAndDropReachTheCallbacksInOrder)
{
    CRecordingDropTarget target;
    ASSERT_TRUE(target.Register(&m_wnd));
    target.enter = {DROPEFFECT_MOVE};
    target.over = {DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_COPY};

    EXPECT_TRUE(Enter(QPoint(10, 20), Qt::CopyAction | Qt::MoveAction, Qt::ControlModifier));
    EXPECT_EQ(m_lastAction, Qt::MoveAction);
    EXPECT_FALSE(Move(QPoint(11, 21)));    // nothing may drop here
    EXPECT_TRUE(Move(QPoint(12, 22), Qt::CopyAction | Qt::MoveAction, Qt::ControlModifier));
    EXPECT_EQ(m_lastAction, Qt::CopyAction);
    EXPECT_TRUE(Drop(QPoint(13, 23)));
    EXPECT_EQ(m_lastAction, Qt::CopyAction);

    const std::vector<std::string> expected = {
        "Scroll 10,20 keys 9",        "Enter 10,20 keys 9 12\t34",
        "Scroll 11,21 keys 1",        "Over 11,21 keys 1 12\t34",
        "Scroll 12,22 keys 9",        "Over 12,22 keys 9 12\t34",
        "Over 13,23 keys 0 12\t34",   "DropEx 1 3",
        "Drop 1 13,23 keys 0 12\t34",
    };
    EXPECT_EQ(target.log, expected);
}

TEST_F(DropTarget, ScrollAnswerStandsInsteadOfEnterAndOver)
{
    CRecordingDropTarget target;
    ASSERT_TRUE(target.Register(&m_wnd));
    target.scroll = {DROPEFFECT_SCROLL | DROPEFFECT_MOVE, DROPEFFECT_SCROLL};
    EXPECT_TRUE(Enter(QPoint(1, 1)));
    EXPECT_EQ(m_lastAction, Qt::MoveAction);
    EXPECT_FALSE(Move(QPoint(2, 2)));
    EXPECT_EQ(target.log, (std::vector<std::string>{"Scroll 1,1 keys 1", "Scroll 2,2 keys 1"}));
}

struct DropEndCase
{
    const char* name;
    DROPEFFECT overAtDrop;
    std::deque<DROPEFFECT> dropEx;
    BOOL dropResult;
    bool accepted;
    std::vector<std::string> tail;    // the callbacks after the final OnDragOver
};

const DropEndCase kDropEnds[] = {
    {"DropExDecides", DROPEFFECT_MOVE, {DROPEFFECT_COPY}, TRUE, true, {"DropEx 2 3"}},
    {"DropRefused", DROPEFFECT_MOVE, {}, FALSE, false,
     {"DropEx 2 3", "Drop 2 5,5 keys 0 12\t34"}},
    {"NothingAllowedLeaves", DROPEFFECT_NONE, {}, TRUE, false, {"DropEx 0 3", "Leave"}},
};

TEST_F(DropTarget, DropEndsAsTheCallbacksDecide)
{
    for (const DropEndCase& c : kDropEnds) {
        SCOPED_TRACE(c.name);
        CRecordingDropTarget target;
        ASSERT_TRUE(target.Register(&m_wnd));
        target.enter = {DROPEFFECT_MOVE};
        target.over = {c.overAtDrop};
        target.dropEx = c.dropEx;
        target.dropResult = c.dropResult;
        Enter(QPoint(5, 5));
        target.log.clear();
        EXPECT_EQ(Drop(QPoint(5, 5)), c.accepted);
        ASSERT_GE(target.log.size(), 1u);
        EXPECT_EQ(std::vector<std::string>(target.log.begin() + 1, target.log.end()), c.tail);
    }
}

struct FilterCase { const char* name; DROPEFFECT effect; DROPEFFECT allowed; DROPEFFECT result; };

// Copy and move stand in for each other; a link the source does not allow is refused.
const FilterCase kFilters[] = {
    {"Allowed", DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
    {"CopyBecomesMove", DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
    {"MoveBecomesCopy", DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_COPY},
    {"LinkRefused", DROPEFFECT_LINK, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_NONE},
    {"ScrollKept", DROPEFFECT_SCROLL | DROPEFFECT_MOVE, DROPEFFECT_MOVE,
     DROPEFFECT_SCROLL | DROPEFFECT_MOVE},
    {"ScrollAlone", DROPEFFECT_SCROLL, DROPEFFECT_COPY, DROPEFFECT_SCROLL},
    {"None", DROPEFFECT_NONE, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
     DROPEFFECT_NONE},
};

TEST(DropEffect, IsNarrowedToWhatTheSourceAllows)
{
    for (const FilterCase& c : kFilters) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(COleDropTarget::FilterEffect(c.effect, c.allowed), c.result);
    }
}

// The grid's private cell format travels under the MIME type the clipboard gives it.
TEST_F(DropTarget, RegisteredFormatsArriveAsGlobalBlocks)
{
    const UINT cells = RegisterClipboardFormat("Torvellan Test Cells");
    const CString type = AfxClipboardFormatMimeType(cells);
    ASSERT_FALSE(type.IsEmpty());
    m_mime.setData(QString::fromUtf8(type.GetString()), QByteArray("\x01\x00\x02", 3));

    struct CFormatTarget : COleDropTarget
    {
        UINT format = 0;
        std::vector<BYTE> bytes;
        BOOL hasText = FALSE;
        BOOL hasOther = TRUE;
        DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint) override
        {
            hasText = data->IsDataAvailable(CF_TEXT);
            hasOther = data->IsDataAvailable(CF_OEMTEXT);
            STGMEDIUM medium;
            if (data->GetData(static_cast<CLIPFORMAT>(format), &medium)) {
                const auto* p = static_cast<const BYTE*>(GlobalLock(medium.hGlobal));
                bytes.assign(p, p + GlobalSize(medium.hGlobal));
                GlobalUnlock(medium.hGlobal);
                ReleaseStgMedium(&medium);
            }
            return DROPEFFECT_COPY;
        }
    } target;
    target.format = cells;
    ASSERT_TRUE(target.Register(&m_wnd));
    EXPECT_TRUE(Enter(QPoint(3, 3)));
    EXPECT_TRUE(target.hasText);
    EXPECT_FALSE(target.hasOther);
    EXPECT_EQ(target.bytes, (std::vector<BYTE>{0x01, 0x00, 0x02}));
}

TEST_F(DropTarget, OneTargetPerWindowAndRevokeStopsTheCallbacks)
{
    CRecordingDropTarget target;
    ASSERT_TRUE(target.Register(&m_wnd));
    CRecordingDropTarget second;
    EXPECT_FALSE(second.Register(&m_wnd));
    target.Revoke();
    EXPECT_FALSE(m_widget->acceptDrops());
    Enter(QPoint(1, 1));
    EXPECT_TRUE(target.log.empty());
    {
        CRecordingDropTarget scoped;
        EXPECT_TRUE(scoped.Register(&m_wnd));
    }    // its destructor revokes: the window is free again
    EXPECT_TRUE(second.Register(&m_wnd));
    EXPECT_TRUE(Enter(QPoint(1, 1)));
    EXPECT_EQ(second.log.size(), 2u);
}

// A window with both scroll bars that records the scroll requests it receives.
class CScrolledWnd : public CWnd
{
public:
    std::vector<std::string> scrolls;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL || message == WM_HSCROLL)
            scrolls.push_back((message == WM_VSCROLL ? "V" : "H") +
                              std::to_string(LOWORD(wParam)));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The base target scrolls a window with scroll bars by itself: in the band of nScrollInset
// (11) pixels inside the client edges it answers DROPEFFECT_SCROLL with the drop's effect,
// scrolls once the delay (50 ms) has passed since the point entered the band, then once per
// interval (50 ms); out of the band the waiting starts over.
class DragScroll : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_wnd.CreateEx(0, nullptr, "", WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 0, 200,
                                   150, nullptr, nullptr));
        m_wnd.GetClientRect(&m_client);
        ASSERT_GT(m_client.Width(), 40);
        ASSERT_GT(m_client.Height(), 40);
        ASSERT_TRUE(m_target.Register(&m_wnd));
        m_mime.setText("x");
        // The drag comes in at the middle, away from every edge.
        QDragEnterEvent e(WidgetPoint(CPoint(m_client.Width() / 2, m_client.Height() / 2)),
                          Qt::CopyAction | Qt::MoveAction, &m_mime, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(WidgetFromHandle(m_wnd.m_hWnd), &e);
    }

    QPoint WidgetPoint(CPoint client)
    {
        CPoint screen = client;
        m_wnd.ClientToScreen(&screen);
        return WidgetFromHandle(m_wnd.m_hWnd)->mapFromGlobal(QPoint(screen.x, screen.y));
    }

    // Moves the drag to a client point at a tick of the virtual clock; the drop action.
    Qt::DropAction MoveTo(CPoint client, ULONGLONG tick,
                          Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        m_clock.Advance(tick - m_clock.Now());
        QDragMoveEvent e(WidgetPoint(client), Qt::CopyAction | Qt::MoveAction, &m_mime, Qt::LeftButton, mods);
        QApplication::sendEvent(WidgetFromHandle(m_wnd.m_hWnd), &e);
        return e.dropAction();
    }

    CVirtualClock m_clock;
    CClockScope m_clockScope{&m_clock};
    CScrolledWnd m_wnd;
    CRect m_client;
    COleDropTarget m_target;
    QMimeData m_mime;
};

TEST_F(DragScroll, ScrollsInTheBandAfterTheDelayThenEveryInterval)
{
    const CPoint bottom(m_client.Width() / 2, m_client.bottom - 3);
    EXPECT_EQ(MoveTo(bottom, 0), Qt::MoveAction);    // in the band: no scroll yet
    EXPECT_EQ(MoveTo(bottom, 49), Qt::MoveAction);
    EXPECT_TRUE(m_wnd.scrolls.empty());
    MoveTo(bottom, 50);
    MoveTo(bottom, 99);
    MoveTo(bottom, 100);
    EXPECT_EQ(m_wnd.scrolls, (std::vector<std::string>{"V1", "V1"}));    // SB_LINEDOWN twice

    // Leaving the band stops it; coming back waits the delay again.
    m_wnd.scrolls.clear();
    EXPECT_EQ(MoveTo(CPoint(m_client.Width() / 2, m_client.Height() / 2), 200),
              Qt::IgnoreAction);    // the base OnDragOver allows nothing
    EXPECT_EQ(MoveTo(CPoint(2, 2), 300, Qt::ControlModifier), Qt::CopyAction);
    EXPECT_TRUE(m_wnd.scrolls.empty());
    MoveTo(CPoint(2, 2), 350);    // the top-left corner scrolls both bars back
    EXPECT_EQ(m_wnd.scrolls, (std::vector<std::string>{"V0", "H0"}));
}

// Which bar scrolls which way at each edge (codes: SB_LINEUP/LEFT 0, SB_LINEDOWN/RIGHT 1).
struct BandCase
{
    const char* name;
    int fromLeft, fromTop;        // negative: counted from the right or bottom edge
    std::vector<std::string> scrolls;
};

const BandCase kBandCases[] = {
    {"Top", 100, 0, {"V0"}},
    {"TopInsideInset", 100, 10, {"V0"}},
    {"JustBelowTheBand", 100, 11, {}},
    {"Bottom", 100, -1, {"V1"}},
    {"Left", 0, 60, {"H0"}},
    {"Right", -11, 60, {"H1"}},
    {"JustLeftOfTheRightBand", -12, 60, {}},
    {"BottomRightCorner", -1, -1, {"V1", "H1"}},
};

TEST_F(DragScroll, BandAlongEachEdge)
{
    ULONGLONG tick = 0;
    for (const BandCase& c : kBandCases) {
        SCOPED_TRACE(c.name);
        const CPoint p(c.fromLeft >= 0 ? c.fromLeft : m_client.right + c.fromLeft,
                       c.fromTop >= 0 ? c.fromTop : m_client.bottom + c.fromTop);
        m_wnd.scrolls.clear();
        MoveTo(p, tick);
        MoveTo(p, tick + 50);
        EXPECT_EQ(m_wnd.scrolls, c.scrolls);
        // Back to the middle, so the next row starts its own wait.
        MoveTo(CPoint(m_client.Width() / 2, m_client.Height() / 2), tick + 60);
        tick += 100;
    }
}

}  // namespace
