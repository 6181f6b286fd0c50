#pragma once

#include "platform/core/String.h"
#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/ScrollBar.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUserConstants.h"

#include <memory>

class CDataExchange;
class CGXEditLabelPopup;
class CGXTabBeam;
class CGXTabInfo;
struct CCreateContext;

// What the tab window tells a sheet it attached: wParam is the sheet's tab index.
constexpr UINT kGXTabAttached = 0x078F;

// A workbook-style window: several sheet windows (usually grid views), one shown at a time,
// a tab beam along the bottom with one tab per sheet, a horizontal scroll bar right of the
// beam, a vertical one along the right edge, and a splitter box between beam and horizontal
// bar. The sheets use its scroll bars as their own; it keeps each hidden sheet's scroll state
// in the sheet's tab. A double click on the current tab renames the sheet in place. It owns
// its beam; the sheets are its children.
class CGXTabWnd : public CWnd
{
    DECLARE_DYNCREATE(CGXTabWnd)

public:
    // Child ids.
    static constexpr UINT kHorzBarId = AFX_IDW_HSCROLL_FIRST;
    static constexpr UINT kVertBarId = AFX_IDW_VSCROLL_FIRST;
    static constexpr UINT kSizeBoxId = 0xEA20;
    static constexpr UINT kBeamId = 0xEA01;
    static constexpr UINT kFirstSheetId = 0xE900;

    // The beam is made from this class (the tab beam's when NULL).
    explicit CGXTabWnd(CRuntimeClass* pBeamClass = nullptr);
    ~CGXTabWnd() override;
    CGXTabWnd(const CGXTabWnd&) = delete;
    CGXTabWnd& operator=(const CGXTabWnd&) = delete;

    // The window (unless it has one), its scroll bars, size box and beam. WS_HSCROLL and
    // WS_VSCROLL of the style say which bars it shows. Any failure destroys the window: FALSE.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                UINT nID = 0xE900);
    // Create, sized to the parent's client area, with a first sheet that becomes active.
    // Throws the not-supported error while the grid window class is not registered.
    BOOL CreateWithFirstSheet(CWnd* pParentWnd, CRuntimeClass* pSheetClass, LPCTSTR pszLabel,
                              CCreateContext* pContext = nullptr,
                              DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                              UINT nID = 0xE900);
    // A new sheet of the class behind a new last tab; id 0 takes the next one. NULL when it
    // cannot be made.
    CWnd* CreateSheet(CRuntimeClass* pSheetClass, LPCTSTR pszLabel,
                      CCreateContext* pContext = nullptr, UINT nID = 0);

    virtual void AttachWnd(CWnd* pWnd, LPCTSTR pszLabel);
    virtual void RecalcLayout(BOOL bPartial = FALSE);

    void ActivateSheet(CWnd* pWnd);
    void ActivateSheetByIndex(int nTab);
    void DeleteSheet(CWnd* pWnd);
    void DeleteSheetByIndex(int nTab);
    void SetTabName(int nTab, LPCTSTR pszName, BOOL bNotify = FALSE);
    void SetTabNameOfWindow(CWnd* pWnd, LPCTSTR pszName, BOOL bNotify = FALSE);
    CString GetTabName(int nTab);
    CString GetTabNameOfWindow(CWnd* pWnd);
    // nWhich: 0 horizontal, 1 vertical, 3 both.
    void ShowScrollBars(int nWhich, BOOL bShow);
    CGXTabBeam& GetBeam() { return *m_pBeam; }
    CWnd* GetActiveSheet() const { return m_pActivePane; }

    // Where the beam ends and the splitter box begins.
    int GetSplitterPos() const { return m_nSplitterPos; }
    CGXEditLabelPopup* GetRenameEdit() const { return m_pEdit.get(); }

    // The window class "CGXTabWnd": its procedure makes a tab window for a window on its
    // first message; such a tab window deletes itself after its window is destroyed.
    static LPCTSTR RegisterWndClass(HINSTANCE hInstance);
    static BOOL UnregisterWndClass(HINSTANCE hInstance);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnSysColorChange();
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
    afx_msg LRESULT OnTabActivate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabRename(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabCanChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAcceptRename(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCancelRename(WPARAM wParam, LPARAM lParam);

    void ReadMetrics();
    void SaveScrollState(CGXTabInfo& tab);
    void RestoreScrollState(const CGXTabInfo& tab);
    CRect SplitterBoxRect() const;
    void MoveSplitter(int x);
    // The edit, its window gone; kept until the next rename, as it may still be in its own
    // key handler when closed.
    void CloseRenameEdit();
    BOOL ParentFrameHasSizeBox() const;

    std::unique_ptr<CGXTabBeam> m_pBeam;
    CRuntimeClass* m_pBeamClass = nullptr;
    CWnd* m_pActivePane = nullptr;
    CRuntimeClass* m_pFirstSheetClass = nullptr;
    UINT m_nNextId = kFirstSheetId;
    BOOL m_bHasHScroll = TRUE;
    BOOL m_bHasVScroll = TRUE;
    int m_nSplitterPos = 0;          // 0 while unset
    int m_nSplitterPos100 = 0;       // the split times 100, kept to scale it on resizing
    int m_nLastWidth = 0;
    int m_nSplitterBoxWidth = 6;
    int m_cxVScroll = 0;
    int m_cyHScroll = 0;
    int m_cyStrip = 0;               // the bottom strip: horizontal bar height + 2
    BOOL m_bTracking = FALSE;
    HCURSOR m_hcurSplit = nullptr;
    std::unique_ptr<CGXEditLabelPopup> m_pEdit;
    std::unique_ptr<CGXEditLabelPopup> m_pClosedEdit;
    CBrush m_brFace;
    BOOL m_bDraw3dBorder = FALSE;
    BOOL m_bCreated = FALSE;

    CScrollBar m_wndHScroll;
    CScrollBar m_wndVScroll;
    CScrollBar m_wndSizeBox;

    DECLARE_MESSAGE_MAP()

private:
    using CWnd::Create;
};

// Data exchange of a dialog holding a tab window: saving fails (the focus stays) while the
// active sheet refuses to be left.
void GXValidateTabWnd(CDataExchange* pDX, CGXTabWnd* pTabWnd);
