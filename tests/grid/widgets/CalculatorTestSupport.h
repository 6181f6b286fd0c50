#pragma once

#include "grid/widgets/GXBCalculator.h"
#include "grid/widgets/GXBPopupCalculator.h"
#include "platform/core/LocaleInfo.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/window/WinDialog.h"

#include <string>
#include <vector>

namespace calculator_test {

// A calculator of either form whose layout a test can see: where each key lies, its state,
// the display and how many digits it holds.
template <class Base>
class CProbe : public Base
{
public:
    int IndexOf(const char* label) const
    {
        for (INT_PTR i = 0; i < this->m_buttons.GetSize(); ++i)
            if (this->m_buttons[i]->GetLabel() == label)
                return static_cast<int>(i);
        return -1;
    }
    int ButtonCount() const { return static_cast<int>(this->m_buttons.GetSize()); }
    CRect ButtonRect(int index) const { return this->m_buttons[index]->GetRect(); }
    CRect ButtonRect(const char* label) const { return ButtonRect(IndexOf(label)); }
    int ButtonState(const char* label) const
    {
        return this->m_buttons[IndexOf(label)]->GetState();
    }
    CRect DisplayRect() const { return this->m_rcDisplay; }
    int DisplayDigits() const { return this->m_nDisplayDigits; }
    // The centre of a key on the screen, where a user clicks it.
    CPoint OnScreen(const char* label) const
    {
        CPoint at = ButtonRect(label).CenterPoint();
        this->ClientToScreen(&at);
        return at;
    }
};

using CProbeCalculator = CProbe<CGXBCalculator>;

// A drop-down form that tells when it is deleted.
class CProbePopup : public CProbe<CGXBPopupCalculator>
{
public:
    explicit CProbePopup(bool* deleted) : m_deleted(deleted) {}
    ~CProbePopup() override
    {
        if (m_deleted != nullptr)
            *m_deleted = true;
    }

private:
    bool* m_deleted;
};

// The calculator's owner or parent: a top-level window that keeps the reports it is sent
// and the dialog-navigation requests posted to it, and answers WM_GETFONT with m_hFont.
class COwnerWnd : public CWnd
{
public:
    BOOL CreateOwner()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        0, 0, 480, 360, nullptr, nullptr);
    }

    std::vector<std::string> m_reports;
    std::vector<WPARAM> m_nextControl;
    HFONT m_hFont = nullptr;    // not owned
    HWND m_hCloseOnReport = nullptr;    // destroyed when a report comes, as an owner may

protected:
    LRESULT OnGetFont(WPARAM /*wParam*/, LPARAM /*lParam*/)
    {
        return reinterpret_cast<LRESULT>(m_hFont);
    }
    LRESULT OnCalculatorResult(WPARAM /*wParam*/, LPARAM lParam)
    {
        m_reports.emplace_back(reinterpret_cast<const char*>(lParam));
        if (m_hCloseOnReport != nullptr)
            ::DestroyWindow(m_hCloseOnReport);
        return 0;
    }
    LRESULT OnNextDlgCtl(WPARAM wParam, LPARAM /*lParam*/)
    {
        m_nextControl.push_back(wParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// A locale whose decimal separator is the given text; every other item is unknown.
class CSeparatorLocale : public ILocaleInfo
{
public:
    explicit CSeparatorLocale(const char* separator) : m_separator(separator) {}
    BOOL GetInfo(LCID /*lcid*/, LCTYPE lcType, CString& value) override
    {
        if (lcType != LOCALE_SDECIMAL)
            return FALSE;
        value = m_separator;
        return TRUE;
    }
    BOOL FormatNumber(LCID, DWORD, LPCSTR, const NUMBERFMTA*, CString&) override { return FALSE; }

private:
    CString m_separator;
};

} // namespace calculator_test
