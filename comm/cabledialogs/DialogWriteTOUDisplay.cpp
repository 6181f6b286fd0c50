#include "comm/cabledialogs/DialogWriteTOUDisplay.h"

#include "resources/resource.h"

#include "platform/core/TextCodec.h"

namespace {

constexpr int kDisplayChars = 5;

} // namespace

CDialogWriteTOUDisplay::CDialogWriteTOUDisplay(CWnd* pParent)
    : CDialog(IDD_WRITE_LOGGER_DISPLAY, pParent)
{
}

BOOL CDialogWriteTOUDisplay::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_DISPLAY_TEXT, EM_LIMITTEXT, kDisplayChars);
    return TRUE;
}

void CDialogWriteTOUDisplay::OnOK()
{
    CString text;
    GetDlgItemText(IDC_DISPLAY_TEXT, text);
    // The limit holds for typing and pasting only; text set by a program passes it. The
    // display takes five bytes, and a cut never splits a character.
    m_strText = Utf8CutToBytes(text, kDisplayChars);
    EndDialog(IDOK);
}

void CDialogWriteTOUDisplay::OnCancel()
{
    m_strText.Empty();
    CDialog::OnCancel();
}
