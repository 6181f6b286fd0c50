#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/ui/framework/Dialog.h"

// A file to combine has data errors. Truncate at the error (IDOK, no flag), leave the file
// out (IDOK, exclude), look at the error list (IDOK, view errors; the combine asks again) or
// end the combine (IDCANCEL). Enter leaves the file out.
class CDialogAggregationBadFile : public CDialog
{
public:
    explicit CDialogAggregationBadFile(const CString& fileName, CWnd* pParent = nullptr);

    void SetTruncationTime(const COleDateTime& time) { m_truncationTime = time; }
    // A list that could not be written is not offered: its button is greyed.
    void SetCanViewErrors(BOOL canView) { m_canViewErrors = canView; }
    BOOL GetExcludeFile() const { return m_excludeFile; }
    BOOL GetViewErrors() const { return m_viewErrors; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnExcludeFile();
    afx_msg void OnViewErrors();
    DECLARE_MESSAGE_MAP()

private:
    CString m_fileName;
    BOOL m_excludeFile = FALSE;
    BOOL m_viewErrors = FALSE;
    BOOL m_canViewErrors = TRUE;
    COleDateTime m_truncationTime;
};
