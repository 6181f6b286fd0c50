#include "grid/features/GXLongOperationImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridDefs.h"
#include "grid/engine/GXLongOperation.h"
#include "platform/core/Clock.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/ModalLoop.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUser.h"

#include <algorithm>
#include <cstring>

namespace {

using State = CGXLongOperation::SharedState;

State& Shared()
{
    return CGXLongOperation::s_state;
}

constexpr int kMaxLevels = CGXLongOperation::kMaxLevels;
constexpr int kMaxLineLength = 127;    // the status line's buffer holds 128 bytes
constexpr const char* kSpinner[4] = {"  -", "  \\", "  |", "  /"};

// Keyboard, mouse, non-client mouse and command messages: what a user did meanwhile.
bool IsUserInput(UINT message)
{
    return (message >= 0x0100 && message <= 0x0109) || (message >= 0x0200 && message <= 0x020D) ||
           (message >= 0x00A0 && message <= 0x00A9) || message == WM_COMMAND;
}

// The 0-based level of the innermost scope, which owns the texts now.
int CurrentIndex()
{
    return Shared().nLevel - 1;
}

// A level deeper than the slots has no text of its own and shows its enclosing one, which the
// scope took over when it started.
LPCTSTR TextOf(const CGXLongOperation* pScope)
{
    const int index = CurrentIndex();
    LPCTSTR text = index >= 0 && index < kMaxLevels ? Shared().apszLevelText[index]
                                                    : pScope->m_pszStatusText;
    return text != nullptr ? text : "";
}

void BeginWait()
{
    if (CWinApp* app = AfxGetApp())
        app->BeginWaitCursor();
    else
        AfxGetUiServices()->BeginWaitCursor();
}

void EndWait()
{
    if (CWinApp* app = AfxGetApp())
        app->EndWaitCursor();
    else
        AfxGetUiServices()->EndWaitCursor();
}

void RestoreWait()
{
    if (CWinApp* app = AfxGetApp())
        app->RestoreWaitCursor();
    else
        AfxGetUiServices()->RestoreWaitCursor();
}

// One turn of the thread's message pump; FALSE when it took WM_QUIT.
BOOL PumpOne()
{
    if (CWinApp* app = AfxGetApp())
        return app->PumpMessage();
    return AfxPumpMessage();
}

} // namespace

CGXLongOperationImp::~CGXLongOperationImp()
{
    for (int index = 0; index < kMaxLevels; ++index)
        FreeSlot(index);
}

void CGXLongOperationImp::FreeSlot(int index)
{
    State& s = Shared();
    if (index < 0 || index >= kMaxLevels)
        return;
    if (s.abOwnedLevelText[index])
        delete[] s.apszLevelText[index];
    s.apszLevelText[index] = nullptr;
    s.abOwnedLevelText[index] = FALSE;
}

BOOL CGXLongOperationImp::IsStatusWindowAlive() const
{
    // The handle is checked before the object is looked at: the window object may be gone.
    const CWnd* wnd = Shared().pStatusWnd;
    return wnd != nullptr && m_hStatusWnd != nullptr && ::IsWindow(m_hStatusWnd) &&
           CWnd::FromHandlePermanent(m_hStatusWnd) == wnd;
}

void CGXLongOperationImp::FindStatusWindow()
{
    if (IsStatusWindowAlive())
        return;
    State& s = Shared();
    s.pStatusWnd = nullptr;
    m_hStatusWnd = nullptr;
    CWnd* main = AfxGetMainWnd();
    if (dynamic_cast<CFrameWnd*>(main) != nullptr && main->GetSafeHwnd() != nullptr) {
        s.pStatusWnd = main;
        m_hStatusWnd = main->GetSafeHwnd();
    }
}

void CGXLongOperationImp::Enter(CGXLongOperation* pScope)
{
    State& s = Shared();
    const int index = s.nLevel++;
    if (index == 0) {
        s.nDisplayLimit = -1;
        s.nPercentDone = -1;
        s.bWaitStarted = FALSE;
        s.bCancelKey = FALSE;
        s.bCancelAllowed = TRUE;
        s.bRollbackAllowed = FALSE;
        pScope->m_pszStatusText = s.strDefaultText;
        FindStatusWindow();
    } else {
        pScope->m_pszStatusText = s.apszLevelText[std::min(index - 1, kMaxLevels - 1)];
    }
    if (index < kMaxLevels) {
        FreeSlot(index);
        s.apszLevelText[index] = pScope->m_pszStatusText;
    }
    // A nested operation started after a cancel no longer sees it.
    s.bCanceled = FALSE;
    s.bRollbackChosen = FALSE;
    // The scope read the ticks as it was made, just now.
    pScope->m_bRestoreStatus = TRUE;
    pScope->m_bShowProgress = TRUE;
}

void CGXLongOperationImp::Leave(CGXLongOperation* pScope)
{
    State& s = Shared();
    FreeLevelText();
    if (s.nLevel > 0)
        --s.nLevel;
    if (s.nLevel != 0 || !s.bWaitStarted)
        return;
    s.bWaitStarted = FALSE;
    EndWait();
    if (pScope->m_bRestoreStatus && IsStatusWindowAlive())
        s.pStatusWnd->SendMessage(WM_SETMESSAGESTRING, 0,
                                  reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(s.strIdleText)));
}

void CGXLongOperationImp::FreeLevelText()
{
    FreeSlot(CurrentIndex());
}

void CGXLongOperationImp::SetStatusText(CGXLongOperation* pScope, LPCTSTR pszText,
                                        BOOL bCopyBuffer)
{
    FreeLevelText();
    const int index = CurrentIndex();
    // Under a lock the outer text stays; past the slots there is nowhere to keep a text.
    if (CGXLongOperation::IsLevelHidden() || index < 0 || index >= kMaxLevels)
        return;
    State& s = Shared();
    LPCTSTR text = pszText;
    if (bCopyBuffer && pszText != nullptr) {
        const std::size_t length = std::strlen(pszText);
        auto* copy = new char[length + 1];
        std::memcpy(copy, pszText, length + 1);
        text = copy;
        s.abOwnedLevelText[index] = TRUE;
    }
    s.apszLevelText[index] = text;
    pScope->m_pszStatusText = text;
}

void CGXLongOperationImp::ShowLine(CGXLongOperation* pScope, BOOL bCancelHint)
{
    State& s = Shared();
    if (!pScope->m_bShowProgress || CGXLongOperation::IsLevelHidden() || !IsStatusWindowAlive())
        return;
    CString line = TextOf(pScope);
    if (s.nPercentDone >= 0) {
        CString percent;
        percent.Format(" %3d%%. ", s.nPercentDone);
        line += percent;
    }
    if (bCancelHint && s.bCancelAllowed) {
        line += "   ";
        line += s.strCancelHint;
    }
    if (s.nPercentDone < 0) {
        line += kSpinner[s.nSpinnerPhase & 3];
        s.nSpinnerPhase = (s.nSpinnerPhase + 1) & 3;
    }
    s.strStatusLine = line.Left(kMaxLineLength);
    s.pStatusWnd->SendMessage(WM_SETMESSAGESTRING, 0,
                              reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(s.strStatusLine)));
}

void CGXLongOperationImp::DecideCancel(BOOL& bCanceled)
{
    State& s = Shared();
    if (!s.bConfirmCancel) {
        s.bCanceled = TRUE;
        s.bRollbackChosen = s.bRollbackAllowed;
        bCanceled = TRUE;
        return;
    }
    if (s.bRollbackAllowed) {
        switch (AfxMessageBox(s.strCancelQuestion, MB_ABORTRETRYIGNORE)) {
        case IDABORT:
            s.bCanceled = TRUE;
            break;
        case IDRETRY:
            s.bRollbackChosen = TRUE;
            s.bCanceled = TRUE;
            break;
        default:    // Ignore: go on
            break;
        }
    } else {
        s.bCanceled = AfxMessageBox(s.strCancelQuestion, MB_YESNO) == IDYES;
    }
    s.bCancelKey = FALSE;
    bCanceled = s.bCanceled;
}

BOOL CGXLongOperationImp::DoMessages(CGXLongOperation* pScope, BOOL& bCanceled)
{
    if (!CGXLongOperation::IsWaitTimeOver(pScope))
        return FALSE;
    const DWORD now = GetCoarseTickCount();
    ShowLine(pScope, TRUE);
    PumpMessages();
    const State& s = Shared();
    if (s.bCancelAllowed && s.bCancelKey && !s.bCanceled)
        DecideCancel(bCanceled);
    pScope->m_dwTicksLast = now;
    return TRUE;
}

BOOL CGXLongOperationImp::ShowProgress(CGXLongOperation* pScope)
{
    if (!CGXLongOperation::IsWaitTimeOver(pScope))
        return FALSE;
    const DWORD now = GetCoarseTickCount();
    ShowLine(pScope, FALSE);
    PumpMessages();
    pScope->m_dwTicksLast = now;
    return TRUE;
}

void CGXLongOperationImp::PumpMessages()
{
    // A modal loop to the program: a close or a later start's file that comes meanwhile waits
    // for the operation rather than run under it.
    const CModalLoopScope loop;
    State& s = Shared();
    if (!s.bWaitStarted) {
        BeginWait();
        s.bWaitStarted = TRUE;
    }
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == VK_CANCEL))
            s.bCancelKey = TRUE;
        if (IsUserInput(msg.message)) {
            // Clicks and keys made meanwhile are lost; the cursor shows the user why.
            RestoreWait();
            MSG dropped{};
            if (!::PeekMessage(&dropped, msg.hwnd, msg.message, msg.message, PM_REMOVE))
                break;
            continue;
        }
        if (!PumpOne()) {
            // The application must still end once the operation is over.
            ::PostQuitMessage(0);
            break;
        }
    }
    if (CWinApp* app = AfxGetApp()) {
        for (LONG count = 0; app->OnIdle(count); ++count) {
        }
    }
}

void GXInstallLongOperationImp()
{
    CGXAppData* appData = GXGetAppData();
    if (appData->m_pLongOperationImp != nullptr)
        return;
    // The library's own texts; this program's string table has none of them, so they stay
    // empty and the status line is the operation's text with its percentage or spinner.
    State& s = Shared();
    s.strDefaultText.LoadString(kGXLongOpDefaultString);
    s.strIdleText.LoadString(kGXLongOpIdleString);
    s.strCancelHint.LoadString(kGXLongOpCancelHintString);
    s.strCancelQuestion.LoadString(kGXLongOpCancelQuestionString);
    auto* imp = new CGXLongOperationImp;
    appData->m_pLongOperationImp = imp;
    appData->AddToDeleteList(imp);
}
