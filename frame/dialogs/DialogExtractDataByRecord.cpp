/*
 * Offers the whole file as the starting range and, on OK, cuts the document to the range entered.
 * The screen and the members count records from 1, the document from 0, so OnOK takes one off both
 * ends as it hands them over. OnOK reads the edits through the data exchange, which reports bad
 * text itself, while OnCancel reads them through ReadWhole, which stays silent.
 */
#include "frame/dialogs/DialogExtractDataByRecord.h"

#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "platform/ui/framework/DataExchange.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

#include <cstdlib>

namespace {

// The edit's text as a whole number; false when it is none.
bool ReadWhole(const CWnd* dialog, int nID, int& value)
{
    CString text;
    dialog->GetDlgItemText(nID, text);
    text.Trim();
    if (text.IsEmpty())
        return false;
    char* end = nullptr;
    // An overflow clamps to the limits of long long, so the range test below refuses it too. Text
    // such as 12a stops at the a and fails the end test.
    const long long v = std::strtoll(text.GetString(), &end, 10);
    if (end == nullptr || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

CDialogExtractDataByRecord::CDialogExtractDataByRecord(CLoggerDataDoc* doc, CWnd* pParent)
    : CDialog(IDD_EXTRACT_BY_RECORD, pParent), m_doc(doc)
{
    // Without a document or logger the last record stays 0 and OnOK refuses every entry: 1 to 0 as
    // reversed, 1 to 1 as past the file.
    if (m_doc != nullptr && m_doc->GetLoggerData(0) != nullptr)
        m_fileLast = m_doc->GetLoggerData(0)->GetRecordCount();
    m_newLast = m_fileLast;
}

void CDialogExtractDataByRecord::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_RECORD_FILE_FIRST, m_fileFirst);
    DDX_Text(pDX, IDC_RECORD_FILE_LAST, m_fileLast);
    DDX_Text(pDX, IDC_RECORD_NEW_FIRST, m_newFirst);
    DDX_Text(pDX, IDC_RECORD_NEW_LAST, m_newLast);
}

BOOL CDialogExtractDataByRecord::OnInitDialog()
{
    CDialog::OnInitDialog();
    VERIFY(m_firstSpin.SubclassDlgItem(IDC_RECORD_FIRST_SPIN, this));
    VERIFY(m_lastSpin.SubclassDlgItem(IDC_RECORD_LAST_SPIN, this));
    m_firstSpin.SetBuddy(GetDlgItem(IDC_RECORD_NEW_FIRST));
    m_lastSpin.SetBuddy(GetDlgItem(IDC_RECORD_NEW_LAST));
    m_firstSpin.SetRange32(1, m_fileLast);
    m_lastSpin.SetRange32(1, m_fileLast);
    m_firstSpin.SetPos32(1);
    m_lastSpin.SetPos32(m_fileLast);
    return TRUE;
}

void CDialogExtractDataByRecord::OnOK()
{
    // A number that is none has been reported once and has the focus.
    if (!UpdateData(TRUE))
        return;
    UINT message = 0;
    if (m_newFirst < 1)
        // Record 0 would pass the other tests and then extract nothing without a word.
        message = IDS_RECORD_START_BELOW_ONE;
    else if (m_newLast < m_newFirst)
        message = IDS_RECORD_START_AFTER_END;
    else if (m_newLast > m_fileLast)
        message = IDS_RECORD_END_PAST_FILE;
    if (message != 0) {
        AfxMessageBox(message, MB_OK);
        return;
    }
    if (m_doc != nullptr) {
        // Asked before the cut, while the document still has its full extent. Records 11 to 20 go
        // over as 10 to 19.
        m_validRange = m_doc->IsValidRecordRange(m_newFirst - 1, m_newLast - 1);
        m_doc->ExtractByRecord(m_newFirst - 1, m_newLast - 1);
    }
    EndDialog(IDOK);
}

void CDialogExtractDataByRecord::OnCancel()
{
    int first = 0;
    int last = 0;
    // Text that is no number counts as a change, so cancelling then asks too.
    const bool same = ReadWhole(this, IDC_RECORD_NEW_FIRST, first)
                      && ReadWhole(this, IDC_RECORD_NEW_LAST, last) && first == m_fileFirst
                      && last == m_fileLast;
    if (!same && AfxMessageBox(IDS_DISCARD_EXTRACT_CHANGES, MB_YESNO) == IDNO)
        return;
    EndDialog(IDCANCEL);
}
