/*
 * Offers the cable firmware by showing a template, with the information sign put in at opening;
 * CDialog itself gives the answer.
 */
#include "comm/cabledialogs/CommCableFirmwareUpdateAvailableDlg.h"

#include "comm/cabledialogs/DialogSigns.h"
#include "resources/resource.h"

CCommCableFirmwareUpdateAvailableDlg::CCommCableFirmwareUpdateAvailableDlg(CWnd* pParent)
    : CDialog(IDD_CABLE_UPDATE_AVAILABLE, pParent)
{
}

BOOL CCommCableFirmwareUpdateAvailableDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    PutDialogSign(this, IDC_INFORMATION_SIGN, IDB_SIGN_INFORMATION, m_sign);
    return TRUE;
}
