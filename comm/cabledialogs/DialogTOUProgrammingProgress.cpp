#include "comm/cabledialogs/DialogTOUProgrammingProgress.h"

#include "services/UserMessages.h"
#include "resources/resource.h"

#include "platform/ui/framework/DataExchange.h"
#include "platform/ui/framework/MessageMap.h"

namespace {

// Private to this window: its owner, on another thread, gives it up.
constexpr UINT kMsgDestroyLater = WM_USER + 0x100;

} // namespace

BEGIN_MESSAGE_MAP(CDialogTOUProgrammingProgress, CDialog)
    ON_MESSAGE(UM_PROGRESS_STEP, OnProgressStep)
    ON_MESSAGE(kMsgDestroyLater, OnDestroyLater)
END_MESSAGE_MAP()

CDialogTOUProgrammingProgress::CDialogTOUProgrammingProgress(UINT nIDCaption,
                                                             const CString& line1,
                                                             const CString& line2,
                                                             CWnd* pParent)
    : CDialog(IDD_LOGGER_PROGRAMMING_PROGRESS, pParent), m_strLine1(line1), m_strLine2(line2)
{
    VERIFY(m_strCaption.LoadString(nIDCaption));
}

BOOL CDialogTOUProgrammingProgress::Create(CWnd* pParentWnd)
{
    if (!CDialog::Create(IDD_LOGGER_PROGRAMMING_PROGRESS, pParentWnd))
        return FALSE;
    m_hWndCreated = m_hWnd;
    return TRUE;
}

BOOL CDialogTOUProgrammingProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_progress.SetRange(0, 100);
    SetWindowText(m_strCaption);
    return TRUE;
}

void CDialogTOUProgrammingProgress::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRAMMING_BAR, m_progress);
    DDX_Text(pDX, IDC_PROGRAMMING_LINE1, m_strLine1);
    DDX_Text(pDX, IDC_PROGRAMMING_LINE2, m_strLine2);
}

void CDialogTOUProgrammingProgress::SetRetryCaption()
{
    VERIFY(m_strCaption.LoadString(IDS_UPDATING_LOGGER_FIRMWARE_RETRY));
    SetWindowText(m_strCaption);
}

void CDialogTOUProgrammingProgress::OnCancel()
{
    // Deliberate: the window stays; the programming notices the flag at its next block and
    // closes it.
    m_nCancelRequested.store(1);
}

LRESULT CDialogTOUProgrammingProgress::OnProgressStep(WPARAM wParam, LPARAM)
{
    // A percentage; the bar itself keeps it within its range.
    m_progress.SetPos(static_cast<int>(wParam));
    return 0;
}

BOOL CDialogTOUProgrammingProgress::DestroyLater()
{
    // The handle as made: m_hWnd belongs to the user-interface thread. A window already gone
    // drops the message.
    return m_hWndCreated != nullptr && ::PostMessage(m_hWndCreated, kMsgDestroyLater, 0, 0)
               ? TRUE
               : FALSE;
}

LRESULT CDialogTOUProgrammingProgress::OnDestroyLater(WPARAM, LPARAM)
{
    m_bDeleteWhenDestroyed = true;
    DestroyWindow();
    return 0;
}

void CDialogTOUProgrammingProgress::PostNcDestroy()
{
    CDialog::PostNcDestroy();
    if (m_bDeleteWhenDestroyed)
        delete this;
}
