/*
 * Edits three 16-bit USB numbers as hexadecimal text. The members start with the caller's values,
 * are shown at opening, and are replaced on OK only when all three entries have been read.
 * GetValues then gives back either the accepted entries or, after a cancel, the original values.
 */
#include "comm/cabledialogs/DialogGetCommCableVIDAndPID.h"

#include "services/Utilities.h"
#include "resources/resource.h"

#include "platform/ui/window/UiServices.h"

CDialogGetCommCableVIDAndPID::CDialogGetCommCableVIDAndPID(WORD vendorId, WORD productId,
                                                           WORD revision, CWnd* pParent)
    : CDialog(IDD_CABLE_VID_AND_PID, pParent),
      m_nVendorId(vendorId),
      m_nProductId(productId),
      m_nRevision(revision)
{
}

BOOL CDialogGetCommCableVIDAndPID::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The revision in hexadecimal too: it is read back that way, so a decimal display would
    // turn 256 into 0x256 on OK.
    const struct
    {
        UINT id;
        int value;
    } fields[] = {{IDC_CABLE_VENDOR_ID, m_nVendorId},
                  {IDC_CABLE_PRODUCT_ID, m_nProductId},
                  {IDC_CABLE_REVISION, m_nRevision}};
    for (const auto& field : fields) {
        CString text;
        text.Format("%X", field.value);
        SetDlgItemText(static_cast<int>(field.id), text);
    }
    return TRUE;
}

BOOL CDialogGetCommCableVIDAndPID::ReadHex(UINT controlId, UINT emptyMessage,
                                           UINT invalidMessage, bool zeroValid, int& value)
{
    CString text;
    GetDlgItemText(static_cast<int>(controlId), text);
    UINT message = 0;
    int parsed = 0;
    // The first matching fault picks the message. The comparison is unsigned, so a negative result
    // counts as too large as well: 0xFFFF passes, 0x10000 and -1 do not.
    if (text.IsEmpty())
        message = emptyMessage;
    else if (!HexTextToInt(text, parsed) || (parsed == 0 && !zeroValid) ||
             static_cast<unsigned>(parsed) > 0xFFFFu)
        // More than four digits would be cut to 16 bits and written as another value.
        message = invalidMessage;
    if (message != 0) {
        AfxMessageBox(message);
        // Puts the user back in the field at fault, as the dialog stays open.
        GotoDlgCtrl(GetDlgItem(static_cast<int>(controlId)));
        return FALSE;
    }
    // Written only on success; a refused entry leaves the caller's variable alone.
    value = parsed;
    return TRUE;
}

void CDialogGetCommCableVIDAndPID::OnOK()
{
    int vendorId = 0, productId = 0, revision = 0;
    // The || stops at the first refused field, so one OK gives at most one message. Zero is
    // accepted for the revision only.
    if (!ReadHex(IDC_CABLE_VENDOR_ID, IDS_NO_VENDOR_ID, IDS_INVALID_VENDOR_ID, false, vendorId) ||
        !ReadHex(IDC_CABLE_PRODUCT_ID, IDS_NO_PRODUCT_ID, IDS_INVALID_PRODUCT_ID, false,
                 productId) ||
        !ReadHex(IDC_CABLE_REVISION, IDS_NO_REVISION, IDS_INVALID_REVISION, true, revision))
        return;
    // Stored together after the last check, so a refused third field cannot leave two new values
    // beside an old one.
    m_nVendorId = vendorId;
    m_nProductId = productId;
    m_nRevision = revision;
    EndDialog(IDOK);
}

void CDialogGetCommCableVIDAndPID::GetValues(WORD& vendorId, WORD& productId,
                                             WORD& revision) const
{
    // The casts lose nothing: the members come from WORDs or from entries that ReadHex limited to
    // 0xFFFF.
    vendorId = static_cast<WORD>(m_nVendorId);
    productId = static_cast<WORD>(m_nProductId);
    revision = static_cast<WORD>(m_nRevision);
}
