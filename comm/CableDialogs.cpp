/*
 * Lets code on any thread put up the cable's dialogs and drive a progress window. Calls go through
 * AfxCallOnUiThread to whatever ICableDialogs is registered at the time the task runs. Opening a
 * progress yields a CCableProgress, whose later calls forward to the window it holds until Close
 * lets go of it. With nothing registered, the questions answer IDCANCEL and the progress is empty,
 * its calls doing nothing.
 */
#include "comm/CableDialogs.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/framework/Wnd.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<ICableDialogs*> g_dialogs{nullptr};

}

ICableDialogs* GetCableDialogs()
{
    return g_dialogs.load();
}

// Returns the previous pointer, so a caller can put it back; nothing here deletes either one.
ICableDialogs* SetCableDialogs(ICableDialogs* dialogs)
{
    return g_dialogs.exchange(dialogs);
}

void CCableProgress::SetRetryCaption()
{
    if (m_window == nullptr)
        return;
    AfxCallOnUiThread(
        [window = m_window]() -> LRESULT {
            window->SetRetryCaption();
            return 0;
        },
        0);
}

void CCableProgress::Step(int percent)
{
    if (m_window == nullptr)
        return;
    AfxCallOnUiThread(
        [window = m_window, percent]() -> LRESULT {
            window->Step(percent);
            return 0;
        },
        0);
}

bool CCableProgress::IsCancelRequested() const
{
    // Read directly on the caller's thread, without a trip to the UI thread, so polling doesn't
    // wait for it.
    return m_window != nullptr && m_window->IsCancelRequested();
}

void CCableProgress::Close()
{
    if (m_window == nullptr)
        return;
    // The move empties m_window, so a second Close or a late Step returns early.
    AfxCallOnUiThread(
        [window = std::move(m_window)]() -> LRESULT {
            window->Close();
            return 0;
        },
        0);
}

// Every task owns what it uses: a call whose caller's token fired while the task ran
// finishes on the UI thread after the caller has gone.

int CableDialogOfferUpdate()
{
    return static_cast<int>(AfxCallOnUiThread(
        []() -> LRESULT {
            // Looked up inside the task, so a replacement made while the call was queued is the
            // one used.
            ICableDialogs* dialogs = GetCableDialogs();
            return dialogs != nullptr ? dialogs->OfferCableUpdate() : IDCANCEL;
        },
        IDCANCEL));
}

int CableDialogConfirmUpdate(const CString& path)
{
    return static_cast<int>(AfxCallOnUiThread(
        [path]() -> LRESULT {
            ICableDialogs* dialogs = GetCableDialogs();
            return dialogs != nullptr ? dialogs->ConfirmCableUpdate(path) : IDCANCEL;
        },
        IDCANCEL));
}

CCableProgress CableDialogOpenProgress(UINT captionId, const CString& line1,
                                       const CString& line2)
{
    // A window made for a caller that has gone is closed at once, on the UI thread.
    struct CSlot
    {
        std::mutex lock;
        std::shared_ptr<ICableProgressWindow> window;
        bool abandoned = false;
    };
    auto slot = std::make_shared<CSlot>();
    const LRESULT made = AfxCallOnUiThread(
        [slot, captionId, line1, line2]() -> LRESULT {
            ICableDialogs* dialogs = GetCableDialogs();
            std::shared_ptr<ICableProgressWindow> window =
                dialogs != nullptr ? dialogs->OpenProgress(captionId, line1, line2) : nullptr;
            std::lock_guard guard(slot->lock);
            if (slot->abandoned && window != nullptr)
                window->Close();
            else
                slot->window = std::move(window);
            return 1;
        },
        0);
    std::lock_guard guard(slot->lock);
    // The task returns 1 even without a window, so 0 means the call ended without its result. The
    // lock settles the race: if the task has already stored its window, the caller still receives
    // it below; if not, the task finds the flag and closes the window itself.
    if (made == 0)
        slot->abandoned = true;
    return CCableProgress(std::move(slot->window));
}

int CableMessageBox(BOOL ownedByMain, const CString& text, const CString& caption, UINT type)
{
    // The services take a worker's box to the UI thread themselves.
    CWnd* main = ownedByMain ? AfxGetMainWnd() : nullptr;
    return AfxGetUiServices()->MessageBox(main != nullptr ? main->GetSafeHwnd() : nullptr, text,
                                          caption, type);
}
