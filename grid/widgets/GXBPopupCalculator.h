#pragma once

#include "grid/widgets/GXBCalculator.h"

// The calculator as a drop-down: opened under a rectangle by CreatePopup, it closes without a
// word on Escape or when it loses the focus, and on "=" (Enter, Alt+Down, or the "=" key with
// the close-on-equals style) reports the displayed result to its owner and closes. The
// currency edit opens it; with m_bAutoDelete it deletes itself once its window is gone.
class CGXBPopupCalculator : public CGXBCalculator
{
    DECLARE_DYNAMIC(CGXBPopupCalculator)

public:
    // Sent to the owner with wParam 0 and lParam the displayed text (a zero-terminated string
    // with the calculator's separator, such as "12.5" or "0."), valid during the call.
    static constexpr UINT kResultMessage = 0x7E3;

    CGXBPopupCalculator();
    ~CGXBPopupCalculator() override;

    BOOL ExecuteKey(int nCommand) override;
    UINT GetClassStyle() override;
    // Reports the displayed result to the owner; nothing without an owner or in the error
    // state.
    virtual void NotifyOwner();

    BOOL m_bAutoDelete = FALSE;

protected:
    void PostNcDestroy() override;
    // The equals command, the report, and the window's end.
    void ReportAndClose();

    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
