/*
 * Shows two times in edit controls, formatted by COleDateTime's default format; nothing is read
 * back.
 */
#include "frame/dialogs/DialogAggregationRange.h"

#include "resources/resource.h"

CDialogAggregationRange::CDialogAggregationRange(const COleDateTime& start,
                                                 const COleDateTime& end, CWnd* pParent)
    : CDialog(IDD_AGGREGATION_RANGE, pParent), m_start(start), m_end(end)
{
}

BOOL CDialogAggregationRange::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The edit objects need their windows attached before SetWindowText can reach the controls.
    VERIFY(m_startEdit.SubclassDlgItem(IDC_RANGE_START, this));
    VERIFY(m_endEdit.SubclassDlgItem(IDC_RANGE_END, this));
    m_startEdit.SetWindowText(m_start.Format());
    m_endEdit.SetWindowText(m_end.Format());
    return TRUE;
}
