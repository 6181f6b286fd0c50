#pragma once

#include "resources/resource.h"

#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/WndQt.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The progress window of an export: how often it showed, its caption and text; with cancel,
// its Cancel button is clicked as soon as the export pumps its messages. No other dialog may
// show meanwhile.
class CProgressProbe
{
public:
    explicit CProgressProbe(bool cancel) : m_cancel(cancel)
    {
        s_probe = this;
        m_previous = AfxSetInitDialogHook(&Hook);
    }
    ~CProgressProbe()
    {
        AfxSetInitDialogHook(m_previous);
        s_probe = nullptr;
    }
    CProgressProbe(const CProgressProbe&) = delete;
    CProgressProbe& operator=(const CProgressProbe&) = delete;

    int shown = 0;
    CString caption;
    CString text;

private:
    static void Hook(HWND hDlg, UINT id)
    {
        ASSERT_EQ(id, static_cast<UINT>(IDD_PROGRESS));
        ++s_probe->shown;
        char buffer[512] = "";
        ::GetWindowText(hDlg, buffer, sizeof buffer);
        s_probe->caption = buffer;
        ::GetDlgItemText(hDlg, IDC_PROGRESS_TEXT, buffer, sizeof buffer);
        s_probe->text = buffer;
        if (!s_probe->m_cancel)
            return;
        // Once the window shows and the export pumps its messages.
        QTimer::singleShot(0, [hDlg]() {
            if (::IsWindow(hDlg))
                QTest::mouseClick(WidgetFromHandle(::GetDlgItem(hDlg, IDCANCEL)),
                                  Qt::LeftButton);
        });
    }

    static inline CProgressProbe* s_probe = nullptr;
    bool m_cancel = false;
    AfxInitDialogHook m_previous = nullptr;
};
