/*
 * Runs the load through the dialog's data exchange, with an empty edit standing for no load on
 * opening and for 0 on OK.
 */
#include "frame/dialogs/DialogKW.h"

#include "frame/dialogs/NumberEntry.h"
#include "platform/ui/framework/DataExchange.h"
#include "resources/resource.h"

CDialogKW::CDialogKW(float kW, CWnd* pParent) : CDialog(IDD_KW, pParent), m_kW(kW) {}

void CDialogKW::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DATA_TEXT, m_kW);
}

BOOL CDialogKW::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_kW < 0.0f)
        SetDlgItemText(IDC_DATA_TEXT, "");
    return TRUE;
}

void CDialogKW::OnOK()
{
    // Ends here, since the base OnOK would run the number check on the empty text.
    if (IsNumberEntryEmpty(this, IDC_DATA_TEXT)) {
        m_kW = 0.0f;
        EndDialog(IDOK);
        return;
    }
    CDialog::OnOK();
}
