#include "comm/CableDialogs.h"

#include "platform/core/Clock.h"
#include "platform/core/WinThread.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/UiServices.h"
#include "tests/support/ScriptedCableDialogs.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

void PumpOnce()
{
    AfxPumpPendingMessages();
    std::this_thread::yield();
}

// Without dialogs installed every question gets its safe answer and there is no window.
TEST(CableDialogs, WithoutDialogsTheAnswersAreTheSafeOnes)
{
    ASSERT_EQ(GetCableDialogs(), nullptr);
    EXPECT_EQ(CableDialogOfferUpdate(), IDCANCEL);
    EXPECT_EQ(CableDialogConfirmUpdate("/opt/x.iic"), IDCANCEL);
    CCableProgress progress = CableDialogOpenProgress(1296, "a", "b");
    EXPECT_FALSE(progress.IsOpen());
    progress.Step(50);
    progress.SetRetryCaption();
    EXPECT_FALSE(progress.IsCancelRequested());
    progress.Close();
}

TEST(CableDialogs, ScriptRunsOutIntoTheSafeAnswers)
{
    CScriptedCableDialogs dialogs;
    dialogs.AnswerOffer(IDOK);
    dialogs.AnswerConfirm(IDOK);
    EXPECT_EQ(CableDialogOfferUpdate(), IDOK);
    EXPECT_EQ(CableDialogOfferUpdate(), IDCANCEL);
    EXPECT_EQ(CableDialogConfirmUpdate("/opt/P120.iic"), IDOK);
    EXPECT_EQ(CableDialogConfirmUpdate("/opt/P120.iic"), IDCANCEL);
    const auto calls = dialogs.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].kind, CScriptedCableDialogs::EKind::Confirm);
    EXPECT_EQ(calls[2].text, CString("/opt/P120.iic"));
}

// A worker's calls run on the UI thread: the offer, the window's creation, steps, retry
// caption and closing; its cancel flag is read where the worker stands.
TEST(CableDialogs, WorkerCallsRunOnTheUiThread)
{
    AfxPumpPendingMessages();
    CScriptedCableDialogs dialogs;
    dialogs.AnswerOffer(IDOK);
    std::atomic<bool> sawCancel{false};
    auto worker = std::async(std::launch::async, [&] {
        const int offer = CableDialogOfferUpdate();
        CCableProgress progress = CableDialogOpenProgress(1296, "line 1", "line 2");
        progress.Step(20);
        progress.SetRetryCaption();
        while (!progress.IsCancelRequested())
            std::this_thread::yield();
        sawCancel = true;
        progress.Close();
        progress.Close();   // once only
        return offer;
    });
    while (dialogs.Windows().empty())
        PumpOnce();
    dialogs.Windows()[0]->cancelRequested = true;
    while (worker.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        PumpOnce();
    EXPECT_EQ(worker.get(), IDOK);
    EXPECT_TRUE(sawCancel);
    const DWORD uiThread = GetCurrentThreadId();
    for (const auto& call : dialogs.Calls())
        EXPECT_EQ(call.threadId, uiThread);
    const auto window = dialogs.Windows()[0];
    EXPECT_EQ(window->captionId, 1296u);
    EXPECT_EQ(window->line1, CString("line 1"));
    EXPECT_EQ(window->line2, CString("line 2"));
    EXPECT_EQ(window->steps, std::vector<int>{20});
    EXPECT_EQ(window->retryCaption, 1324u);
    EXPECT_EQ(window->closes, 1);
}

// A worker whose token has fired (its owner went) gets the defaults without the UI thread
// ever being asked.
TEST(CableDialogs, FiredTokenGivesTheDefaultsWithoutAsking)
{
    CScriptedCableDialogs dialogs;
    dialogs.AnswerOffer(IDOK);
    dialogs.AnswerConfirm(IDOK);
    CCancelToken token;
    token.Cancel();
    std::thread worker([&] {
        CCancelTokenScope carry(&token);
        EXPECT_EQ(CableDialogOfferUpdate(), IDCANCEL);
        EXPECT_EQ(CableDialogConfirmUpdate("/x.iic"), IDCANCEL);
        EXPECT_FALSE(CableDialogOpenProgress(1296, "a", "b").IsOpen());
    });
    worker.join();
    AfxPumpPendingMessages();
    EXPECT_TRUE(dialogs.Calls().empty());
}

// The token fires while the worker waits for a UI thread that is busy: the default comes
// at once.
TEST(CableDialogs, TokenFiringWhileWaitingGivesTheDefault)
{
    AfxPumpPendingMessages();
    CVirtualClock clock;
    CClockScope scope(&clock);
    CScriptedCableDialogs dialogs;
    dialogs.AnswerOffer(IDOK);
    CCancelToken token;
    int answer = 0;
    std::thread worker([&] {
        CCancelTokenScope carry(&token);
        answer = CableDialogOfferUpdate();
    });
    ASSERT_TRUE(clock.WaitForBlocked(1));
    token.Cancel();
    worker.join();
    EXPECT_EQ(answer, IDCANCEL);
    AfxPumpPendingMessages();
    EXPECT_TRUE(dialogs.Calls().empty());
}

}
