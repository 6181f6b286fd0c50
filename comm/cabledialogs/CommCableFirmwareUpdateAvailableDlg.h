#pragma once

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Dialog.h"

// The offer of a newer cable firmware (dialog 220): "Update Now" is IDOK, "Update Later"
// IDCANCEL; the cable code acts on the answer.
class CCommCableFirmwareUpdateAvailableDlg : public CDialog
{
public:
    explicit CCommCableFirmwareUpdateAvailableDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    CBitmap m_sign;
};
