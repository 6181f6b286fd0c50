#pragma once

#include "platform/ui/framework/Dialog.h"

// After a failed logger update (dialog 223): "Retry" is IDOK, "Cancel" IDCANCEL.
class CFirmwareTOURetryDlg : public CDialog
{
public:
    explicit CFirmwareTOURetryDlg(CWnd* pParent = nullptr);
};
