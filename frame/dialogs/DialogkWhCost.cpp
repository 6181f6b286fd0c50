/*
 * Runs the cost through the dialog's data exchange and shows a negative one as 0.00; on OK the
 * edit's text becomes the new cost, with blank read as 0.
 */
#include "frame/dialogs/DialogkWhCost.h"

#include "frame/dialogs/NumberEntry.h"
#include "platform/ui/framework/DataExchange.h"
#include "resources/resource.h"

CDialogkWhCost::CDialogkWhCost(float cost, CWnd* pParent)
    : CDialog(IDD_KWH_COST, pParent), m_cost(cost)
{
}

void CDialogkWhCost::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DATA_TEXT, m_cost);
}

BOOL CDialogkWhCost::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_cost < 0.0f)
        SetDlgItemText(IDC_DATA_TEXT, "0.00");
    return TRUE;
}

void CDialogkWhCost::OnOK()
{
    // A blank entry skips the base OnOK and its number check.
    if (IsNumberEntryEmpty(this, IDC_DATA_TEXT)) {
        m_cost = 0.0f;
        EndDialog(IDOK);
        return;
    }
    CDialog::OnOK();
}
