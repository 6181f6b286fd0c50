/*
 * Shows the file's name and gives two of the answers a flag each. A handler sets its flag and ends
 * the dialog at once, so both are never set together.
 */
#include "frame/dialogs/DialogAggregationNoKW.h"

#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CDialogAggregationNoKW, CDialog)
    ON_COMMAND(IDC_AGG_SET_LOAD, OnSetLoad)
    ON_COMMAND(IDC_AGG_NO_LOAD, OnNoLoad)
END_MESSAGE_MAP()

CDialogAggregationNoKW::CDialogAggregationNoKW(const CString& fileName, CWnd* pParent)
    : CDialog(IDD_AGGREGATION_NO_KW, pParent), m_fileName(fileName)
{
}

BOOL CDialogAggregationNoKW::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FILE_NAME, m_fileName);
    return TRUE;
}

void CDialogAggregationNoKW::OnSetLoad()
{
    m_setLoad = TRUE;
    EndDialog(IDOK);
}

void CDialogAggregationNoKW::OnNoLoad()
{
    m_noLoad = TRUE;
    EndDialog(IDOK);
}
