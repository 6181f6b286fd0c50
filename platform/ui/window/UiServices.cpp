#include "platform/ui/window/UiServices.h"

#include "platform/core/StringQt.h"
#include "platform/core/StringTable.h"
#include "platform/ui/window/CommonDialogs.h"
#include "platform/ui/window/ModalDialogQt.h"
#include "platform/ui/window/PrintDialog.h"
#include "platform/ui/window/WindowManagerQt.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <atomic>
#include <memory>

namespace {

std::atomic<AfxAppNameSource> g_appNameSource{nullptr};

// A box's title when the caller gave none: the application's name, as the framework's own
// boxes show it. Qt's fallback, the program's file name in lower case, is only the last resort.
QString AppTitle()
{
    if (const auto source = g_appNameSource.load(); source != nullptr)
        if (const LPCSTR name = source(); name != nullptr && *name != '\0')
            return ToQString(name);
    return QCoreApplication::applicationName();
}

// The top-level window a box or common dialog sits over: the owner's, else (a caller that
// named none, a worker) the active window's. The desktop then keeps it above that window and
// names it as belonging there.
HWND OwnerWindow(HWND owner)
{
    if (!UiState::IsUiThread())
        return owner;
    const HWND hwnd = owner != nullptr && IsWindow(owner) ? owner : GetActiveWindow();
    return hwnd != nullptr ? GetAncestor(hwnd, GA_ROOT) : nullptr;
}

// Shows a common dialog over OwnerWindow of its block's owner; the block keeps the owner the
// caller gave.
template <typename Block, typename Show>
int ShowOwned(Block& block, Show show)
{
    const HWND given = block.hwndOwner;
    block.hwndOwner = OwnerWindow(given);
    const int result = show(block);
    block.hwndOwner = given;
    return result;
}

// The Qt services: a modal QMessageBox (its own nested loop), the system beep and the
// override cursor. Called from a worker, each runs on the UI thread.
class CQtUiServices final : public IUiServices
{
public:
    int MessageBox(HWND hWndOwner, const CString& text, const CString& caption,
                   UINT nType) override
    {
        return static_cast<int>(AfxCallOnUiThread(
            [=]() -> LRESULT { return ShowBox(hWndOwner, text, caption, nType); },
            AfxDefaultMessageBoxAnswer(nType)));
    }

    // A worker whose owner has gone skips these: nothing of it should reach the screen.
    void MessageBeep(UINT) override
    {
        AfxCallOnUiThread(
            []() -> LRESULT {
                QApplication::beep();
                return 0;
            },
            0);
    }

    void BeginWaitCursor() override
    {
        AfxCallOnUiThread(
            [this]() -> LRESULT {
                if (m_depth++ == 0)
                    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                return 0;
            },
            0);
    }

    void EndWaitCursor() override
    {
        AfxCallOnUiThread(
            [this]() -> LRESULT {
                if (m_depth > 0 && --m_depth == 0)
                    QGuiApplication::restoreOverrideCursor();
                return 0;
            },
            0);
    }

    void RestoreWaitCursor() override
    {
        AfxCallOnUiThread(
            [this]() -> LRESULT {
                if (m_depth > 0 && QGuiApplication::overrideCursor() == nullptr)
                    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                return 0;
            },
            0);
    }

    void SetStatusText(const CString& text) override
    {
        AfxCallOnUiThread(
            [text]() -> LRESULT {
                if (g_statusHook != nullptr)
                    g_statusHook(text);
                return 0;
            },
            0);
    }

    int PrintDialog(PRINTDLG& pd) override
    {
        return ShowOwned(pd, [](PRINTDLG& b) { return AfxShowQtPrintDialog(b); });
    }

    int FileDialog(OPENFILENAME& ofn, BOOL bOpenFileDialog) override
    {
        return static_cast<int>(AfxCallOnUiThread(
            [&]() -> LRESULT {
                return ShowOwned(ofn, [bOpenFileDialog](OPENFILENAME& b) {
                    return AfxShowQtFileDialog(b, bOpenFileDialog);
                });
            },
            IDCANCEL));
    }

    int FolderDialog(HWND hWndOwner, const CString& title, CString& folder) override
    {
        return static_cast<int>(AfxCallOnUiThread(
            [&]() -> LRESULT {
                return AfxShowQtFolderDialog(OwnerWindow(hWndOwner), title, folder);
            },
            IDCANCEL));
    }

    int ColorDialog(CHOOSECOLOR& cc) override
    {
        return static_cast<int>(AfxCallOnUiThread(
            [&]() -> LRESULT {
                return ShowOwned(cc, [](CHOOSECOLOR& b) { return AfxShowQtColorDialog(b); });
            },
            IDCANCEL));
    }

    int FontDialog(CHOOSEFONT& cf) override
    {
        return static_cast<int>(AfxCallOnUiThread(
            [&]() -> LRESULT {
                return ShowOwned(cf, [](CHOOSEFONT& b) { return AfxShowQtFontDialog(b); });
            },
            IDCANCEL));
    }

    static inline void (*g_statusHook)(const CString&) = nullptr;

private:
    static int ShowBox(HWND hWndOwner, const CString& text, const CString& caption, UINT nType)
    {
        // The owner may go while the box is up (a timer of the splash window ends it).
        CQtModalDialog<QMessageBox> owned(OwnerWindow(hWndOwner));
        QMessageBox& box = *owned;
        box.setText(ToQString(text));
        box.setWindowTitle(caption.IsEmpty() ? AppTitle() : ToQString(caption));
        switch (nType & MB_ICONMASK) {
        case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        struct CButton { QMessageBox::StandardButton qt; int id; };
        std::vector<CButton> buttons;
        switch (nType & MB_TYPEMASK) {
        case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY},
                       {QMessageBox::Ignore, IDIGNORE}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO},
                       {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
        case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
        default: buttons = {{QMessageBox::Ok, IDOK}}; break;
        }
        QMessageBox::StandardButtons set;
        for (const CButton& b : buttons)
            set |= b.qt;
        box.setStandardButtons(set);
        const std::size_t def = (nType & MB_DEFMASK) >> 8;
        if (def < buttons.size())
            box.setDefaultButton(buttons[def].qt);
        const std::optional<int> chosen = owned.Exec();
        for (const CButton& b : buttons)
            if (chosen == b.qt)
                return b.id;
        // Closed without a button, or gone with its owner: the answer that changes nothing
        // (Cancel, else No, else Abort, else the only button). The first button was taken
        // before, and a question's first button, Yes, is the one that clears or overwrites.
        return AfxDefaultMessageBoxAnswer(nType);
    }

    int m_depth = 0;
};

CQtUiServices& QtServices()
{
    static CQtUiServices services;
    return services;
}

std::atomic<IUiServices*> g_services{nullptr};

// A box raised by a worker has no owner: the windows belong to the UI thread.
HWND ActiveOwner()
{
    return UiState::IsUiThread() ? GetActiveWindow() : nullptr;
}

} // namespace

LRESULT AfxCallOnUiThread(const std::function<LRESULT()>& task, LRESULT cancelled,
                          const CCancelToken* token)
{
    if (token != nullptr && token->IsCancelled())
        return cancelled;
    if (UiState::IsUiThread())
        return task();
    if (token == nullptr)
        return UiState::CallOnUiThread(task);

    // The caller waits on the clock, where the token's firing wakes it; the UI thread hands
    // the result over through the same clock. `abandoned` tells a task that has not started
    // yet that nobody waits for it any more.
    struct CHandOver
    {
        std::atomic<bool> abandoned{false};
        bool done = false;         // under the clock's wait lock
        LRESULT result = 0;
    };
    auto handOver = std::make_shared<CHandOver>();
    CThreadQueue& q = UiState::UiQueue();
    auto request = std::make_shared<CSentRequest>();
    request->task = [handOver, task]() -> LRESULT {
        if (handOver->abandoned.load())
            return 0;
        const LRESULT result = task();
        GetClock()->Signal([&] {
            handOver->result = result;
            handOver->done = true;
        });
        return result;
    };
    {
        std::lock_guard lock(q.mutex);
        q.sent.push_back(request);
    }
    q.Wake();
    bool answered = false;
    LRESULT result = cancelled;
    GetClock()->Wait(
        [&] {
            if (handOver->done) {
                answered = true;
                result = handOver->result;
            }
            return answered || token->IsCancelled();
        },
        INFINITE);
    if (!answered)
        handOver->abandoned.store(true);
    return result;
}

int AfxDefaultMessageBoxAnswer(UINT nType)
{
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

IUiServices* AfxGetUiServices()
{
    IUiServices* services = g_services.load(std::memory_order_acquire);
    return services != nullptr ? services : &QtServices();
}

IUiServices* AfxSetUiServices(IUiServices* services)
{
    IUiServices* previous = g_services.exchange(services, std::memory_order_acq_rel);
    return previous != nullptr ? previous : &QtServices();
}

AfxAppNameSource AfxSetAppNameSource(AfxAppNameSource appName)
{
    return g_appNameSource.exchange(appName);
}

void AfxSetStatusTextHook(void (*hook)(const CString& text))
{
    CQtUiServices::g_statusHook = hook;
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    return AfxGetUiServices()->MessageBox(ActiveOwner(), CString(lpszText), CString(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT)
{
    const char* text = AfxFindStringResource(nIDPrompt);
    return AfxGetUiServices()->MessageBox(ActiveOwner(), CString(text), CString(), nType);
}

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    return AfxGetUiServices()->MessageBox(hWnd, CString(lpText), CString(lpCaption), uType);
}

BOOL MessageBeep(UINT uType)
{
    AfxGetUiServices()->MessageBeep(uType);
    return TRUE;
}
