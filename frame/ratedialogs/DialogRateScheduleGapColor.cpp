/*
 * Shows a colour in a swatch and lets the user replace it through a colour picker. The swatch
 * itself holds the value, so there is no separate copy to keep in step.
 */
#include "frame/ratedialogs/DialogRateScheduleGapColor.h"

#include "widgets/DialogColor.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CDialogRateScheduleGapColor, CDialog)
    ON_COMMAND(IDC_RS_SELECT_COLOR, OnSelectColor)
END_MESSAGE_MAP()

CDialogRateScheduleGapColor::CDialogRateScheduleGapColor(COLORREF initial, CWnd* pParent)
    : CDialog(IDD_RS_GAP_COLOR, pParent), m_swatch(initial)
{
}

BOOL CDialogRateScheduleGapColor::OnInitDialog()
{
    CDialog::OnInitDialog();
    VERIFY(m_swatch.SubclassDlgItem(IDC_RS_COLOR, this));
    return TRUE;
}

void CDialogRateScheduleGapColor::OnSelectColor()
{
    // The picker starts from the current colour; cancelling it leaves the swatch unchanged.
    CDialogColor dlg(IDS_COLOR_RS_GAP, m_swatch.GetColor(), this);
    if (dlg.DoModal() == IDOK)
        m_swatch.SetColor(dlg.GetColor());
}
