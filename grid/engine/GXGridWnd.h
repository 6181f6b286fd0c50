#pragma once

#include "grid/engine/GXGridCore.h"
#include "platform/ui/framework/Wnd.h"

class CDataExchange;

// A grid in a plain child window, for dialogs and frames that are not views. Code makes one
// with Create, or a dialog template names the window class "CGXGridWnd" and that class's
// procedure makes the object on the window's first message and frees it with the window. Like
// the view host it adds no grid behaviour: the core answers its messages first.
class CGXGridWnd : public CWnd, public CGXGridCore
{
    DECLARE_DYNCREATE(CGXGridWnd)

public:
    CGXGridWnd();
    ~CGXGridWnd() override;

    // A child window of the library's class "GxWnd" with no title.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    using CWnd::Create;
    // Chooses the scroll-bar policy from the window's own bars (or the bars a registered grid
    // parent lends) and initialises the core. The owner calls it once the window exists.
    void Initialize();

    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnInitialUpdate();

    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The core's scroll-bar switch shows or hides the window's own bar.
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) override;

    // The window class "CGXGridWnd" (CS_GLOBALCLASS | CS_DBLCLKS) for that instance or for the
    // module's; nothing happens when it exists. Returns the class name; a refused
    // registration throws CResourceException.
    static LPCTSTR RegisterWndClass(HINSTANCE hInstance);
    static LPCTSTR RegisterWndClass();
    static BOOL UnregisterWndClass(HINSTANCE hInstance);
    static BOOL UnregisterWndClass();

    // While set, a sunken edge is drawn around the window on its parent.
    int m_bDisplayFrame = 0;

protected:
    // Objects the class procedure made delete themselves with their window.
    void PostNcDestroy() override;

    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnTabWndActivateMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabWndCanActivateMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabWndCanDeactivateMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLockPaintMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabWndNotifyMsg(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnCancelMode();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnSysColorChange();
    afx_msg LRESULT OnDestroyClipboardMsg(WPARAM wParam, LPARAM lParam);
    afx_msg void OnNcPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnFindReplaceMsg(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);

    DECLARE_MESSAGE_MAP()
};

// The procedure of the window class "CGXGridWnd": makes the grid object of a window created
// outside the framework (a dialog's custom control), hands the window to the framework's
// procedure and passes the message on.
LRESULT GXGridWndClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Takes a grid on a dialog through the dialog's data exchange: on saving, the grid must be
// able to store its current cell, else the exchange fails at the grid's control; on loading,
// the current cell is stored.
void GXDDX_GridWnd(CDataExchange* pDX, CGXGridCore* pGrid);
