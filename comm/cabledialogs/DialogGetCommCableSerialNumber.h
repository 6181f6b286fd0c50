#pragma once

#include "platform/core/String.h"
#include "platform/ui/framework/Dialog.h"

// Asks for the cable's serial number (dialog 214), starting from the one it has. OK refuses an
// empty text, more than 10 characters and any character outside ASCII (the cable's reading
// stops at the first byte of 0x80 or above), each with a message, and stays open.
class CDialogGetCommCableSerialNumber : public CDialog
{
public:
    explicit CDialogGetCommCableSerialNumber(const CString& serialNumber,
                                             CWnd* pParent = nullptr);

    CString GetSerialNumber() const { return m_strSerialNumber; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_strSerialNumber;
};
