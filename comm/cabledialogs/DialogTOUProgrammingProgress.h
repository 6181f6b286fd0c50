#pragma once

#include "platform/core/String.h"
#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/ProgressCtrl.h"

#include <atomic>

// The logger programming's progress window (dialog 192), created modeless: a percentage bar
// moved by UM_PROGRESS_STEP, two lines of text and a caption from the string table. Its
// Cancel (Esc, the close box) does not close it: it raises the cancel-requested flag, which
// the programming thread polls. The owner closes it with DestroyWindow.
class CDialogTOUProgrammingProgress : public CDialog
{
public:
    CDialogTOUProgrammingProgress(UINT nIDCaption, const CString& line1, const CString& line2,
                                  CWnd* pParent = nullptr);

    // Once, on the user-interface thread.
    BOOL Create(CWnd* pParentWnd = nullptr);
    // Caption string 1324, for a repeated attempt.
    void SetRetryCaption();
    // Safe from any thread.
    BOOL IsCancelRequested() const { return m_nCancelRequested.load() != 0 ? TRUE : FALSE; }

    // Asks the window to destroy itself from any thread; the object deletes itself once its
    // window is gone. FALSE when there was no window to ask (the caller keeps the object).
    BOOL DestroyLater();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg LRESULT OnProgressStep(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyLater(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CProgressCtrl m_progress;
    CString m_strLine1;
    CString m_strLine2;
    CString m_strCaption;
    std::atomic<int> m_nCancelRequested{0};
    bool m_bDeleteWhenDestroyed = false;
    HWND m_hWndCreated = nullptr;   // set once by Create, read by DestroyLater on any thread
};
