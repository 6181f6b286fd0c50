#pragma once

#include "platform/core/String.h"
#include "platform/ui/framework/Dialog.h"

// Asks for an address of the cable's EEPROM in hexadecimal (dialog 218), for the EEPROM
// viewer. OK takes the edit's text, Cancel empties it; an empty text ends the viewer.
class CHexAddressEntryDlg : public CDialog
{
public:
    explicit CHexAddressEntryDlg(CWnd* pParent = nullptr);

    // The first (at most) four hexadecimal digits of the text; -1 when it has none, an empty
    // text among them.
    int GetAddress() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    CString m_strAddress = "0";
};
