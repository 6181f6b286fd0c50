/*
 * Shows which file is bad and when its error occurs, and turns two buttons into flags. Each
 * handler sets its flag before it ends the dialog with IDOK, so at most one is set.
 */
#include "frame/dialogs/DialogAggregationBadFile.h"

#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CDialogAggregationBadFile, CDialog)
    ON_COMMAND(IDC_AGG_EXCLUDE_FILE, OnExcludeFile)
    ON_COMMAND(IDC_AGG_VIEW_ERRORS, OnViewErrors)
END_MESSAGE_MAP()

CDialogAggregationBadFile::CDialogAggregationBadFile(const CString& fileName, CWnd* pParent)
    : CDialog(IDD_AGGREGATION_BAD_FILE, pParent), m_fileName(fileName)
{
}

BOOL CDialogAggregationBadFile::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FILE_NAME, m_fileName);
    CString at;
    // A fixed layout, not the locale's: 7 March 2024, 14:05:09 reads "03/07/24 at 14:05:09."
    at.Format("%s at %s.", m_truncationTime.Format("%m/%d/%y").GetString(),
              m_truncationTime.Format("%H:%M:%S").GetString());
    SetDlgItemText(IDC_AGG_TRUNCATION_TIME, at);
    if (!m_canViewErrors) {
        if (CWnd* view = GetDlgItem(IDC_AGG_VIEW_ERRORS))
            view->EnableWindow(FALSE);
    }
    return TRUE;
}

void CDialogAggregationBadFile::OnExcludeFile()
{
    m_excludeFile = TRUE;
    EndDialog(IDOK);
}

void CDialogAggregationBadFile::OnViewErrors()
{
    // Holds the rule for a command that arrives without a click on the greyed button.
    if (!m_canViewErrors)
        return;
    m_viewErrors = TRUE;
    EndDialog(IDOK);
}
