#pragma once

#include "platform/ui/framework/Dialog.h"

// Asked by the combine when a file it reads is open in another document with unsaved changes
// and a different connected load: use the open copy (IDOK, flag set), the file on disk (IDOK,
// flag clear) or end the combine (IDCANCEL).
class CDialogAskUseOpenFile : public CDialog
{
public:
    CDialogAskUseOpenFile(const CString& fileName, float loadOnDisk, float loadOpen,
                          CWnd* pParent = nullptr);

    BOOL GetUseOpenFile() const { return m_useOpenFile; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDontUseOpenFile();
    DECLARE_MESSAGE_MAP()

private:
    CString m_fileName;
    float m_loadOnDisk;
    float m_loadOpen;
    BOOL m_useOpenFile = FALSE;
};
