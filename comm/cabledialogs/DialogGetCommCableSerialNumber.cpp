/*
 * Lets the user edit a serial number kept in one string: the constructor fills it, the opening
 * dialog copies it into the edit, and OK copies the edit back once its checks pass. Until then the
 * getter returns the number the dialog was given.
 */
#include "comm/cabledialogs/DialogGetCommCableSerialNumber.h"

#include "resources/resource.h"

#include "platform/core/TextCodec.h"
#include "platform/ui/window/UiServices.h"

namespace {

constexpr int kMaxSerialChars = 10;

} // namespace

CDialogGetCommCableSerialNumber::CDialogGetCommCableSerialNumber(const CString& serialNumber,
                                                                 CWnd* pParent)
    : CDialog(IDD_CABLE_SERIAL_NUMBER, pParent), m_strSerialNumber(serialNumber)
{
}

BOOL CDialogGetCommCableSerialNumber::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_CABLE_SERIAL, m_strSerialNumber);
    return TRUE;
}

void CDialogGetCommCableSerialNumber::OnOK()
{
    CString text;
    GetDlgItemText(IDC_CABLE_SERIAL, text);
    // Characters, not bytes: the user counts what is on screen.
    int characters = 0;
    bool ascii = true;
    // Steps by whole characters: i moves on by the character's byte length, the count by one. The
    // two bytes C3 A9 count as one character, and the lead byte C3 alone clears the ASCII flag.
    for (int i = 0; i < text.GetLength(); ++characters) {
        const auto lead = static_cast<BYTE>(text[i]);
        ascii = ascii && lead < 0x80;
        i += static_cast<int>(
            Utf8CharLength(text.GetString() + i, static_cast<std::size_t>(text.GetLength() - i)));
    }
    CString message;
    // Length is tested before content, so eleven accented letters are reported as too long, not as
    // outside ASCII.
    if (characters == 0) {
        message.LoadString(IDS_NO_CABLE_SERIAL);
    } else if (characters > kMaxSerialChars) {
        CString format;
        format.LoadString(IDS_CABLE_SERIAL_TOO_LONG);
        message.Format(format, characters, kMaxSerialChars);
    } else if (!ascii) {
        message.LoadString(IDS_CABLE_SERIAL_NOT_ASCII);
    }
    if (!message.IsEmpty()) {
        AfxMessageBox(message);
        GotoDlgCtrl(GetDlgItem(IDC_CABLE_SERIAL));
        return;
    }
    m_strSerialNumber = text;
    EndDialog(IDOK);
}
