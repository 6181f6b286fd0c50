/*
 * Edits one line of text, with other prompts for a combined file, and keeps the given text beside
 * the edited one to tell whether it changed. The result is stored only when OK goes through.
 */
#include "frame/dialogs/DialogDescriptionLine.h"

#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

CDialogDescriptionLine::CDialogDescriptionLine(const CString& description, BOOL combined,
                                               CWnd* pParent)
    : CDialog(IDD_DESCRIPTION_LINE, pParent), m_description(description),
      m_original(description), m_combined(combined)
{
}

BOOL CDialogDescriptionLine::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A single file keeps the prompt and title of the dialog template.
    if (m_combined) {
        CString text;
        VERIFY(text.LoadString(IDS_COMBINED_DESCRIPTION_PROMPT));
        SetDlgItemText(IDC_DESCRIPTION_PROMPT, text);
        VERIFY(text.LoadString(IDS_COMBINED_DESCRIPTION_TITLE));
        SetWindowText(text);
    }
    SendDlgItemMessage(IDC_DESCRIPTION_EDIT, EM_LIMITTEXT, kMaxChars);
    SetDlgItemText(IDC_DESCRIPTION_EDIT, m_description);
    return TRUE;
}

void CDialogDescriptionLine::OnOK()
{
    CString text;
    GetDlgItemText(IDC_DESCRIPTION_EDIT, text);
    // A blank text is allowed once confirmed; No returns to the field with nothing stored.
    if (text.IsEmpty()
        && AfxMessageBox(IDS_DESCRIPTION_BLANK, MB_YESNO | MB_ICONQUESTION) == IDNO) {
        GotoDlgCtrl(GetDlgItem(IDC_DESCRIPTION_EDIT));
        return;
    }
    m_description = text;
    // Compares the texts, so an edit typed back to the original counts as unchanged.
    m_changed = m_description != m_original;
    EndDialog(IDOK);
}
