#pragma once

#include "platform/core/String.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Dialog.h"

// The confirmation before a cable update (dialog 219): names the firmware file that goes into
// the cable. "Update" is IDOK, "Cancel" IDCANCEL.
class CFirmwareCommCableUpdateDlg : public CDialog
{
public:
    explicit CFirmwareCommCableUpdateDlg(const CString& path, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    CString m_strPath;
    CBitmap m_sign;
};
