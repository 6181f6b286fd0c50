#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ScreenArrivals.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* RecordingClass()
{
    return CMessageRecorder::RegisterClass("OwnedWindowTest", 0);
}

// Each row is one window made by CreateWindowEx with a caption; an owned one has a shown
// frame as its owner.
struct CaptionCase
{
    const char* name;
    DWORD exStyle;
    DWORD style;
    bool owned;
};

const CaptionCase kCaptionCases[] = {
    {"Frame", 0, WS_OVERLAPPEDWINDOW, false},
    {"OwnedDialog", WS_EX_DLGMODALFRAME, WS_POPUP | WS_CAPTION | WS_SYSMENU, true},
    {"ToolWindow", WS_EX_TOOLWINDOW, WS_POPUP | WS_CAPTION, true},
};

// The desktop shows a top-level window's caption from the moment it is made: a dialog's
// template caption never comes through WM_SETTEXT, and without it the desktop showed the
// program's file name instead.
TEST(TopLevelCaption, IsTheDesktopTitleFromCreation)
{
    const HWND frame = CreateWindowEx(0, RecordingClass(), "Owner", WS_OVERLAPPEDWINDOW, 0, 0,
                                      300, 200, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(frame, SW_SHOWNA);
    for (const CaptionCase& c : kCaptionCases) {
        SCOPED_TRACE(c.name);
        CMessageRecorder rec;
        const HWND hwnd = CreateWindowEx(c.exStyle, RecordingClass(), "Logger Status", c.style,
                                         10, 10, 200, 100, c.owned ? frame : nullptr, nullptr,
                                         nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        rec.Name(hwnd, "window");
        rec.Watch({WM_SETTEXT});
        EXPECT_EQ(WidgetFromHandle(hwnd)->windowTitle(), QString("Logger Status"));
        rec.ExpectSequence({}, "made with its caption");
        DestroyWindow(hwnd);
    }
    DestroyWindow(frame);
}

// A dialog made from a template is titled with the template's caption.
TEST(TopLevelCaption, DialogTemplateCaptionIsTheTitle)
{
    const CDialogTemplate t{1, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 120, 60,
                            "PC Setup", "MS Sans Serif", 8, {}};
    const HWND dlg = CreateDialogIndirectParam(nullptr, &t, nullptr, nullptr, 0);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(WidgetFromHandle(dlg)->windowTitle(), QString("PC Setup"));
    DestroyWindow(dlg);
}

// Who an owned window belongs to, as Qt tells the desktop: the transient parent is the owner's
// top-level window (the window named as hWndParent may be a child of it), and the window is of
// a kind the desktop keeps above that window. On X11 the kind decides whether WM_TRANSIENT_FOR
// is written at all: a plain Qt::Window with a transient parent goes without it, and the
// desktop then treats a dialog as a window of its own.
struct OwnerCase
{
    const char* name;
    DWORD exStyle;
    DWORD style;
    enum { kNone, kFrame, kChildOfFrame } owner;
    Qt::WindowType type;
};

const OwnerCase kOwnerCases[] = {
    {"Dialog", WS_EX_DLGMODALFRAME, WS_POPUP | WS_CAPTION | WS_SYSMENU, OwnerCase::kFrame,
     Qt::Dialog},
    {"DialogOfAChild", 0, WS_POPUP | WS_CAPTION, OwnerCase::kChildOfFrame, Qt::Dialog},
    {"FramelessPopup", 0, WS_POPUP | WS_BORDER, OwnerCase::kFrame, Qt::Dialog},
    {"ToolWindow", WS_EX_TOOLWINDOW, WS_POPUP, OwnerCase::kFrame, Qt::Tool},
    {"Unowned", 0, WS_OVERLAPPEDWINDOW, OwnerCase::kNone, Qt::Window},
};

TEST(OwnedWindow, IsTransientForItsOwnersTopLevelWindow)
{
    const HWND frame = CreateWindowEx(0, RecordingClass(), "Owner", WS_OVERLAPPEDWINDOW, 0, 0,
                                      300, 200, nullptr, nullptr, nullptr, nullptr);
    const HWND view = CreateWindowEx(0, RecordingClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 100,
                                     100, frame, nullptr, nullptr, nullptr);
    ShowWindow(frame, SW_SHOWNA);
    QWindow* frameWindow = WidgetFromHandle(frame)->windowHandle();
    ASSERT_NE(frameWindow, nullptr);
    for (const OwnerCase& c : kOwnerCases) {
        SCOPED_TRACE(c.name);
        const HWND parent = c.owner == OwnerCase::kFrame          ? frame
                            : c.owner == OwnerCase::kChildOfFrame ? view
                                                                  : nullptr;
        const HWND hwnd = CreateWindowEx(c.exStyle, RecordingClass(), "Owned", c.style, 20, 20,
                                         120, 80, parent, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(GetWindow(hwnd, GW_OWNER), parent != nullptr ? frame : nullptr);
        ShowWindow(hwnd, SW_SHOWNA);
        const QWindow* window = WidgetFromHandle(hwnd)->windowHandle();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->transientParent(), parent != nullptr ? frameWindow : nullptr);
        EXPECT_EQ(window->type(), c.type);
        DestroyWindow(hwnd);
    }
    DestroyWindow(frame);
}

// A window shown without the activation while its owner is hidden (a start-up splash over a
// frame that is still being made) stays above the owner once the owner shows: the desktop
// learns whom a window belongs to only when that one is on the screen as the window arrives,
// so the window arrives again after its owner. It still does not take the activation, and a
// window shown after its owner arrives once.
TEST(OwnedWindow, ShownBeforeItsOwnerArrivesAgainAfterIt)
{
    struct Case
    {
        const char* name;
        bool ownerFirst;
        std::vector<std::string> arrivals;
    };
    const Case cases[] = {
        {"OwnerShownLater", false, {"popup", "frame", "popup"}},
        {"OwnerShownFirst", true, {"frame", "popup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND frame = CreateWindowEx(0, RecordingClass(), "Owner", WS_OVERLAPPEDWINDOW, 0,
                                          0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        const HWND popup = CreateWindowEx(0, RecordingClass(), "", WS_POPUP, 50, 50, 100, 60,
                                          frame, nullptr, nullptr, nullptr);
        ASSERT_NE(popup, nullptr);
        CScreenArrivals arrivals;
        if (c.ownerFirst)
            ShowWindow(frame, SW_SHOW);
        ShowWindow(popup, SW_SHOWNOACTIVATE);
        if (!c.ownerFirst)
            ShowWindow(frame, SW_SHOW);
        std::vector<std::string> names;
        for (HWND h : arrivals.Arrived())
            names.push_back(h == frame ? "frame" : h == popup ? "popup" : "other");
        EXPECT_EQ(names, c.arrivals);
        QWidget* widget = WidgetFromHandle(popup);
        EXPECT_TRUE(widget->isVisible());
        EXPECT_TRUE(widget->testAttribute(Qt::WA_ShowWithoutActivating));
        ASSERT_NE(widget->windowHandle(), nullptr);
        EXPECT_EQ(widget->windowHandle()->transientParent(),
                  WidgetFromHandle(frame)->windowHandle());
        EXPECT_EQ(GetActiveWindow(), frame);
        EXPECT_EQ(GetWindow(frame, GW_HWNDPREV), popup) << "the popup is just above its owner";
        DestroyWindow(frame);
    }
}

// A window the program disabled while a pop-up of its own is up (a progress window while
// firmware is written, the owner of a modal dialog) takes no click, nor do the windows inside
// it, and is not activated by one: the pop-up keeps the activation, or takes it when the
// program was not active.
TEST(DisabledOwner, ClickActivatesItsPopupInstead)
{
    for (const bool programActive : {true, false}) {
        SCOPED_TRACE(programActive ? "ProgramActive" : "ProgramInactive");
        const HWND frame = CreateWindowEx(0, RecordingClass(), "Owner", WS_OVERLAPPEDWINDOW, 0, 0,
                                          300, 200, nullptr, nullptr, nullptr, nullptr);
        RECT client{};
        GetClientRect(frame, &client);
        const HWND view = CreateWindowEx(0, RecordingClass(), "", WS_CHILD | WS_VISIBLE, 0, 0,
                                         client.right, client.bottom, frame, nullptr, nullptr,
                                         nullptr);
        ShowWindow(frame, SW_SHOW);
        const HWND popup = CreateWindowEx(0, RecordingClass(), "Progress",
                                          WS_POPUP | WS_CAPTION, 350, 0, 150, 80, frame, nullptr,
                                          nullptr, nullptr);
        ShowWindow(popup, SW_SHOW);
        ASSERT_EQ(GetActiveWindow(), popup);
        EnableWindow(frame, FALSE);
        if (!programActive)
            SetActiveWindow(nullptr);
        CMessageRecorder rec;
        rec.Name(frame, "frame");
        rec.Name(view, "view");
        rec.Watch({WM_ACTIVATE, WM_MOUSEACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP});
        // The frame is decorated by the desktop: the view starts at its Qt window's origin.
        QTest::mouseClick(WidgetFromHandle(frame)->windowHandle(), Qt::LeftButton, {},
                          QPoint(20, 20));
        AfxPumpPendingMessages();
        EXPECT_EQ(GetActiveWindow(), popup);
        rec.ExpectSequence({}, "a click on the disabled frame's view");
        DestroyWindow(frame);
    }
}

} // namespace
