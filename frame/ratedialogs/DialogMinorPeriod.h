#pragma once

#include "widgets/ComboBoxDaysRS.h"
#include "widgets/StaticColor.h"
#include "data/MinorPeriod.h"
#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/SpinButtonCtrl.h"

class CDateTimeFormatHelper;
class CMajorPeriod;

// Edits one minor period of a major period: day type, dates and hours, with the date and time
// fields in the user's order. Works on a copy; read GetMinorPeriod after IDOK.
class CDialogMinorPeriod : public CDialog
{
public:
    CDialogMinorPeriod(CMajorPeriod& owner, CMinorPeriod* minor, CDateTimeFormatHelper* formats,
                       CWnd* pParent = nullptr);

    const CMinorPeriod& GetMinorPeriod() const { return m_period; }
    // Whether OK found the period different from the one given.
    BOOL IsChanged() const { return m_changed; }

    // The fields in the order the edits are bound to them.
    enum Field {
        StartMonth, StartDay, EndMonth, EndDay, StartHour, StartMinute, EndHour, EndMinute,
        FieldCount
    };
    // The edit that holds the field under the dialog's date and time order.
    UINT GetFieldControl(Field field) const { return m_fieldIds[field]; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnEditSetFocus(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    void BindFields();
    void ShowFields();

    CString m_majorName;
    COLORREF m_majorColor;
    CStaticColor m_swatch;
    CComboBoxDaysRS m_dayType;
    CSpinButtonCtrl m_spins[4];
    CMinorPeriod m_period;
    const CMinorPeriod* m_given;
    BOOL m_changed = FALSE;
    BOOL m_monthBeforeDay = TRUE;
    BOOL m_hourBeforeMinute = TRUE;
    CString m_dateSeparator;
    CString m_timeSeparator;
    UINT m_fieldIds[FieldCount] = {};
    int m_values[FieldCount] = {};    // what OK read from the edits
    CBrush m_white;
};
