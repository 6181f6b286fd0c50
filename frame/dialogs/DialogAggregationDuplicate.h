#pragma once

#include "platform/ui/framework/Dialog.h"

// A file of that name is already in the combined file: include it again (IDOK, include; also
// Enter), skip it (IDOK, include clear) or end the combine (IDCANCEL).
class CDialogAggregationDuplicate : public CDialog
{
public:
    explicit CDialogAggregationDuplicate(const CString& fileName, CWnd* pParent = nullptr);

    BOOL GetInclude() const { return m_include; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSkip();
    DECLARE_MESSAGE_MAP()

private:
    CString m_fileName;
    BOOL m_include = FALSE;
};
