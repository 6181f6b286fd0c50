/*
 * Sends message boxes, beeps, the wait cursor and status text to one replaceable services object,
 * falling back on a Qt implementation. The free functions wrap their strings in CString and call
 * whatever AfxGetUiServices returns at that moment. The Qt implementation passes its work through
 * UiState::CallOnUiThread, which keeps its cursor depth on one thread. Installing services swaps a
 * pointer without taking ownership, so the installed object must stay alive until it is replaced
 * and calls already in it have returned.
 */
#include "platform/ui/UiServices.h"

#include "platform/core/StringTable.h"
#include "platform/ui/WindowManagerQt.h"
#include "platform/ui/WndQt.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <atomic>

namespace {

QString ToQString(const CString& text)
{
    return QString::fromUtf8(text.GetString(), text.GetLength());
}

// The Qt services: a modal QMessageBox (its own nested loop), the system beep and the
// override cursor. Called from a worker, each runs on the UI thread.
class CQtUiServices final : public IUiServices
{
public:
    int MessageBox(HWND hWndOwner, const CString& text, const CString& caption,
                   UINT nType) override
    {
        // The chosen button's id comes back as the call's result, so a worker waits here until the
        // box is answered.
        return static_cast<int>(UiState::CallOnUiThread([=]() -> LRESULT {
            return ShowBox(hWndOwner, text, caption, nType);
        }));
    }

    void MessageBeep(UINT) override
    {
        UiState::CallOnUiThread([]() -> LRESULT {
            QApplication::beep();
            return 0;
        });
    }

    void BeginWaitCursor() override
    {
        UiState::CallOnUiThread([this]() -> LRESULT {
            // Qt stacks override cursors, so the outermost Begin alone pushes one: two Begins give
            // depth 2 and one cursor, which the second End removes.
            if (m_depth++ == 0)
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            return 0;
        });
    }

    void EndWaitCursor() override
    {
        UiState::CallOnUiThread([this]() -> LRESULT {
            // The first test makes a surplus End harmless: the depth stays at 0 and no cursor that
            // other code pushed is popped.
            if (m_depth > 0 && --m_depth == 0)
                QGuiApplication::restoreOverrideCursor();
            return 0;
        });
    }

    void RestoreWaitCursor() override
    {
        UiState::CallOnUiThread([this]() -> LRESULT {
            // Acts while a wait is open and the override cursor has been taken away. Pushing onto
            // an existing one would leave a cursor behind, since EndWaitCursor pops once.
            if (m_depth > 0 && QGuiApplication::overrideCursor() == nullptr)
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            return 0;
        });
    }

    void SetStatusText(const CString& text) override
    {
        UiState::CallOnUiThread([text]() -> LRESULT {
            if (g_statusHook != nullptr)
                g_statusHook(text);
            return 0;
        });
    }

    // While this is null, status text is dropped.
    static inline void (*g_statusHook)(const CString&) = nullptr;

private:
    static int ShowBox(HWND hWndOwner, const CString& text, const CString& caption, UINT nType)
    {
        QMessageBox box(WidgetFromHandle(hWndOwner));
        box.setText(ToQString(text));
        // AfxMessageBox passes an empty caption, so its boxes get the application's name as their
        // title.
        box.setWindowTitle(caption.IsEmpty() ? QCoreApplication::applicationName()
                                             : ToQString(caption));
        switch (nType & MB_ICONMASK) {
        case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        // Pairs Qt's buttons with the ids callers expect. The order counts, as the default-button
        // flag picks by position.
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
        // Also catches type values not listed above, so the list is never empty and front() below
        // is valid.
        default: buttons = {{QMessageBox::Ok, IDOK}}; break;
        }
        QMessageBox::StandardButtons set;
        for (const CButton& b : buttons)
            set |= b.qt;
        box.setStandardButtons(set);
        // MB_DEFBUTTON1, 2 and 3 are 0x000, 0x100 and 0x200, so the shift gives an index from
        // zero. MB_YESNO with MB_DEFBUTTON2 gives 1, the No button. An index past the end leaves
        // the default to Qt.
        const std::size_t def = (nType & MB_DEFMASK) >> 8;
        if (def < buttons.size())
            box.setDefaultButton(buttons[def].qt);
        const int chosen = box.exec();
        for (const CButton& b : buttons)
            if (b.qt == chosen)
                return b.id;
        // Closed without a button: Cancel where there is one, else the only button.
        return set.testFlag(QMessageBox::Cancel) ? IDCANCEL : buttons.front().id;
    }

    int m_depth = 0;
};

CQtUiServices& QtServices()
{
    static CQtUiServices services;
    return services;
}

// Null stands for the Qt services, which are then built on first use.
std::atomic<IUiServices*> g_services{nullptr};

// A box raised by a worker has no owner: the windows belong to the UI thread.
HWND ActiveOwner()
{
    return UiState::IsUiThread() ? GetActiveWindow() : nullptr;
}

} // namespace

IUiServices* AfxGetUiServices()
{
    // Pairs with the exchange in AfxSetUiServices: a thread that sees a new pointer also sees what
    // was written to the object before it was installed.
    IUiServices* services = g_services.load(std::memory_order_acquire);
    return services != nullptr ? services : &QtServices();
}

IUiServices* AfxSetUiServices(IUiServices* services)
{
    IUiServices* previous = g_services.exchange(services, std::memory_order_acq_rel);
    // Never null, so a caller can keep the result and hand it back later to restore the earlier
    // services.
    return previous != nullptr ? previous : &QtServices();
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
