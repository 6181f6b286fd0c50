#include "comm/cabledialogs/CableDialogsUi.h"
#include "comm/cabledialogs/DialogTOUProgrammingProgress.h"

#include "services/UserMessages.h"
#include "platform/core/Clock.h"
#include "platform/core/WinThread.h"
#include "platform/ui/controls/CommCtrl.h"
#include "resources/resource.h"
#include "tests/frame/DialogDriver.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>

namespace {

using case_print::PrintTo;

CString Caption(HWND hDlg)
{
    char text[128] = "";
    ::GetWindowText(hDlg, text, sizeof text);
    return text;
}

// Lets the user-interface thread serve the worker until its result is there.
template <class T>
T PumpUntilReady(std::future<T>& result)
{
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        AfxPumpPendingMessages();
        std::this_thread::yield();
    }
    return result.get();
}

// Installs the real dialogs for the test and puts back what was there.
class CInstalledDialogs
{
public:
    CInstalledDialogs() : m_previous(InstallCableDialogsUi()) {}
    ~CInstalledDialogs() { SetCableDialogs(m_previous); }
    CInstalledDialogs(const CInstalledDialogs&) = delete;
    CInstalledDialogs& operator=(const CInstalledDialogs&) = delete;

private:
    ICableDialogs* m_previous;
};

// The progress window is modeless: its steps are not the dialog driver's (which wants every
// dialog closed by its step). This hook only notes the window and the thread that made it.
class ProgressWindow : public testing::Test
{
protected:
    ProgressWindow()
    {
        // The user-interface thread's queue exists once it has pumped: workers hand their
        // calls to it.
        AfxPumpPendingMessages();
        m_previous = AfxSetInitDialogHook(&Note);
    }
    ~ProgressWindow() override
    {
        AfxSetInitDialogHook(m_previous);
        s_window = nullptr;
        s_thread = 0;
    }

    static void Note(HWND hDlg, UINT nIDTemplate)
    {
        if (nIDTemplate == IDD_LOGGER_PROGRAMMING_PROGRESS) {
            s_window = hDlg;
            s_thread = GetCurrentThreadId();
        }
    }

    static int BarPos(HWND hDlg)
    {
        return static_cast<int>(::SendDlgItemMessage(hDlg, IDC_PROGRAMMING_BAR, PBM_GETPOS, 0, 0));
    }

    static inline std::atomic<HWND> s_window{nullptr};
    static inline std::atomic<DWORD> s_thread{0};
    CScriptedUiServices m_ui;
    AfxInitDialogHook m_previous = nullptr;
};

struct CaptionCase
{
    const char* name;
    UINT captionId;
    const char* caption;
};

class ProgressCaption : public ProgressWindow, public testing::WithParamInterface<CaptionCase>
{
};

// Opened modeless and visible: caption from the string table, both lines, the bar at 0 of
// 0-100; a posted step moves it; a repeated attempt gets the retry caption.
TEST_P(ProgressCaption, ShowsCaptionLinesAndSteps)
{
    const CaptionCase& c = GetParam();
    CDialogTOUProgrammingProgress dlg(c.captionId, "Programming logger SN00000042",
                                      "/opt/torvellan/T06.hex");
    ASSERT_TRUE(dlg.Create());
    const HWND hDlg = dlg.GetSafeHwnd();
    EXPECT_EQ(s_window.load(), hDlg);
    EXPECT_TRUE(::IsWindowVisible(hDlg));
    EXPECT_EQ(Caption(hDlg), CString(c.caption));
    EXPECT_EQ(CDialogDriver::Text(hDlg, IDC_PROGRAMMING_LINE1),
              CString("Programming logger SN00000042"));
    EXPECT_EQ(CDialogDriver::Text(hDlg, IDC_PROGRAMMING_LINE2), CString("/opt/torvellan/T06.hex"));
    EXPECT_EQ(::SendDlgItemMessage(hDlg, IDC_PROGRAMMING_BAR, PBM_GETRANGE, TRUE, 0), 0);
    EXPECT_EQ(::SendDlgItemMessage(hDlg, IDC_PROGRAMMING_BAR, PBM_GETRANGE, FALSE, 0), 100);
    EXPECT_EQ(BarPos(hDlg), 0);
    for (const int percent : {35, 100}) {
        ::PostMessage(hDlg, UM_PROGRESS_STEP, static_cast<WPARAM>(percent), 0);
        AfxPumpPendingMessages();
        EXPECT_EQ(BarPos(hDlg), percent);
    }
    dlg.SetRetryCaption();
    EXPECT_EQ(Caption(hDlg), CString("Updating Logger Firmware (Retry)"));
    EXPECT_FALSE(dlg.IsCancelRequested());
    dlg.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(
    Captions, ProgressCaption,
    testing::Values(CaptionCase{"Verified", IDS_UPDATING_LOGGER_FIRMWARE,
                                "Updating Logger Firmware"},
                    CaptionCase{"NoVerification", IDS_UPDATING_LOGGER_FIRMWARE_NO_VERIFY,
                                "Updating Logger Firmware (No Verification)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every way a user cancels raises the flag as soon as it is handled and leaves the window
// open; only its owner closes it.
TEST_F(ProgressWindow, CancelRaisesTheFlagAtOnceAndStaysOpen)
{
    const struct
    {
        const char* name;
        void (*cancel)(HWND);
    } ways[] = {
        {"CancelCommand", [](HWND h) { ::PostMessage(h, WM_COMMAND, IDCANCEL, 0); }},
        {"CloseBox", [](HWND h) { ::PostMessage(h, WM_CLOSE, 0, 0); }},
        {"EscapeKey",
         [](HWND h) { QTest::keyClick(WidgetFromHandle(h), Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        CDialogTOUProgrammingProgress dlg(IDS_UPDATING_LOGGER_FIRMWARE, "a", "b");
        ASSERT_TRUE(dlg.Create());
        const HWND hDlg = dlg.GetSafeHwnd();
        ::SetFocus(hDlg);
        way.cancel(hDlg);
        AfxPumpPendingMessages();
        EXPECT_TRUE(dlg.IsCancelRequested());
        EXPECT_TRUE(::IsWindow(hDlg));
        EXPECT_TRUE(::IsWindowVisible(hDlg));
        dlg.DestroyWindow();
    }
    EXPECT_TRUE(m_ui.Shown().empty());
}

// The programming thread's window through the cable code: made, stepped and captioned on the
// user-interface thread; the user's Cancel reaches the worker through the flag; the worker
// closes it.
TEST_F(ProgressWindow, WorkerDrivesTheWindowOnTheUiThread)
{
    CInstalledDialogs installed;
    std::atomic<bool> ready{false};
    auto worker = std::async(std::launch::async, [&] {
        CCableProgress progress =
            CableDialogOpenProgress(IDS_UPDATING_LOGGER_FIRMWARE, "line 1", "line 2");
        if (!progress.IsOpen())
            return false;
        progress.Step(40);
        progress.SetRetryCaption();
        ready = true;
        while (!progress.IsCancelRequested())
            std::this_thread::yield();
        progress.Close();
        return true;
    });
    while (!ready && worker.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        AfxPumpPendingMessages();
        std::this_thread::yield();
    }
    const HWND hDlg = s_window.load();
    ASSERT_NE(hDlg, nullptr);
    EXPECT_EQ(s_thread.load(), GetCurrentThreadId());
    EXPECT_EQ(BarPos(hDlg), 40);
    EXPECT_EQ(Caption(hDlg), CString("Updating Logger Firmware (Retry)"));
    EXPECT_EQ(CDialogDriver::Text(hDlg, IDC_PROGRAMMING_LINE1), CString("line 1"));
    ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntilReady(worker));
    EXPECT_FALSE(::IsWindow(hDlg));
}

// A worker that lets go of the window without closing it (its run ended early) leaves no
// window behind: the window destroys itself on the user-interface thread.
TEST_F(ProgressWindow, WindowLetGoOnAWorkerClosesOnTheUiThread)
{
    CInstalledDialogs installed;
    auto worker = std::async(std::launch::async, [] {
        CCableProgress progress =
            CableDialogOpenProgress(IDS_UPDATING_LOGGER_FIRMWARE, "line 1", "line 2");
        return progress.IsOpen();
    });
    ASSERT_TRUE(PumpUntilReady(worker));
    const HWND hDlg = s_window.load();
    ASSERT_NE(hDlg, nullptr);
    AfxPumpPendingMessages();
    EXPECT_FALSE(::IsWindow(hDlg));
}

// ---- The questions through the cable code

class CableQuestions : public testing::Test
{
protected:
    CableQuestions() { AfxPumpPendingMessages(); }

    CScriptedUiServices m_ui;
    CDialogDriver m_driver;
    CInstalledDialogs m_installed;
};

// The cable offer and the confirmation asked on a worker come up on the user-interface
// thread, and the user's button is the worker's answer.
TEST_F(CableQuestions, WorkerGetsTheUsersAnswers)
{
    DWORD offerThread = 0, confirmThread = 0;
    CString path;
    m_driver.On(IDD_CABLE_UPDATE_AVAILABLE, [&](HWND hDlg) {
        offerThread = GetCurrentThreadId();
        CDialogDriver::Click(hDlg, IDOK);
    });
    m_driver.On(IDD_CABLE_UPDATE_CONFIRM, [&](HWND hDlg) {
        confirmThread = GetCurrentThreadId();
        path = CDialogDriver::Text(hDlg, IDC_FIRMWARE_PATH);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    auto worker = std::async(std::launch::async, [] {
        const int offer = CableDialogOfferUpdate();
        const int confirm = CableDialogConfirmUpdate("/opt/torvellan/P13.iic");
        return std::make_pair(offer, confirm);
    });
    const auto answers = PumpUntilReady(worker);
    EXPECT_EQ(answers.first, IDOK);
    EXPECT_EQ(answers.second, IDCANCEL);
    EXPECT_EQ(offerThread, GetCurrentThreadId());
    EXPECT_EQ(confirmThread, GetCurrentThreadId());
    EXPECT_EQ(path, CString("/opt/torvellan/P13.iic"));
}

// The worker's owner goes while the offer is on screen: the worker gets "Update Later" at
// once; the user's later "Update Now" is not its answer.
TEST_F(CableQuestions, TokenFiringWhileTheOfferShowsGivesLater)
{
    CCancelToken token;
    std::future<int> worker;
    bool answeredWhileOpen = false;
    bool shown = false;
    int answer = 0;
    m_driver.On(IDD_CABLE_UPDATE_AVAILABLE, [&](HWND hDlg) {
        shown = true;
        token.Cancel();
        answer = PumpUntilReady(worker);
        answeredWhileOpen = CDialogDriver::StillOpen(hDlg);
        CDialogDriver::Click(hDlg, IDOK);
    });
    worker = std::async(std::launch::async, [&token] {
        CCancelTokenScope carry(&token);
        return CableDialogOfferUpdate();
    });
    while (answer == 0) {
        if (!shown && worker.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready) {
            answer = worker.get();
            break;
        }
        AfxPumpPendingMessages();
        std::this_thread::yield();
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(answeredWhileOpen);
    EXPECT_EQ(answer, IDCANCEL);
}

// The warning while the cable is written: up at once with its caption and lines, and gone at
// WM_CLOSE, the way the update closes it.
TEST(CableUpdateWarning, ShowsItsLinesAndGoesAtClose)
{
    CInstalledDialogs installed;
    const HWND warning =
        GetCableDialogs()->OpenUpdateWarning("Line one", "Line two", "Warning caption");
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(::IsWindowVisible(warning));
    EXPECT_EQ(Caption(warning), CString("Warning caption"));
    char text[64] = "";
    ::GetDlgItemText(warning, IDC_MESSAGE_LINE1, text, sizeof text);
    EXPECT_STREQ(text, "Line one");
    ::GetDlgItemText(warning, IDC_MESSAGE_LINE2, text, sizeof text);
    EXPECT_STREQ(text, "Line two");
    ::SendMessage(warning, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(warning));
}

}
