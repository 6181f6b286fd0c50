#pragma once

#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/WndQt.h"

#include "platform/ui/framework/Dialog.h"

#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

// Plays the user in modal dialogs: each dialog that comes up is shown and runs the step given
// for its template id, once its WM_INITDIALOG is done. A dialog without a step, or one its step left
// open, fails the test and is ended, so a wrong path never hangs in a modal loop.
class CDialogDriver
{
public:
    using Step = std::function<void(HWND hDlg)>;

    CDialogDriver()
    {
        s_current = this;
        m_previous = AfxSetInitDialogHook(&Run);
    }
    ~CDialogDriver()
    {
        AfxSetInitDialogHook(m_previous);
        s_current = nullptr;
    }
    CDialogDriver(const CDialogDriver&) = delete;
    CDialogDriver& operator=(const CDialogDriver&) = delete;

    void On(UINT nIDTemplate, Step step) { m_steps[nIDTemplate] = std::move(step); }

    // A click on a control of the dialog, with the mouse.
    static void Click(HWND hDlg, UINT nID)
    {
        const HWND item = ::GetDlgItem(hDlg, nID);
        ASSERT_NE(item, nullptr) << "control " << nID;
        QTest::mouseClick(WidgetFromHandle(item), Qt::LeftButton);
        AfxPumpPendingMessages();
    }
    // Typing into an edit as a user does: focus, its text selected, then keys (Delete for
    // none).
    static void Type(HWND hDlg, UINT nID, const char* keys)
    {
        const HWND item = ::GetDlgItem(hDlg, nID);
        ASSERT_NE(item, nullptr) << "control " << nID;
        ::SetFocus(item);
        ::SendMessage(item, EM_SETSEL, 0, -1);
        AfxPumpPendingMessages();
        if (*keys == '\0')
            QTest::keyClick(WidgetFromHandle(item), Qt::Key_Delete);
        else
            QTest::keyClicks(WidgetFromHandle(item), keys);
        AfxPumpPendingMessages();
    }
    // A step runs before its dialog first shows. Showing it at once lets the step see a
    // button end the dialog: EndDialog hides it, though the window lives until the loop ends.
    static void ShowNow(HWND hDlg)
    {
        ::ShowWindow(hDlg, SW_SHOW);
        AfxPumpPendingMessages();
    }
    static bool StillOpen(HWND hDlg) { return ::IsWindowVisible(hDlg) != FALSE; }
    // A double click on a tree item's label: press, release, then Qt's double-click event for
    // the second press and its release. The second press comes 600 ms late: the tree control
    // does not yet tell its parent of a double click within the system's double-click time,
    // only of Qt's slower one.
    static void DoubleClickItem(HWND hDlg, UINT nID, HTREEITEM item)
    {
        const HWND tree = ::GetDlgItem(hDlg, nID);
        ASSERT_NE(tree, nullptr) << "control " << nID;
        RECT r{};
        std::memcpy(&r, &item, sizeof item);    // TVM_GETITEMRECT takes the item in the rectangle
        ASSERT_TRUE(::SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
        auto* native = WidgetFromHandle(tree)->findChild<QTreeWidget*>();
        ASSERT_NE(native, nullptr);
        QWidget* viewport = native->viewport();
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at, 600);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        AfxPumpPendingMessages();
    }
    static CString Text(HWND hDlg, UINT nID)
    {
        char text[256] = "";
        ::GetDlgItemText(hDlg, nID, text, sizeof text);
        return text;
    }

private:
    static void Run(HWND hDlg, UINT nIDTemplate)
    {
        const auto it = s_current->m_steps.find(nIDTemplate);
        if (it == s_current->m_steps.end()) {
            ADD_FAILURE() << "unexpected dialog " << nIDTemplate;
            ::SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        // The hook comes before the dialog is first shown; a user acts on what is on screen,
        // and the mouse reaches a control only where the windows beneath the point are shown.
        ::ShowWindow(hDlg, SW_SHOW);
        AfxPumpPendingMessages();
        it->second(hDlg);
        // Runs only once the dialog's own loop waits for input: the step did not close it.
        QTimer::singleShot(0, [hDlg, nIDTemplate]() {
            if (!::IsWindow(hDlg))
                return;
            ADD_FAILURE() << "dialog " << nIDTemplate << " left open by its step";
            if (auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hDlg)))
                dlg->EndDialog(IDABORT);
            ::PostMessage(hDlg, WM_NULL, 0, 0);    // wakes the loop to see its end
        });
    }

    static inline CDialogDriver* s_current = nullptr;
    AfxInitDialogHook m_previous = nullptr;
    std::map<UINT, Step> m_steps;
};
