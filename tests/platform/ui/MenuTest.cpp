/*
 * Checks that a tracked popup menu updates its items before it opens and then posts or returns the
 * choice. ChooseItem, installed as the tracking hook, answers in place of a user: it logs the item
 * states and the position, then returns g_choice. The frame's command handler writes to the same
 * g_log, so one comparison covers both the content and the order of events.
 */
#include "platform/ui/Menu.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kIdHandled = 0x8501;
constexpr UINT kIdNobody = 0x8502;

std::vector<std::string> g_log;
UINT g_choice = 0;

// Stands in for the user: notes the state each item had when the popup opened, then picks
// g_choice.
UINT ChooseItem(HMENU hMenu, POINT screen)
{
    for (UINT id : {kIdHandled, kIdNobody}) {
        const bool grayed = (::GetMenuState(hMenu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
        g_log.push_back(std::to_string(id) + (grayed ? " grayed" : " enabled"));
    }
    g_log.push_back("at " + std::to_string(screen.x) + "," + std::to_string(screen.y));
    return g_choice;
}

class CPopupFrame : public CFrameWnd
{
protected:
    void OnHandled() { g_log.emplace_back("command"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPopupFrame, CFrameWnd)
    ON_COMMAND(kIdHandled, OnHandled)
END_MESSAGE_MAP()

TEST(TrackPopupMenu, UpdatesItemsThenDeliversTheChosenCommand)
{
    CWinApp app("MenuTest");
    auto* frame = new CPopupFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Popup", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    app.m_pMainWnd = frame;
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, kIdHandled, "&Handled");
    menu.AppendMenu(MF_STRING, kIdNobody, "&Nobody");
    // The hook outlives this test unless it is replaced, so the previous one is kept and put back
    // at the end.
    const AfxTrackPopupHook previous = AfxSetTrackPopupHook(ChooseItem);

    struct Case
    {
        const char* name;
        UINT flags;
        UINT choice;
        // Without TPM_RETURNCMD the result is TRUE even for a cancelled menu; with it the result
        // is the chosen id, and 0 means cancelled.
        BOOL result;
        bool command;    // the frame got the command
    };
    const Case cases[] = {
        {"ChosenIsPosted", TPM_LEFTALIGN, kIdHandled, TRUE, true},
        {"CancelSendsNothing", TPM_LEFTALIGN, 0, TRUE, false},
        {"ReturnCmdOnlyReturns", TPM_RETURNCMD, kIdHandled, static_cast<BOOL>(kIdHandled), false},
        {"ReturnCmdCancelled", TPM_RETURNCMD, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        g_choice = c.choice;
        EXPECT_EQ(menu.TrackPopupMenu(c.flags, 40, 50, frame), c.result);
        // A posted command reaches OnHandled only when the queue is pumped, so the log is compared
        // after this.
        AfxPumpPendingMessages();
        // Both items were appended alike; kIdNobody is expected grayed because the frame's message
        // map has no entry for it.
        std::vector<std::string> expected{std::to_string(kIdHandled) + " enabled",
                                          std::to_string(kIdNobody) + " grayed", "at 40,50"};
        if (c.command)
            expected.emplace_back("command");
        EXPECT_EQ(g_log, expected);
    }
    AfxSetTrackPopupHook(previous);
    frame->DestroyWindow();
    AfxPumpPendingMessages();
}

} // namespace
