#pragma once

#include "grid/widgets/GXBCalendar.h"

// The month calendar as a drop-down: an owned pop-up sized to its content, placed below or
// beside a rectangle inside the work area of that rectangle's monitor. It ends with a pick
// (kPickMessage) or a cancel (kCancelMessage) to its owner, after which it hides; the owner
// deletes it. Losing the activation picks the focus day or cancels, as SetDeactivateAction
// says. The date-time control opens it.
class CGXBPopupCalendar : public CGXBCalendar
{
    DECLARE_DYNAMIC(CGXBPopupCalendar)

public:
    // Style bit of Create: drop down below the anchor (else open beside it).
    static constexpr DWORD kDropDown = 0x1;
    static constexpr int kDeactivatePicks = 1;
    static constexpr int kDeactivateCancels = 2;

    CGXBPopupCalendar();
    ~CGXBPopupCalendar() override;

    UINT GetClassStyle() override;
    // rcAnchor in screen coordinates; the last argument is not used. FALSE when the window
    // cannot be made. It hides the calendar's Create on purpose: brought back, that one (a
    // child window at a RECT& it may change) would win over this one for a plain RECT.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
    virtual BOOL Create(DWORD dwStyle, const RECT& rcAnchor, CWnd* pOwner, UINT nIgnored = 0);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

    // 1 picks on deactivation, anything else cancels; returns the previous action (1 or 2).
    int SetDeactivateAction(int nAction);

protected:
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    DECLARE_MESSAGE_MAP()

    BOOL m_bDeactivatePicks = TRUE;
};
