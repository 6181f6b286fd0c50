#pragma once

#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/ProgressCtrl.h"

// The modeless progress window of long loops (CSV import and export, table saving): a
// percentage bar, a line of text and a Cancel button that only raises a flag. The loop owns
// it on its stack, creates it from its template, posts UM_PROGRESS_STEP with each new
// percentage, pumps messages now and then and stops once IsCancelled says so.
class CDialogProgress : public CDialog
{
public:
    // The caption from the string table, the text shown above the bar.
    CDialogProgress(UINT nIDCaption, const CString& text, CWnd* pParent = nullptr);

    int IsCancelled() const { return m_nCancelled; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Deliberate: the window stays; the loop notices the flag and ends it.
    void OnCancel() override;
    LRESULT OnProgressStep(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CProgressCtrl m_progress;
    CString m_strText;
    CString m_strCaption;
    int m_nCancelled = 0;
};
