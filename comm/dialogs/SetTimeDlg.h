#pragma once

#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/SpinButtonCtrl.h"

// Takes a date and time for a logger's clock, two digits a field. The shown time keeps
// running, a second a tick, except in the field being edited. Read the six values after IDOK.
class CSetTimeDlg : public CDialog
{
public:
    CSetTimeDlg(int year, int month, int day, int hour, int minute, int second,
                const char* serialNumber, const char* description, CWnd* pParent = nullptr);

    // The six fields; the year has two digits.
    int m_nYear;
    int m_nMonth;
    int m_nDay;
    int m_nHour;
    int m_nMinute;
    int m_nSecond;

    static constexpr UINT_PTR kTimerId = 141;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnFieldSetFocus(UINT nID);
    afx_msg void OnFieldKillFocus(UINT nID);
    afx_msg void OnFieldChange(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    int* FieldValue(UINT nID);
    void ShowField(UINT nID);
    bool HasFocus(UINT nID) const;

    CString m_serialNumber;
    CString m_description;
    CSpinButtonCtrl m_dateSpin;
    CSpinButtonCtrl m_timeSpin;
    UINT_PTR m_nTimer = 0;
    bool m_bCorrecting = false;     // the dialog itself is writing a field
    UINT m_nFocusField = 0;         // the field being edited, 0 for none
    CBrush m_white;
};
