/*
 * Copies what it shows from the document at construction and fills the controls from these copies
 * when the dialog opens. Only the combined check asks the document again then.
 */
#include "frame/dialogs/DialogAskDeleteDataFile.h"

#include "data/LoggerDataDoc.h"
#include "resources/resource.h"

CDialogAskDeleteDataFile::CDialogAskDeleteDataFile(CLoggerDataDoc* doc, CWnd* pParent)
    : CDialog(IDD_ASK_DELETE_DATA_FILE, pParent), m_doc(doc)
{
    // Without a document the strings stay empty and the dialog opens with blank fields.
    if (m_doc == nullptr)
        return;
    m_path = m_doc->GetPathName();
    m_doc->GetLoggerName(m_serialNumber, -2);
    m_description = m_doc->GetDescription(-2);
    COleDateTime start;
    COleDateTime end;
    // A time the document cannot give leaves its string empty, so that field is blank.
    if (m_doc->GetStartTime(start))
        m_start = start.Format();
    if (m_doc->GetEndTime(end))
        m_end = end.Format();
}

BOOL CDialogAskDeleteDataFile::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FILE_NAME, m_path);
    SetDlgItemText(IDC_SERIAL_NUMBER, m_serialNumber);
    SetDlgItemText(IDC_DESCRIPTION_TEXT, m_description);
    SetDlgItemText(IDC_RANGE_START, m_start);
    SetDlgItemText(IDC_RANGE_END, m_end);
    // Only a combined file loses several loggers' data at once.
    if (m_doc == nullptr || !m_doc->IsCombined())
        SetDlgItemText(IDC_COMBINED_DELETE_LINE, "");
    return TRUE;
}
