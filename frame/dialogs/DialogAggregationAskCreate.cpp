/*
 * Picks one of two resource texts at construction and shows it when the dialog opens, since the
 * control does not exist earlier.
 */
#include "frame/dialogs/DialogAggregationAskCreate.h"

#include "resources/resource.h"

CDialogAggregationAskCreate::CDialogAggregationAskCreate(BOOL notCombined, CWnd* pParent)
    : CDialog(IDD_AGGREGATION_ASK_CREATE, pParent)
{
    VERIFY(m_message.LoadString(notCombined ? IDS_NOT_COMBINED : IDS_NO_DATA_FILE_OPEN));
}

BOOL CDialogAggregationAskCreate::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_AGG_MESSAGE, m_message);
    return TRUE;
}
