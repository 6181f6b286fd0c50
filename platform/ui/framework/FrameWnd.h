#pragma once

#include "platform/core/PtrList.h"
#include "platform/core/String.h"
#include "platform/ui/framework/DragDrop.h"
#include "platform/ui/framework/Wnd.h"

class CControlBar;
class CDocument;
class CView;
struct CCreateContext;

// Frame styles in the low word of the window style.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000u;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000u;
constexpr DWORD FWS_SNAPTOBARS = 0x00002000u;

// What WM_SIZEPARENT gives each control bar: the rectangle still free, which the bar takes its
// part from.
struct AFX_SIZEPARENTPARAMS
{
    HDWP hDWP;
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;
};

// The frame of the framework: hosts the views of a document (or a splitter of them), the
// control bars and the menu bar, keeps the active view, translates accelerators and routes
// commands to the active view first, then itself, then the application.
class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const RECT rectDefault;

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName,
                DWORD dwStyle = 0x00CF0000u | FWS_ADDTOTITLE, const RECT& rect = rectDefault,
                CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr, DWORD dwExStyle = 0,
                CCreateContext* pContext = nullptr);
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = 0x00CF0000u | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = 0xE900);

    // Non-virtual, as in the framework: an MDI main frame has no active view of its own.
    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame();
    virtual void ActivateFrame(int nCmdShow = -1);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCSTR lpszDocName);
    virtual HACCEL GetDefaultAccelerator();
    virtual BOOL IsFrameWnd() const { return TRUE; }

    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }
    virtual void SetMessageText(LPCSTR lpszText);
    void SetMessageText(UINT nID);
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    CWnd* GetMessageBar();

    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;

    // Control bars. Docking is fixed: a docked bar stays a child of the frame along the edge
    // its alignment names, and the frame's layout gives it its strip.
    void EnableDocking(DWORD dwDockStyle);
    // nDockBarID: AFX_IDW_DOCKBAR_TOP/BOTTOM/LEFT/RIGHT, or 0 for the first edge (top, bottom,
    // left, right) that both the bar and the frame allow.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    DWORD m_dwDockStyle = 0;

    // Idle work: title and bars (WM_IDLEUPDATECMDUI).
    void DelayUpdateFrameTitle() { m_nIdleFlags |= idleTitle; }
    void DelayRecalcLayout(BOOL bNotify = TRUE);
    void OnIdleUpdateCmdUI();

    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    int m_nWindow = 0;            // the ":n" of this frame among its document's frames; 0: none
    UINT m_nIDHelp = 0;
    BOOL m_bAutoMenuEnable = TRUE;
    CPtrList m_listControlBars;
    CRect m_rectBorder;

    enum IdleFlags
    {
        idleMenu = 1,
        idleTitle = 2,
        idleNotify = 4,
        idleLayout = 8,
    };
    UINT m_nIdleFlags = 0;

protected:
    CView* m_pViewActive = nullptr;
    CString m_strTitle;
    UINT m_nIDTracking = 0;
    UINT m_nIDLastMessage = 0;
    BOOL m_bInRecalcLayout = FALSE;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnSysColorChange();
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg BOOL OnBarCheck(UINT nID);

    DECLARE_MESSAGE_MAP()

    friend class CView;
    friend class CWnd;

private:
    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
};

// Lays out the children of pParent: each control bar with an id in [nIDFirst, nIDLast] takes
// its edge of the client area (WM_SIZEPARENT), then the child nIDLeftOver fills the rest.
void AfxRepositionBars(CWnd* pParent, UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver,
                       UINT nFlag = 0, LPRECT lpRectParam = nullptr,
                       LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);
constexpr UINT reposDefault = 0;
constexpr UINT reposQuery = 1;
constexpr UINT reposExtra = 2;


