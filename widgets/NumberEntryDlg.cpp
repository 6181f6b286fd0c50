#include "widgets/NumberEntryDlg.h"

#include "resources/resource.h"

#include "platform/core/IntegerText.h"
#include "platform/ui/framework/DataExchange.h"

CNumberEntryDlg::CNumberEntryDlg(CWnd* pParent) : CDialog(IDD_NUMBER_ENTRY, pParent) {}

int CNumberEntryDlg::GetNumber() const
{
    if (m_strNumber.IsEmpty())
        return 0;
    // atoi's result past the int range is undefined; the reader stops at the limit instead.
    return static_cast<int>(ReadLongText(m_strNumber));
}

void CNumberEntryDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // One way only: the dialog opens with the stored text; OK takes the edit's text itself.
    if (!pDX->m_bSaveAndValidate)
        SetDlgItemText(IDC_NUMBER_ENTRY, m_strNumber);
}

void CNumberEntryDlg::OnOK()
{
    GetDlgItemText(IDC_NUMBER_ENTRY, m_strNumber);
    EndDialog(IDOK);
}

void CNumberEntryDlg::OnCancel()
{
    m_strNumber.Empty();
    EndDialog(IDCANCEL);
}
