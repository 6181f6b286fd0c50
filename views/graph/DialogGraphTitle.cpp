/*
 * Runs the graph title dialog, with DoDataExchange moving values between the controls and the
 * members in both directions. The report name can be edited only while its check box is ticked:
 * OnInitDialog sets that state and the click handler keeps it current.
 */
#include "views/graph/DialogGraphTitle.h"

#include "resources/resource.h"

#include "platform/ui/framework/DataExchange.h"
#include "platform/ui/window/UiServices.h"

BEGIN_MESSAGE_MAP(CDialogGraphTitle, CDialog)
    ON_CONTROL(BN_CLICKED, IDC_GRAPH_SHOW_REPORT_NAME, OnShowReportName)
END_MESSAGE_MAP()

CDialogGraphTitle::CDialogGraphTitle(const CString& reportName, const CString& fileDescription,
                                     BOOL showReportName, BOOL showDateRange, CWnd* pParent)
    : CDialog(IDD_GRAPH_TITLE, pParent),
      m_bShowDateRange(showDateRange),
      m_bShowReportName(showReportName),
      m_strFileDescription(fileDescription),
      m_strReportName(reportName)
{
}

void CDialogGraphTitle::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRAPH_REPORT_NAME, m_editReportName);
    DDX_Check(pDX, IDC_GRAPH_SHOW_DATE_RANGE, m_bShowDateRange);
    DDX_Check(pDX, IDC_GRAPH_SHOW_REPORT_NAME, m_bShowReportName);
    DDX_Text(pDX, IDC_GRAPH_FILE_DESCRIPTION, m_strFileDescription);
    DDX_Text(pDX, IDC_GRAPH_REPORT_NAME, m_strReportName);
}

BOOL CDialogGraphTitle::OnInitDialog()
{
    // The base call runs the first exchange, which attaches m_editReportName; it must come before
    // the control is enabled or disabled.
    CDialog::OnInitDialog();
    m_editReportName.EnableWindow(m_bShowReportName);
    return TRUE;
}

void CDialogGraphTitle::OnShowReportName()
{
    // Brings the new tick into m_bShowReportName before it is used below.
    UpdateData(TRUE);
    m_editReportName.EnableWindow(m_bShowReportName);
}

void CDialogGraphTitle::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Tests the text just read from the box; any answer but Yes leaves the dialog open.
    if (m_strFileDescription.IsEmpty() &&
        AfxMessageBox(IDS_DESCRIPTION_BLANK, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    EndDialog(IDOK);
}
