#pragma once

#include "platform/ui/framework/FrameWnd.h"

class CMDIChildWnd;

// The main frame of a multiple-document program: an MDI client window fills the space the
// bars leave, holds the child frames and keeps the active one. Commands go to the active child
// first (its view, document, template, the child frame, the application), then to this frame.
class CMDIFrameWnd : public CFrameWnd
{
    DECLARE_DYNAMIC(CMDIFrameWnd)

public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    void MDIActivate(CWnd* pWndActivate);
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDINext();
    void MDICascade();
    void MDITile();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDIDestroy(CWnd* pWnd);
    // Without a window popup, the frame menu's Window popup gets the list of children.
    HMENU MDISetMenu(HMENU hMenuFrame, HMENU hMenuWindow);
    HMENU GetWindowMenuPopup(HMENU hMenuBar);

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = 0x00CF0000u | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    CFrameWnd* GetActiveFrame() override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    HACCEL GetDefaultAccelerator() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    HWND m_hWndMDIClient = nullptr;

protected:
    afx_msg BOOL OnMDIWindowCmd(UINT nID);
    // Window > New Window: one more frame on the active child's document.
    afx_msg void OnWindowNew();
    afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    afx_msg void OnClose();

    DECLARE_MESSAGE_MAP()
};
