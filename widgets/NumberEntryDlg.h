#pragma once

#include "platform/ui/framework/Dialog.h"

// Asks for a count (the loops of the USB diagnostics' echo test); one modal run on its
// caller's stack.
class CNumberEntryDlg : public CDialog
{
public:
    explicit CNumberEntryDlg(CWnd* pParent = nullptr);

    // The count typed, read as atoi reads it but stopping at the int limits; 0 for an empty
    // text, letters or a cancelled dialog.
    int GetNumber() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    CString m_strNumber = "1";
};
