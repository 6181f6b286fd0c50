/*
 * Offers the logger firmware and turns the answer into two flags that the caller reads after the
 * dialog has closed.
 */
#include "comm/cabledialogs/TOUFirmwareUpdateAvailableDlg.h"

#include "comm/cabledialogs/DialogSigns.h"
#include "resources/resource.h"

CTOUFirmwareUpdateAvailableDlg::CTOUFirmwareUpdateAvailableDlg(CWnd* pParent)
    : CDialog(IDD_LOGGER_UPDATE_AVAILABLE, pParent)
{
}

BOOL CTOUFirmwareUpdateAvailableDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    PutDialogSign(this, IDC_INFORMATION_SIGN, IDB_SIGN_INFORMATION, m_sign);
    CheckDlgButton(IDC_RETRIEVE_FIRST, m_bRetrieveFirst ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CTOUFirmwareUpdateAvailableDlg::OnOK()
{
    // Read before the base class ends the dialog, while the check box can still be asked.
    m_bRetrieveFirst = IsDlgButtonChecked(IDC_RETRIEVE_FIRST) == BST_CHECKED ? 1 : 0;
    m_bPutOff = 0;
    CDialog::OnOK();
}

void CTOUFirmwareUpdateAvailableDlg::OnCancel()
{
    // The retrieve-first flag keeps its earlier value here, whatever the box shows.
    m_bPutOff = 1;
    CDialog::OnCancel();
}
