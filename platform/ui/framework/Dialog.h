#pragma once

#include "platform/ui/window/WinDialog.h"
#include "platform/ui/framework/Wnd.h"

struct CDialogTemplate;

// A dialog built from a template: modal (DoModal runs a nested loop with the owner disabled
// until EndDialog) or modeless (Create). OnInitDialog fills the controls through
// DoDataExchange; OnOK takes them back and closes only when they are valid; OnCancel (Esc, the
// close box, a Cancel button) closes unless a class keeps the dialog open by overriding it.
// The dialog keys go through IsDialogMessage in PreTranslateMessage.
class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog();
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless.
    virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(const CDialogTemplate* lpDialogTemplate,
                                CWnd* pParentWnd = nullptr);
    // Modal: the result given to EndDialog, or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    BOOL InitModalIndirect(const CDialogTemplate* lpDialogTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    UINT m_nIDHelp = 0;
    LPCSTR m_lpszTemplateName = nullptr;
    const CDialogTemplate* m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg void OnOKCommand();
    afx_msg void OnCancelCommand();

    DECLARE_MESSAGE_MAP()

private:
    // A dialog is made from its template, never as a plain window of a class.
    using CWnd::Create;
    const CDialogTemplate* FindTemplate() const;
    BOOL CreateFromTemplate(const CDialogTemplate& dlgTemplate, CWnd* pParentWnd, BOOL bModal);

    bool m_bModal = false;
    bool m_bEndModal = false;
    INT_PTR m_nModalResult = -1;
};
