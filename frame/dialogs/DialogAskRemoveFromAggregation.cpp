/*
 * Shows the text it was given, copied at construction, and leaves both buttons to the base class.
 */
#include "frame/dialogs/DialogAskRemoveFromAggregation.h"

#include "resources/resource.h"

CDialogAskRemoveFromAggregation::CDialogAskRemoveFromAggregation(const CString& text,
                                                                 CWnd* pParent)
    : CDialog(IDD_ASK_REMOVE_FROM_AGGREGATION, pParent), m_text(text)
{
}

BOOL CDialogAskRemoveFromAggregation::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_DATA_TEXT, m_text);
    return TRUE;
}
