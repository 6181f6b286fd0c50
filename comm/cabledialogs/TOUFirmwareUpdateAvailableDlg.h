#pragma once

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Dialog.h"

// The offer of a newer logger firmware (dialog 221). The caller may clear the retrieve-first
// flag before showing it (the box then starts unchecked) and reads both flags afterwards:
// "Update Now" keeps the box's state and clears the put-off flag, "Update Later" sets it.
class CTOUFirmwareUpdateAvailableDlg : public CDialog
{
public:
    explicit CTOUFirmwareUpdateAvailableDlg(CWnd* pParent = nullptr);

    BYTE m_bRetrieveFirst = 1;
    BYTE m_bPutOff = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    CBitmap m_sign;
};
