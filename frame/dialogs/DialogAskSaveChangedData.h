#pragma once

#include "platform/ui/framework/Dialog.h"

// Asked when a document with edited records closes: Save As (IDOK with the flag set), No
// (IDOK, flag clear) or Cancel (IDCANCEL, the document stays open).
class CDialogAskSaveChangedData : public CDialog
{
public:
    explicit CDialogAskSaveChangedData(CWnd* pParent = nullptr);

    BOOL GetSaveAs() const { return m_saveAs; }

protected:
    afx_msg void OnSaveAs();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_saveAs = FALSE;
};
