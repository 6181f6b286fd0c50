/*
 * Creates small trees of windows, acts on them through the Win32-style calls and checks the
 * messages sent, the rectangles, the relations between windows and the error codes. Most tests
 * share one pattern: register a class with the message recorder, create windows, name their
 * handles, clear or filter the recording, act, then compare with an expected sequence. Clearing at
 * the right moment matters, because creation and showing send messages of their own. Each test
 * destroys its top-level windows, and the children and owned windows go with them.
 */
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// For a child window CreateWindowEx takes the control id in the menu argument, hence the widening
// cast from int to a pointer-sized integer and on to HMENU. The default of 0 means no menu for a
// top-level window.
HWND Make(const char* cls, DWORD style, DWORD exStyle, HWND parent, int x, int y, int w, int h,
          int id = 0)
{
    return CreateWindowEx(exStyle, cls, "", style, x, y, w, h, parent,
                          reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr,
                          nullptr);
}

TEST(WindowLife, CreationAndDestructionMessagesInOrder)
{
    const char* cls = CMessageRecorder::RegisterClass("LifeWnd", 0);
    CMessageRecorder rec;
    rec.Watch({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE});
    const HWND parent = Make(cls, WS_POPUP, 0, nullptr, 0, 0, 100, 100);
    const HWND child = Make(cls, WS_CHILD, 0, parent, 0, 0, 10, 10, 5);
    const HWND grandchild = Make(cls, WS_CHILD, 0, child, 0, 0, 4, 4, 6);
    // The handles are known only once CreateWindowEx has returned, so the names come after the
    // messages they are to label.
    rec.Name(parent, "parent");
    rec.Name(child, "child");
    rec.Name(grandchild, "grandchild");
    // No WM_WINDOWPOSCHANGED tells a new window its place, so CreateWindowEx sends WM_SIZE
    // and WM_MOVE itself, after WM_CREATE.
    rec.ExpectSequence({{"parent", WM_NCCREATE, kSent | kOuter},
                        {"parent", WM_NCCALCSIZE, kSent | kOuter},
                        {"parent", WM_CREATE, kSent | kOuter},
                        {"parent", WM_SIZE, kLParam | kSent | kOuter, 0, MAKELPARAM(100, 100)},
                        {"parent", WM_MOVE, kLParam | kSent | kOuter, 0, MAKELPARAM(0, 0)},
                        {"child", WM_NCCREATE, kSent | kOuter},
                        {"child", WM_NCCALCSIZE, kSent | kOuter},
                        {"child", WM_CREATE, kSent | kOuter},
                        {"child", WM_SIZE, kLParam | kSent | kOuter, 0, MAKELPARAM(10, 10)},
                        {"child", WM_MOVE, kSent | kOuter},
                        {"grandchild", WM_NCCREATE, kSent | kOuter},
                        {"grandchild", WM_NCCALCSIZE, kSent | kOuter},
                        {"grandchild", WM_CREATE, kSent | kOuter},
                        {"grandchild", WM_SIZE, kLParam | kSent | kOuter, 0, MAKELPARAM(4, 4)},
                        {"grandchild", WM_MOVE, kSent | kOuter}},
                       "creating parent, child, grandchild");

    // Drops the creation messages, so that the next sequence starts with the destruction.
    rec.Clear();
    rec.Watch({WM_DESTROY, WM_NCDESTROY});
    ASSERT_TRUE(DestroyWindow(parent));
    // WM_DESTROY goes parent first, WM_NCDESTROY child first: a window's children are still
    // there while it handles WM_DESTROY, and gone when it gets WM_NCDESTROY.
    rec.ExpectSequence({{"parent", WM_DESTROY, kSent | kOuter},
                        {"child", WM_DESTROY, kSent | kOuter},
                        {"grandchild", WM_DESTROY, kSent | kOuter},
                        {"grandchild", WM_NCDESTROY, kSent | kOuter},
                        {"child", WM_NCDESTROY, kSent | kOuter},
                        {"parent", WM_NCDESTROY, kSent | kOuter}},
                       "destroying parent, child, grandchild");
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
    // A return of 0 could also be a real value, so the last error is cleared first and then tells
    // the failure apart.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtr(child, GWL_STYLE), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(WindowLife, DestroyOrderAcrossTheTree)
{
    // The window procedure is a plain function and cannot capture a local, so the log is static.
    // It therefore outlives the test and has to be emptied at the start of each run.
    static std::vector<std::string> log;
    log.clear();
    struct Names { static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        // Each entry is a letter for the message and the window's control id: the child with id 1
        // logs D1 on WM_DESTROY and N1 on WM_NCDESTROY.
        if (m == WM_DESTROY || m == WM_NCDESTROY)
            log.push_back(std::string(m == WM_DESTROY ? "D" : "N") +
                          std::to_string(GetDlgCtrlID(h)));
        return DefWindowProc(h, m, w, l);
    } };
    WNDCLASS wc{};
    wc.lpfnWndProc = &Names::Proc;
    wc.lpszClassName = "OrderWnd";
    RegisterClass(&wc);
    const HWND top = Make("OrderWnd", WS_POPUP, 0, nullptr, 0, 0, 50, 50);
    const HWND a = Make("OrderWnd", WS_CHILD, 0, top, 0, 0, 5, 5, 1);
    Make("OrderWnd", WS_CHILD, 0, a, 0, 0, 5, 5, 2);
    DestroyWindow(top);
    // The top-level window has id 0.
    EXPECT_EQ(log, (std::vector<std::string>{"D0", "D1", "D2", "N2", "N1", "N0"}));
}

TEST(WindowGeometry, MoveWindowOnAHiddenWindowSendsSizeAtOnce)
{
    const char* cls = CMessageRecorder::RegisterClass("GeoWnd", 0);
    const HWND parent = Make(cls, WS_POPUP, 0, nullptr, 0, 0, 300, 300);
    const HWND child = Make(cls, WS_CHILD, 0, parent, 10, 10, 50, 40);
    CMessageRecorder rec;
    rec.Name(child, "child");
    rec.Watch({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE});
    // The position repeats the (10, 10) of the creation, while the size goes from 50 x 40 to 80 x
    // 60. The WM_SIZE expected below is marked nested because it is sent while WM_WINDOWPOSCHANGED
    // is still being handled.
    ASSERT_TRUE(MoveWindow(child, 10, 10, 80, 60, TRUE));
    // Same place, new size: no WM_MOVE. The default for WM_WINDOWPOSCHANGED tells the size,
    // so a window handling that message itself gets no WM_SIZE.
    rec.ExpectSequence(
        {{"child", WM_WINDOWPOSCHANGING, kSent | kOuter},
         {"child", WM_WINDOWPOSCHANGED, kSent | kOuter},
         {"child", WM_SIZE, kParams | kSent | kNested, SIZE_RESTORED, MAKELPARAM(80, 60)}},
        "MoveWindow");

    // DeferWindowPos only records; EndDeferWindowPos moves.
    rec.Clear();
    // Leaves the two WM_WINDOWPOS messages out, so that only the resulting move or size is
    // compared.
    rec.Watch({WM_MOVE, WM_SIZE});
    HDWP defer = BeginDeferWindowPos(1);
    // SWP_NOSIZE makes the zero width and height meaningless, and SWP_NOZORDER the null window to
    // insert after, so (20, 20) is all that is recorded. The returned handle replaces the old one
    // because a batch may be reallocated as it grows.
    defer = DeferWindowPos(defer, child, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    rec.ExpectSequence({}, "DeferWindowPos");
    ASSERT_TRUE(EndDeferWindowPos(defer));
    rec.ExpectSequence({{"child", WM_MOVE, kLParam | kSent | kNested, 0, MAKELPARAM(20, 20)}},
                       "EndDeferWindowPos");
    DestroyWindow(parent);
}

// A splitter lays out its panes in one batch: nothing moves until the end, then each pane gets
// WM_MOVE and WM_SIZE only for what changed about it.
TEST(WindowGeometry, EndDeferWindowPosMovesEveryWindowOfTheBatch)
{
    const char* cls = CMessageRecorder::RegisterClass("DeferWnd", 0);
    const HWND parent = Make(cls, WS_POPUP, 0, nullptr, 0, 0, 300, 300);
    struct PaneCase
    {
        // Also the name the recorder knows the pane by, which lets the expected messages be built
        // straight from the cases.
        const char* name;
        UINT flags;
        CRect target;    // also where the pane is afterwards
        bool moves;
        bool sizes;
    };
    // Every pane starts at (0, 0), 50 x 50.
    const PaneCase cases[] = {
        {"MovedAndSized", SWP_NOZORDER, {10, 20, 110, 70}, true, true},
        {"SizedOnly", SWP_NOZORDER | SWP_NOMOVE, {0, 0, 80, 30}, false, true},
        {"MovedOnly", SWP_NOZORDER | SWP_NOSIZE, {60, 5, 110, 55}, true, false},
    };
    std::vector<HWND> panes;
    CMessageRecorder rec;
    // Panes are created in the order of the cases, so one index serves both arrays; the control
    // ids start at 1.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        panes.push_back(Make(cls, WS_CHILD | WS_VISIBLE, 0, parent, 0, 0, 50, 50,
                             static_cast<int>(i + 1)));
        rec.Name(panes.back(), cases[i].name);
    }
    // Creation has already sent each pane a WM_SIZE and a WM_MOVE, which would otherwise count as
    // moves made before the batch ended.
    rec.Clear();
    HDWP defer = BeginDeferWindowPos(static_cast<int>(panes.size()));
    for (std::size_t i = 0; i < panes.size(); ++i) {
        const CRect& r = cases[i].target;
        defer = DeferWindowPos(defer, panes[i], nullptr, r.left, r.top, r.Width(), r.Height(),
                               cases[i].flags);
        ASSERT_NE(defer, nullptr);
    }
    rec.ExpectSequence({}, "moved before the batch ended");
    ASSERT_TRUE(EndDeferWindowPos(defer));

    // Moves and sizes each in batch order; how one pane's WM_MOVE and WM_SIZE interleave is
    // not what this checks.
    std::vector<CExpectedMsg> moves;
    std::vector<CExpectedMsg> sizes;
    // For MovedAndSized the target (10, 20)-(110, 70) gives a WM_MOVE with 10, 20 and a WM_SIZE
    // with 100, 50. MovedOnly keeps its 50 x 50 and adds to the moves alone; SizedOnly stays at
    // (0, 0) and adds to the sizes alone.
    for (const PaneCase& c : cases) {
        if (c.moves)
            moves.push_back({c.name, WM_MOVE, kLParam, 0, MAKELPARAM(c.target.left, c.target.top)});
        if (c.sizes)
            sizes.push_back({c.name, WM_SIZE, kLParam, 0,
                             MAKELPARAM(c.target.Width(), c.target.Height())});
    }
    // Changing the filter after the batch picks one kind of message out of what is already
    // recorded, so the same recording serves both comparisons.
    rec.Watch({WM_MOVE});
    rec.ExpectSequence(moves, "WM_MOVE of the batch");
    rec.Watch({WM_SIZE});
    rec.ExpectSequence(sizes, "WM_SIZE of the batch");

    for (std::size_t i = 0; i < panes.size(); ++i) {
        const PaneCase& c = cases[i];
        SCOPED_TRACE(c.name);
        RECT r{};
        GetWindowRect(panes[i], &r);
        // The rectangle is converted as two points, its corners, from the screen (null) to the
        // parent's client area, in which the targets are given.
        MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&r), 2);
        EXPECT_EQ(CRect(r), c.target);
    }
    // The variable still holds the handle that the first EndDeferWindowPos used up; ending it
    // again must fail with an error of its own, not one left from before.
    SetLastError(0);
    EXPECT_FALSE(EndDeferWindowPos(defer)) << "a batch ends once";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    DestroyWindow(parent);
}

// A border, client edge or sizing frame takes its width from all four sides, a scroll bar from the
// right or the bottom only. For EdgeAndVScroll the left and top are 2, the right is 100 - 2 - 17 =
// 81 and the bottom 80 - 2 = 78.
struct FrameCase
{
    const char* name;
    DWORD style;
    DWORD exStyle;
    CRect client;    // client rectangle within a 100 x 80 window
};

// Border 1 (WS_BORDER), client edge 2, sizing frame 4, scroll bars 17 wide.
const FrameCase kFrames[] = {
    {"Plain", 0, 0, {0, 0, 100, 80}},
    {"Border", WS_BORDER, 0, {1, 1, 99, 79}},
    {"ClientEdge", 0, WS_EX_CLIENTEDGE, {2, 2, 98, 78}},
    {"BorderAndEdge", WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 97, 77}},
    {"ThickFrame", WS_THICKFRAME, 0, {4, 4, 96, 76}},
    {"ScrollBars", WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 83, 63}},
    {"EdgeAndVScroll", WS_VSCROLL, WS_EX_CLIENTEDGE, {2, 2, 81, 78}},
};

TEST(WindowGeometry, NonClientAreaOfEachStyle)
{
    const char* cls = CMessageRecorder::RegisterClass("FrameWnd", 0);
    const HWND parent = Make(cls, WS_POPUP, 0, nullptr, 200, 100, 400, 400);
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(c.name);
        // The parent has no frame and lies at (200, 100), so a child at (10, 20) starts at (210,
        // 120) on the screen and ends at (310, 200).
        const HWND h = Make(cls, WS_CHILD | c.style, c.exStyle, parent, 10, 20, 100, 80);
        CRect window;
        GetWindowRect(h, &window);
        EXPECT_EQ(window, CRect(210, 120, 310, 200));
        CRect client;
        GetClientRect(h, &client);
        // GetClientRect starts at (0, 0) whatever the frame, so it can confirm only the size.
        // Where the client area lies in the window is checked by mapping its origin to the screen.
        EXPECT_EQ(client.Size(), c.client.Size());
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        EXPECT_EQ(CPoint(origin), CPoint(210 + c.client.left, 120 + c.client.top));
        DestroyWindow(h);
    }
    DestroyWindow(parent);
}

// SWP_FRAMECHANGED makes a changed frame visible: a shown window paints its frame again,
// unless the caller asked for no redraw.
TEST(WindowGeometry, FrameChangedRedrawsTheFrameOfAShownWindow)
{
    const char* cls = CMessageRecorder::RegisterClass("FrameChangeWnd", 0);
    const HWND parent = Make(cls, WS_POPUP | WS_VISIBLE, 0, nullptr, 0, 0, 200, 200);
    const HWND child = Make(cls, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, parent, 10, 10, 100, 50);
    UpdateWindow(parent);
    CMessageRecorder rec;
    rec.Name(child, "child");
    rec.Watch({WM_NCPAINT});
    // Hides the file's own FrameCase inside this test. Here extra is added to the SetWindowPos
    // flags, and paints is the number of WM_NCPAINT messages expected.
    struct FrameCase { const char* name; UINT extra; bool visible; std::size_t paints; };
    const FrameCase cases[] = {
        {"Shown", 0, true, 1},
        {"NoRedraw", SWP_NOREDRAW, true, 0},
        {"Hidden", 0, false, 0},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Showing the child again may itself cause frame painting. The update that follows uses
        // that up before the recording is cleared, so only the SetWindowPos below can account for
        // a WM_NCPAINT.
        ShowWindow(child, c.visible ? SW_SHOWNA : SW_HIDE);
        UpdateWindow(parent);
        rec.Clear();
        // Position, size and Z order are all left alone, which makes SWP_FRAMECHANGED the only
        // reason to paint the frame.
        SetWindowPos(child, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | c.extra);
        UpdateWindow(parent);
        EXPECT_EQ(rec.Messages("child").size(), c.paints);
    }
    DestroyWindow(parent);
}

TEST(WindowGeometry, HitTestCodes)
{
    const char* cls = CMessageRecorder::RegisterClass("HitWnd", 0);
    const HWND parent = Make(cls, WS_POPUP, 0, nullptr, 0, 0, 400, 400);
    // Window 100 x 80 at screen (0, 0): frame 4, client (4, 4)-(79, 59), v-bar x 79..95,
    // h-bar y 59..75.
    const HWND h = Make(cls, WS_CHILD | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL, 0, parent, 0, 0,
                        100, 80);
    // The points are screen coordinates, equal to window coordinates here because parent and child
    // both start at (0, 0). The client's right edge is 100 - 4 - 17 = 79, so (85, 10) is on the
    // vertical bar. (85, 65) lies in the range of both bars, which is the corner between them, and
    // (150, 40) is outside the window.
    const struct { POINT pt; LRESULT code; } cases[] = {
        {{10, 10}, HTCLIENT},  {{85, 10}, HTVSCROLL},    {{10, 65}, HTHSCROLL},
        {{85, 65}, HTSIZE},    {{1, 40}, HTLEFT},        {{98, 40}, HTRIGHT},
        {{50, 1}, HTTOP},      {{1, 1}, HTTOPLEFT},      {{99, 79}, HTBOTTOMRIGHT},
        {{150, 40}, HTNOWHERE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pt.x) + "," + std::to_string(c.pt.y));
        EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(c.pt.x, c.pt.y)), c.code);
    }
    DestroyWindow(parent);
}

TEST(WindowTree, RelationsAndIds)
{
    const char* cls = CMessageRecorder::RegisterClass("TreeWnd", 0);
    const HWND frame = Make(cls, WS_OVERLAPPEDWINDOW, 0, nullptr, 0, 0, 200, 200);
    const HWND first = Make(cls, WS_CHILD, 0, frame, 0, 0, 10, 10, 101);
    const HWND second = Make(cls, WS_CHILD, 0, frame, 0, 0, 10, 10, 102);
    // The pop-up is given a child window as its parent, so that the owner found below has to come
    // from walking up to the frame.
    const HWND popup = Make(cls, WS_POPUP, 0, first, 0, 0, 10, 10);
    EXPECT_EQ(GetDlgItem(frame, 102), second);
    EXPECT_EQ(GetDlgCtrlID(first), 101);
    EXPECT_EQ(GetParent(first), frame);
    // A pop-up's owner is the top-level window of the parent it was given.
    EXPECT_EQ(GetParent(popup), frame);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), frame);
    EXPECT_EQ(GetWindow(frame, GW_CHILD), second);    // the newest child is on top
    // GW_HWNDNEXT goes down the Z order, from the child created last to the one before it.
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first);
    EXPECT_TRUE(IsChild(frame, first));
    // GetParent answers with the owner for a pop-up, but ownership does not make it a child:
    // IsChild follows parents only.
    EXPECT_FALSE(IsChild(frame, popup));
    // Destroying the owner destroys what it owns.
    DestroyWindow(frame);
    EXPECT_FALSE(IsWindow(popup));
}

// Owned windows stay above their owner: raising the owner brings what it owns along, above it,
// in their own order (a splash owned by a frame must not end under it).
TEST(WindowTree, OwnedWindowsStayAboveTheirRaisedOwner)
{
    const char* cls = CMessageRecorder::RegisterClass("OwnedWnd", 0);
    const HWND frame = Make(cls, WS_POPUP | WS_VISIBLE, 0, nullptr, 0, 0, 200, 200);
    const HWND other = Make(cls, WS_POPUP | WS_VISIBLE, 0, nullptr, 0, 0, 50, 50);
    const HWND lower = Make(cls, WS_POPUP | WS_VISIBLE, 0, frame, 0, 0, 50, 50);
    const HWND upper = Make(cls, WS_POPUP | WS_VISIBLE, 0, frame, 0, 0, 50, 50);
    // Puts the unrelated window on top first. Raising the frame then has to carry both owned
    // windows past it, and the order from the top down becomes upper, lower, frame, other.
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(upper, GW_HWNDNEXT), lower);
    EXPECT_EQ(GetWindow(lower, GW_HWNDNEXT), frame);
    EXPECT_EQ(GetWindow(frame, GW_HWNDNEXT), other);
    // Nothing owns this window, so it needs a call of its own; the two owned windows go with the
    // frame.
    DestroyWindow(other);
    DestroyWindow(frame);
}

TEST(WindowWords, WindowProcedureOnlyThroughThePointerForm)
{
    const char* cls = CMessageRecorder::RegisterClass("WordWnd", 0);
    const HWND h = Make(cls, WS_POPUP, 0, nullptr, 0, 0, 10, 10);
    SetLastError(0);
    // SetWindowLong takes a 32-bit LONG, which cannot hold a 64-bit function address, so this
    // index is refused.
    EXPECT_EQ(SetWindowLong(h, GWLP_WNDPROC, 0x1234), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The refused call must leave the procedure as it was.
    EXPECT_EQ(GetWindowLongPtr(h, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&CMessageRecorder::Proc));
    // Ordinary words still work and return their previous value. WS_POPUP is the top bit, which
    // makes a LONG negative, so the comparisons are made as DWORD.
    const LONG old = SetWindowLong(h, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_BORDER));
    EXPECT_EQ(static_cast<DWORD>(old), static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_BORDER));
    DestroyWindow(h);
}

TEST(WindowClasses, FailNextRegisterClassFailsOncePerCall)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = "FailingClassWnd";
    // The system's classes register on first use; let that happen before the failures.
    WNDCLASS edit{};
    ASSERT_TRUE(GetClassInfo(nullptr, "edit", &edit));
    // Each call arms one failure. Two calls make both registrations in the loop fail, and the
    // third, after it, must succeed.
    FailNextRegisterClass();
    FailNextRegisterClass();
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        SetLastError(0);
        EXPECT_EQ(RegisterClass(&wc), 0);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_ENOUGH_MEMORY});
        // A failed registration must leave no class behind. As wc is also the output buffer here
        // and is registered again afterwards, its fields have to come through the failed lookup
        // unchanged.
        EXPECT_FALSE(GetClassInfo(nullptr, wc.lpszClassName, &wc));
    }
    EXPECT_NE(RegisterClass(&wc), 0);
    // Removes the class, so that the name is free when the tests run again in the same process.
    EXPECT_TRUE(UnregisterClass(wc.lpszClassName, nullptr));
}

// Showing, hiding, disabling and enabling tell the window only when the state changes:
// WM_SHOWWINDOW with the new state; disabling sends WM_CANCELMODE first (whose default gives
// up the mouse capture), then WM_ENABLE.
TEST(WindowState, ShowAndEnableMessagesOnlyOnAChange)
{
    const char* cls = CMessageRecorder::RegisterClass("StateWnd", 0);
    const HWND hwnd = Make(cls, WS_POPUP, 0, nullptr, 0, 0, 50, 50);
    CMessageRecorder rec;
    rec.Name(hwnd, "window");
    rec.Watch({WM_SHOWWINDOW, WM_CANCELMODE, WM_ENABLE});
    struct StateCase { const char* name; void (*act)(HWND); std::vector<CExpectedMsg> sent; };
    // The cases depend on their order, since each starts from the state the one before left. The
    // window begins hidden and enabled, so ShowHidden is a change and ShowShown is not; moving or
    // removing a case alters what the later ones should send.
    const StateCase cases[] = {
        {"ShowHidden", [](HWND h) { ShowWindow(h, SW_SHOWNA); },
         {{"window", WM_SHOWWINDOW, kWParam | kSent, TRUE}}},
        {"ShowShown", [](HWND h) { ShowWindow(h, SW_SHOWNA); }, {}},
        {"HideShown", [](HWND h) { ShowWindow(h, SW_HIDE); },
         {{"window", WM_SHOWWINDOW, kWParam | kSent, FALSE}}},
        {"HideHidden", [](HWND h) { ShowWindow(h, SW_HIDE); }, {}},
        {"DisableEnabled", [](HWND h) { SetCapture(h); EnableWindow(h, FALSE); },
         {{"window", WM_CANCELMODE, kWParam | kSent, 0},
          {"window", WM_ENABLE, kWParam | kSent, FALSE}}},
        {"DisableDisabled", [](HWND h) { EnableWindow(h, FALSE); }, {}},
        {"EnableDisabled", [](HWND h) { EnableWindow(h, TRUE); },
         {{"window", WM_ENABLE, kWParam | kSent, TRUE}}},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps each case to its own messages, so an empty list really means that the call sent
        // none of the watched ones.
        rec.Clear();
        c.act(hwnd);
        rec.ExpectSequence(c.sent, c.name);
        // Only DisableEnabled takes the capture; in the other cases it was never set or is already
        // released.
        EXPECT_EQ(GetCapture(), nullptr);    // WM_CANCELMODE's default released it
    }
    DestroyWindow(hwnd);
}

} // namespace
