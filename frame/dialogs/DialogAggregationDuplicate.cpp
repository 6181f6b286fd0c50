/*
 * Shows the name of the repeated file and records in one flag whether to include it.
 */
#include "frame/dialogs/DialogAggregationDuplicate.h"

#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CDialogAggregationDuplicate, CDialog)
    ON_COMMAND(IDC_AGG_SKIP_DUPLICATE, OnSkip)
END_MESSAGE_MAP()

CDialogAggregationDuplicate::CDialogAggregationDuplicate(const CString& fileName, CWnd* pParent)
    : CDialog(IDD_AGGREGATION_DUPLICATE, pParent), m_fileName(fileName)
{
}

BOOL CDialogAggregationDuplicate::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_AGG_DUPLICATE_NAME, m_fileName);
    return TRUE;
}

void CDialogAggregationDuplicate::OnOK()
{
    // Set first, because the base call ends the dialog.
    m_include = TRUE;
    CDialog::OnOK();
}

void CDialogAggregationDuplicate::OnSkip()
{
    // Ends with IDOK like OnOK, so only the flag tells the two answers apart.
    m_include = FALSE;
    EndDialog(IDOK);
}
