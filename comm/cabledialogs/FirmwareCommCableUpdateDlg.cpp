/*
 * Asks for consent to a cable update, filling in the warning sign and the firmware path at
 * opening; CDialog itself handles both buttons.
 */
#include "comm/cabledialogs/FirmwareCommCableUpdateDlg.h"

#include "comm/cabledialogs/DialogSigns.h"
#include "resources/resource.h"

CFirmwareCommCableUpdateDlg::CFirmwareCommCableUpdateDlg(const CString& path, CWnd* pParent)
    : CDialog(IDD_CABLE_UPDATE_CONFIRM, pParent), m_strPath(path)
{
}

BOOL CFirmwareCommCableUpdateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    PutDialogSign(this, IDC_WARNING_SIGN, IDB_SIGN_WARNING, m_sign);
    SetDlgItemText(IDC_FIRMWARE_PATH, m_strPath);
    return TRUE;
}
