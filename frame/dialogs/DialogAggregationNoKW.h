#pragma once

#include "platform/ui/framework/Dialog.h"

// A file to combine has no connected load: set one for the combined file (IDOK, set load),
// make the combined file without loads (IDOK, no load), leave the file out (IDOK, neither;
// also Enter) or end the combine (IDCANCEL).
class CDialogAggregationNoKW : public CDialog
{
public:
    explicit CDialogAggregationNoKW(const CString& fileName, CWnd* pParent = nullptr);

    BOOL GetSetLoad() const { return m_setLoad; }
    BOOL GetNoLoadForCombine() const { return m_noLoad; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSetLoad();
    afx_msg void OnNoLoad();
    DECLARE_MESSAGE_MAP()

private:
    CString m_fileName;
    BOOL m_setLoad = FALSE;
    BOOL m_noLoad = FALSE;
};
