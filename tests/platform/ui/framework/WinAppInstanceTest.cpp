#include "platform/ui/framework/WinApp.h"

#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/ScriptedUiServices.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr UINT kSecondInstance = 0x8022;

CString UniqueName(const char* test)
{
    CString name;
    name.Format("TorvellanAppTest-%s-%d", test, static_cast<int>(::getpid()));
    return name;
}

// Plays a later instance: sends `message` from a worker thread, as another process would,
// while this thread runs the event loop that serves the first instance. The send returns once
// the first instance's receiver has the message; the worker wakes the loop through an eventfd.
BOOL SendAsSecond(const CString& name, const CInstanceMessage& message)
{
    const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0)
        return FALSE;
    QSocketNotifier notifier(wake, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [wake]() {
        std::uint64_t count = 0;
        const ssize_t got = ::read(wake, &count, sizeof count);
        (void)got;
    });
    std::atomic<bool> finished = false;
    BOOL sent = FALSE;
    std::thread worker([&]() {
        CSingleInstance second;
        if (second.Create(name) && second.AlreadyExists())
            sent = second.SendToFirst(message);
        finished = true;
        const std::uint64_t one = 1;
        const ssize_t put = ::write(wake, &one, sizeof one);
        (void)put;
    });
    // Bounded only against a broken send; the worker normally ends at once.
    bool timedOut = false;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&timedOut]() { timedOut = true; });
    bound.start(30000);
    QEventLoop loop;
    while (!finished && !timedOut)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    ::close(wake);
    return sent;
}

CInstanceMessage Message(WPARAM wParam, LPARAM lParam)
{
    CInstanceMessage m;
    m.message = kSecondInstance;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

// A main window that records the instance messages posted to it; it can end the message loop
// after a number of them.
class CInstanceMainWnd : public CWnd
{
public:
    struct Received
    {
        WPARAM wParam;
        LPARAM lParam;
        bool iconic;
    };
    std::vector<Received> m_received;
    std::size_t m_quitAfter = 0;    // 0: never

    BOOL Make()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "Torvellan - instance",
                        WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, nullptr, nullptr);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kSecondInstance) {
            m_received.push_back({wParam, lParam, IsIconic() != FALSE});
            if (m_quitAfter != 0 && m_received.size() == m_quitAfter)
                ::PostQuitMessage(0);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CInstanceApp : public CWinApp
{
public:
    CInstanceApp() : CWinApp("InstanceTest") {}
};

// The main window in each state it may be in when a later instance signals: the message is
// posted to it, a minimised window is restored first (to maximised when it was minimised from
// there), a maximised one stays as it is, and it comes to the foreground.
struct ShowCase
{
    const char* name;
    std::vector<int> shows;
    bool maximisedAfter;
};

const ShowCase kShowCases[] = {
    {"Normal", {SW_SHOWNORMAL}, false},
    {"Minimised", {SW_MINIMIZE}, false},
    {"Maximised", {SW_MAXIMIZE}, true},
    {"MinimisedFromMaximised", {SW_MAXIMIZE, SW_MINIMIZE}, true},
};

TEST(WinAppInstance, MessageReachesTheMainWindowRestoredAndInFront)
{
    for (const ShowCase& c : kShowCases) {
        SCOPED_TRACE(c.name);
        const CString name = UniqueName(c.name);
        CSingleInstance first;
        ASSERT_TRUE(first.Create(name));
        ASSERT_FALSE(first.AlreadyExists());
        CInstanceApp app;
        CInstanceMainWnd main;
        ASSERT_TRUE(main.Make());
        app.m_pMainWnd = &main;
        app.ForwardInstanceMessages(first);
        CWnd other;
        ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "Other",
                                   WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 100, nullptr,
                                   nullptr));
        for (const int show : c.shows)
            main.ShowWindow(show);
        other.SetForegroundWindow();
        AfxPumpPendingMessages();
        ASSERT_EQ(::GetForegroundWindow(), other.m_hWnd);

        ASSERT_TRUE(SendAsSecond(name, Message(1, 0)));
        AfxPumpPendingMessages();
        ASSERT_EQ(main.m_received.size(), 1u);
        EXPECT_EQ(main.m_received[0].wParam, 1u);
        EXPECT_EQ(main.m_received[0].lParam, 0);
        EXPECT_FALSE(main.m_received[0].iconic);    // restored before the message arrives
        EXPECT_FALSE(main.IsIconic());
        EXPECT_EQ(main.IsZoomed() != FALSE, c.maximisedAfter);
        EXPECT_EQ(::GetForegroundWindow(), main.m_hWnd);
        app.m_pMainWnd = nullptr;
        other.DestroyWindow();
        main.DestroyWindow();
    }
}

// Messages that come while there is no main window, or only a destroyed one, are held and
// posted in order once the main window exists; the message loop posts them when it goes idle.
TEST(WinAppInstance, MessagesBeforeTheMainWindowAreHeldUntilItExists)
{
    const CString name = UniqueName("Held");
    CSingleInstance first;
    ASSERT_TRUE(first.Create(name));
    CInstanceApp app;
    app.ForwardInstanceMessages(first);

    ASSERT_TRUE(SendAsSecond(name, Message(1, 10)));
    CInstanceMainWnd gone;
    ASSERT_TRUE(gone.Make());
    gone.DestroyWindow();
    app.m_pMainWnd = &gone;
    ASSERT_TRUE(SendAsSecond(name, Message(0, 20)));
    AfxPumpPendingMessages();
    EXPECT_TRUE(gone.m_received.empty());

    CInstanceMainWnd main;
    ASSERT_TRUE(main.Make());
    main.ShowWindow(SW_MINIMIZE);
    main.m_quitAfter = 2;
    app.m_pMainWnd = &main;
    AfxPumpPendingMessages();
    EXPECT_TRUE(main.m_received.empty());    // nothing posts them until the loop runs

    // Run ends when the window has both; a broken hand-over ends it through the bound.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, []() { ::PostQuitMessage(1); });
    bound.start(30000);
    app.Run();
    bound.stop();
    ASSERT_EQ(main.m_received.size(), 2u);
    EXPECT_EQ(main.m_received[0].wParam, 1u);
    EXPECT_EQ(main.m_received[0].lParam, 10);
    EXPECT_EQ(main.m_received[1].wParam, 0u);
    EXPECT_EQ(main.m_received[1].lParam, 20);
    EXPECT_FALSE(main.m_received[0].iconic);
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

constexpr UINT kBoxTemplate = 7101;

const CDialogTemplate kBox{kBoxTemplate, DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                           0, 0, 0, 120, 60, "Setup", "MS Sans Serif", 8,
                           {
                               {"button", "OK", IDOK, 10, 40, 40, 14,
                                WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
                               {"button", "Cancel", IDCANCEL, 60, 40, 40, 14,
                                WS_VISIBLE | WS_TABSTOP},
                           }};

// A modal box over the main window that runs the test's steps once it is up.
class CScriptedBox : public CDialog
{
public:
    explicit CScriptedBox(CWnd* pOwner) : CDialog(kBoxTemplate, pOwner) {}
    std::function<void(CScriptedBox&)> m_script;
    int m_cancels = 0;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        PostMessage(WM_APP);
        return TRUE;
    }
    void OnCancel() override
    {
        ++m_cancels;
        CDialog::OnCancel();
    }

protected:
    LRESULT OnScript(WPARAM, LPARAM)
    {
        if (m_script)
            m_script(*this);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScriptedBox, CDialog)
    ON_MESSAGE(WM_APP, OnScript)
END_MESSAGE_MAP()

// A later start while a modal box keeps the main window disabled brings the program forward
// with the box active, so the keys the desktop hands to the active window (Escape here) reach
// the box and not the disabled window beneath it.
TEST(WinAppInstance, LaterStartDuringAModalBoxLeavesTheBoxActive)
{
    CScriptedUiServices ui;
    AfxRegisterDialogTemplate(&kBox);
    const CString name = UniqueName("Modal");
    CSingleInstance first;
    ASSERT_TRUE(first.Create(name));
    CInstanceApp app;
    CInstanceMainWnd main;
    ASSERT_TRUE(main.Make());
    app.m_pMainWnd = &main;
    app.ForwardInstanceMessages(first);
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "Other",
                               WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 100, nullptr,
                               nullptr));

    CScriptedBox box(&main);
    HWND boxWnd = nullptr;
    HWND activeAfter = nullptr;
    bool mainEnabled = true;
    box.m_script = [&](CScriptedBox& b) {
        boxWnd = b.m_hWnd;
        mainEnabled = main.IsWindowEnabled() != FALSE;
        other.SetForegroundWindow();
        AfxPumpPendingMessages();
        if (!SendAsSecond(name, Message(0, 0)))
            ADD_FAILURE() << "the later start reached nothing";
        AfxPumpPendingMessages();
        activeAfter = ::GetActiveWindow();
        if (activeAfter != nullptr)
            QTest::keyClick(WidgetFromHandle(activeAfter), Qt::Key_Escape);
        AfxPumpPendingMessages();
        // A box the key never reached ends here, so that the test goes on.
        if (b.m_cancels == 0)
            b.EndDialog(IDABORT);
    };
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_FALSE(mainEnabled);
    EXPECT_EQ(activeAfter, boxWnd);
    EXPECT_EQ(box.m_cancels, 1);
    EXPECT_EQ(main.m_received.size(), 1u);
    app.m_pMainWnd = nullptr;
    other.DestroyWindow();
    main.DestroyWindow();
}

// An application that ends before the single-instance service leaves no receiver behind that
// would reach it.
TEST(WinAppInstance, ServiceOutlivingTheApplicationReachesNothing)
{
    const CString name = UniqueName("Outlives");
    CSingleInstance first;
    ASSERT_TRUE(first.Create(name));
    CInstanceMainWnd main;
    ASSERT_TRUE(main.Make());
    {
        auto app = std::make_unique<CInstanceApp>();
        app->m_pMainWnd = &main;
        app->ForwardInstanceMessages(first);
    }
    EXPECT_TRUE(SendAsSecond(name, Message(1, 0)));
    AfxPumpPendingMessages();
    EXPECT_TRUE(main.m_received.empty());
    main.DestroyWindow();
}

} // namespace
