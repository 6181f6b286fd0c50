#pragma once

#include "data/DateTimeFormatHelper.h"
#include "platform/core/OleDateTime.h"
#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/SpinButtonCtrl.h"

class CLoggerDataDoc;

// Cuts a document (combined too) down to a range of dates and times. The date fields stand in
// the user's date order, years with the locale's two or four digits. After the loop,
// IsChanged tells whether the entered range differed from the file's.
class CDialogExtractDataByDate : public CDialog
{
public:
    explicit CDialogExtractDataByDate(CLoggerDataDoc* doc, CWnd* pParent = nullptr);

    BOOL IsChanged() const { return m_changed; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnFieldSetFocus(UINT nID);
    void OnFieldKillFocus(UINT nID);
    afx_msg void OnStartMidnight();
    afx_msg void OnEndMidnight();
    DECLARE_MESSAGE_MAP()

private:
    // The ids of one row's controls.
    struct DateRow
    {
        UINT month, day, year, sep1, sep2, rect, spin;
    };
    void ArrangeDateRow(const DateRow& row);
    void ShowFields(bool end, const COleDateTime& time);
    void SetMidnight(bool end);
    // Reads both rows into the new start and end and updates the changed flag.
    void ReadEntries();
    bool ReadRow(bool end, COleDateTime& time) const;

    CGuardedPtr<CLoggerDataDoc> m_doc;    // a close in the dialog's loop clears it
    CDateTimeFormatHelper m_formats;
    int m_yearDigits = 4;
    COleDateTime m_newStart;
    COleDateTime m_newEnd;
    COleDateTime m_fileStart;
    COleDateTime m_fileEnd;
    int m_fileYears[2] = {0, 0};
    BOOL m_changed = FALSE;
    CSpinButtonCtrl m_spins[4];    // start date, end date, start time, end time
    CBrush m_white;
};
