/*
 * Runs the progress window: step messages move the bar, and Cancel sets a flag that the working
 * loop polls.
 */
#include "widgets/DialogProgress.h"

#include "services/UserMessages.h"
#include "resources/resource.h"

#include "platform/ui/framework/DataExchange.h"
#include "platform/ui/framework/MessageMap.h"

BEGIN_MESSAGE_MAP(CDialogProgress, CDialog)
    ON_MESSAGE(UM_PROGRESS_STEP, OnProgressStep)
END_MESSAGE_MAP()

CDialogProgress::CDialogProgress(UINT nIDCaption, const CString& text, CWnd* pParent)
    : CDialog(IDD_PROGRESS, pParent), m_strText(text)
{
    VERIFY(m_strCaption.LoadString(nIDCaption));
}

BOOL CDialogProgress::OnInitDialog()
{
    // The base call runs the data exchange that attaches m_progress to its control, so the range
    // can only be set after it.
    CDialog::OnInitDialog();
    m_progress.SetRange(0, 100);
    SetWindowText(m_strCaption);
    return TRUE;
}

void CDialogProgress::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS_BAR, m_progress);
    DDX_Text(pDX, IDC_PROGRESS_TEXT, m_strText);
}

void CDialogProgress::OnCancel()
{
    // The base handler is not called, because it would end the dialog while the loop still uses
    // it.
    m_nCancelled = 1;
}

LRESULT CDialogProgress::OnProgressStep(WPARAM wParam, LPARAM)
{
    // A percentage; the bar itself keeps it within its range.
    m_progress.SetPos(static_cast<int>(wParam));
    return 0;
}
