/*
 * Takes an address as text and turns it into a number only when asked. OK stores the edit's text
 * unchecked, and GetAddress reports an unusable one as -1.
 */
#include "comm/cabledialogs/HexAddressEntryDlg.h"

#include "resources/resource.h"

CHexAddressEntryDlg::CHexAddressEntryDlg(CWnd* pParent) : CDialog(IDD_HEX_ADDRESS_ENTRY, pParent)
{
}

BOOL CHexAddressEntryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_HEX_ADDRESS, m_strAddress);
    return TRUE;
}

void CHexAddressEntryDlg::OnOK()
{
    GetDlgItemText(IDC_HEX_ADDRESS, m_strAddress);
    EndDialog(IDOK);
}

void CHexAddressEntryDlg::OnCancel()
{
    m_strAddress.Empty();
    CDialog::OnCancel();
}

int CHexAddressEntryDlg::GetAddress() const
{
    const char* text = m_strAddress.GetString();
    while (*text == ' ' || *text == '\t')
        ++text;
    int address = 0;
    int digits = 0;
    // Stops at four digits or at the first other character, so the result stays within 0 to
    // 0xFFFF: "1F" gives 1 * 16 + 15 = 31, and "12345" gives 0x1234.
    for (; digits < 4; ++digits, ++text) {
        const char ch = *text;
        int digit = 0;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        else if (ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else
            break;
        address = address * 16 + digit;
    }
    return digits == 0 ? -1 : address;
}
