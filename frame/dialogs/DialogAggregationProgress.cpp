/*
 * Shows a message and a caption copied at construction; the buttons keep the base class's
 * handling.
 */
#include "frame/dialogs/DialogAggregationProgress.h"

#include "resources/resource.h"

CDialogAggregationProgress::CDialogAggregationProgress(const CString& okCaption,
                                                       const CString& message, CWnd* pParent)
    : CDialog(IDD_AGGREGATION_PROGRESS, pParent), m_okCaption(okCaption), m_message(message)
{
}

BOOL CDialogAggregationProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_AGG_MESSAGE, m_message);
    // Only the caption changes; the button's id stays IDOK.
    SetDlgItemText(IDOK, m_okCaption);
    return TRUE;
}
