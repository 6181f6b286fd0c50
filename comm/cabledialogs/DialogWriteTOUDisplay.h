#pragma once

#include "platform/core/String.h"
#include "platform/ui/framework/Dialog.h"

// Asks for the text the USB logger's display shows for a few seconds (dialog 189): at most
// five characters. After OK the text is the edit's, after Cancel empty.
class CDialogWriteTOUDisplay : public CDialog
{
public:
    explicit CDialogWriteTOUDisplay(CWnd* pParent = nullptr);

    CString GetText() const { return m_strText; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    CString m_strText;
};
