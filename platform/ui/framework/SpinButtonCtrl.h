#pragma once

#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/framework/Wnd.h"

// An up-down control ("msctls_updown32" window): two arrows that step a position within a
// range (100 to 0 at first, so the up arrow counts down until the range is set), optionally
// wrapping. Each step asks the parent with UDN_DELTAPOS (a non-zero answer refuses it), then
// sends WM_VSCROLL (WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION. With UDS_SETBUDDYINT the buddy
// window shows the position as text; UDS_AUTOBUDDY takes the previous sibling as buddy.
class CSpinButtonCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSpinButtonCtrl)

public:
    CSpinButtonCtrl() = default;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL SetAccel(int nAccel, UDACCEL* pAccel);
    UINT GetAccel(int nAccel, UDACCEL* pAccel) const;
    int SetBase(int nBase);
    UINT GetBase() const;
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    int SetPos(int nPos);
    int GetPos() const;
    int SetPos32(int nPos);
    int GetPos32(BOOL* lpbError = nullptr) const;
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    DWORD GetRange() const;
    void GetRange(int& lower, int& upper) const;
    void GetRange32(int& lower, int& upper) const;

private:
    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
};
