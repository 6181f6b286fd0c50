#pragma once

#include "grid/widgets/GXBDateTimeCtrl.h"
#include "grid/widgets/GXInputWidgets.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/win32/LocaleInformation.h"
#include "resources/Bitmaps.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace datetime_test {

constexpr UINT kCtrlId = 77;

// A virtual key among typed characters.
constexpr UINT Key(UINT vk)
{
    return 0x10000 | vk;
}

// The control's parent: a borderless window at (100, 100) that records the commands its
// children send and may pass the focus on at a Tab.
class CParentWnd : public CWnd
{
public:
    struct CCommand
    {
        UINT id;
        UINT code;
        HWND from;
    };
    std::vector<CCommand> m_commands;
    CWnd* m_pTabTarget = nullptr;    // takes the focus when Tab goes down here

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message == WM_KEYDOWN && wParam == VK_TAB && m_pTabTarget != nullptr) {
            m_pTabTarget->SetFocus();
            *pResult = 0;
            return TRUE;
        }
        return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        return TRUE;
    }
};

// A control that counts the drop-downs asked for, and the changes it told while none of its
// handlers ran (a loop under such a change could free it under its own code).
class CProbeCtrl : public CGXBDateTimeCtrl
{
public:
    int m_dropDowns = 0;
    int m_changesOutsideHandlers = 0;
    BOOL ShowDropDownCalendar() override
    {
        ++m_dropDowns;
        return CGXBDateTimeCtrl::ShowDropDownCalendar();
    }
    void NotifyChanged() override
    {
        m_changesOutsideHandlers += IsHandlerUnderWay() ? 0 : 1;
        CGXBDateTimeCtrl::NotifyChanged();
    }
};

// An en-US user (the program's locale service), beeps counted, a parent and one control.
class DateTimeCtrlFixture : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(RegisterResourceBitmaps());
        GXRegisterInputWidgets();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP | WS_VISIBLE,
                                      100, 100, 400, 120, nullptr, nullptr));
    }

    void TearDown() override
    {
        if (m_ctrl.GetSafeHwnd() != nullptr)
            m_ctrl.DestroyWindow();
        m_parent.DestroyWindow();
    }

    // A control of 240 x 24 at (10, 10) with the format and value, focused on the field
    // `focusId` (none for 0).
    void Make(const char* format, const COleDateTime& value, DWORD style = 0,
              DWORD exStyle = 0, int focusId = 0)
    {
        ASSERT_TRUE(m_ctrl.SetDateTime(value));
        m_ctrl.SetCustomFormat(format);
        ASSERT_TRUE(m_ctrl.CreateEx(exStyle, WS_VISIBLE | style, CRect(10, 10, 250, 34), &m_parent,
                                    kCtrlId));
        if (focusId != 0) {
            m_ctrl.SetFocus();
            ASSERT_TRUE(FocusField(focusId));
        }
    }

    bool FocusField(int id)
    {
        for (int i = 0; i < m_ctrl.GetGadgetCount(); ++i) {
            CGXBDTGadget* current = m_ctrl.GetGadget(m_ctrl.GetCurrentGadget());
            if (current != nullptr && current->GetID() == id)
                return true;
            Send(Key(VK_RIGHT));
        }
        return false;
    }

    int IndexOf(int id) const
    {
        for (int i = 0; i < m_ctrl.GetGadgetCount(); ++i)
            if (m_ctrl.GetGadget(i)->GetID() == id)
                return i;
        return -1;
    }

    // Characters and keys (Key(vk)) as the control's window receives them.
    void Send(UINT input)
    {
        if (input & 0x10000)
            m_ctrl.SendMessage(WM_KEYDOWN, input & 0xFFFF, 0);
        else
            m_ctrl.SendMessage(WM_CHAR, input, 0);
    }
    void Send(const std::vector<UINT>& inputs)
    {
        for (UINT input : inputs)
            Send(input);
    }

    std::string Value() const
    {
        return static_cast<const char*>(m_ctrl.GetDateTime().Format("%Y-%m-%d %H:%M:%S"));
    }

    CLocaleInformation m_locale;
    CLocaleInfoScope m_localeScope{&m_locale};
    CScriptedUiServices m_ui;
    CParentWnd m_parent;
    CProbeCtrl m_ctrl;
};

} // namespace datetime_test
