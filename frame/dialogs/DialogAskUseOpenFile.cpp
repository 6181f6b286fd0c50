/*
 * Shows the two differing loads of one file and records in a flag which copy to use. Both choices
 * end with IDOK, so the flag is what separates them.
 */
#include "frame/dialogs/DialogAskUseOpenFile.h"

#include "resources/resource.h"

namespace {

// A load of 0 or less is no load at all.
CString LoadText(float kW)
{
    // 12.5 gives "12.50"; 0 and -1 give the IDS_NONE text.
    CString text;
    if (kW > 0.0f)
        text.Format("%.2f", static_cast<double>(kW));
    else
        VERIFY(text.LoadString(IDS_NONE));
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialogAskUseOpenFile, CDialog)
    ON_COMMAND(IDC_DONT_USE_OPEN_FILE, OnDontUseOpenFile)
END_MESSAGE_MAP()

CDialogAskUseOpenFile::CDialogAskUseOpenFile(const CString& fileName, float loadOnDisk,
                                             float loadOpen, CWnd* pParent)
    : CDialog(IDD_ASK_USE_OPEN_FILE, pParent), m_fileName(fileName), m_loadOnDisk(loadOnDisk),
      m_loadOpen(loadOpen)
{
}

BOOL CDialogAskUseOpenFile::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FILE_NAME, m_fileName);
    SetDlgItemText(IDC_DISK_LOAD, LoadText(m_loadOnDisk));
    // This control carries the open copy's load, not a description.
    SetDlgItemText(IDC_DESCRIPTION_TEXT, LoadText(m_loadOpen));
    return TRUE;
}

void CDialogAskUseOpenFile::OnOK()
{
    // Set before the base call, which ends the dialog.
    m_useOpenFile = TRUE;
    CDialog::OnOK();
}

void CDialogAskUseOpenFile::OnDontUseOpenFile()
{
    m_useOpenFile = FALSE;
    EndDialog(IDOK);
}
