#pragma once

#include "platform/core/Types.h"
#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/Pen.h"
#include "platform/ui/framework/Wnd.h"

#include <memory>
#include <vector>

class CDC;
class CGXTabInfo;

// What the beam tells its notify window (the tab window unless another was set).
constexpr UINT kGXTabActivate = 0x0785;      // posted: activate tab wParam
constexpr UINT kGXTabRename = 0x0786;        // posted: rename tab wParam
constexpr UINT kGXTabCanChange = 0x0787;     // sent: may tab wParam become current? nonzero: no
constexpr UINT kGXTabCancelRename = 0x079A;  // sent to the parent before every scroll

// The strip of sheet tabs along the bottom of a tab window: scroll buttons at its left end,
// then the tabs as overlapping trapezoids, the current one in front in the window colour with
// a bold label. It measures, draws, scrolls and hit-tests the tabs, marks several with Ctrl and
// Shift, and reports activation and rename requests to its notify window. It owns its tabs;
// the tab window owns the beam.
class CGXTabBeam : public CWnd
{
    DECLARE_DYNCREATE(CGXTabBeam)

public:
    // Scroll buttons and how ScrollTabs scrolls: to the first tab, one back, one on, the last.
    static constexpr int kFirst = 0;
    static constexpr int kPrevious = 1;
    static constexpr int kNext = 2;
    static constexpr int kLast = 3;

    static constexpr COLORREF kDisabledArrow = RGB(0x60, 0x60, 0x60);

    CGXTabBeam();
    ~CGXTabBeam() override;
    CGXTabBeam(const CGXTabBeam&) = delete;
    CGXTabBeam& operator=(const CGXTabBeam&) = delete;

    // The child window, its fonts, its height (the beam height) and its colours.
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    virtual void DrawTab(CDC* pDC, int nTab, BOOL bHot);
    virtual void DrawScrollButton(CDC* pDC, int nButton, BOOL bPressed);
    virtual int GetTabOffset(int nTab);
    virtual int TabFromX(int x);
    virtual int GetLastVisibleTab();
    // Runs its own message loop until nEndMsg arrives, repeating the held button's scroll.
    virtual void TrackScrollButton(UINT nEndMsg);
    virtual void SelectTabAt(int x, int y);
    // The enabled scroll button at the point (only nExpected when it is not -1), scrolled by
    // when bScroll; -1 for none.
    virtual int ScrollButtonFromPoint(int x, int y, int nExpected, BOOL bScroll);
    virtual void ScrollTabs(int nHow);
    // Inserts before the current tab with bInsert (and a current tab), else appends; a
    // negative width is measured. The new tab's index.
    virtual int InsertTab(BOOL bInsert, LPCTSTR pszLabel, CWnd* pWnd, BOOL bDeleteWnd,
                          int nWidth, LPARAM lUserValue);
    virtual void DeleteTab(int nTab);
    virtual void UpdateTabWidth(int nTab);
    virtual int FindTab(const CWnd* pWnd);

    void SetTabBkColor(int nTab, COLORREF color);
    void SetTabSelColor(int nTab, COLORREF color);
    void SetButtons(BOOL bShow, int nCount);
    void SetNotifyWindow(CWnd* pWnd) { m_pNotifyWnd = pWnd; }
    int GetCurrentTab() const { return m_nCurrent; }
    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }

    // For the tab window.
    CGXTabInfo& GetTab(int nTab) const;
    void SetCurrentTab(int nTab);
    // Scrolls the tab row so the tab shows whole (repainting on a change).
    void MakeTabVisible(int nTab);
    int GetFirstVisibleTab() const { return m_nFirstTab; }
    void SetFirstVisibleTab(int nTab);
    // The x from which a splitter drag repaints (-1 none, -2 the buttons too).
    void SetRepaintFrom(int x) { m_nRepaintFrom = x; }
    int GetButtonAreaWidth() const { return m_nButtonArea; }
    int GetBeamHeight() const { return m_nBeamHeight; }
    int GetMargin() const { return m_nMargin; }
    CFont* GetNormalFont() { return &m_fontNormal; }
    CFont* GetBoldFont() { return &m_fontBold; }

    // The window class "CGXTabBeam": its procedure makes a beam for a window on its first
    // message. Registration does nothing when the class exists and throws the resource error
    // when it fails.
    static LPCTSTR RegisterWndClass(HINSTANCE hInstance);
    static BOOL UnregisterWndClass(HINSTANCE hInstance);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnSysColorChange();
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);

    // The fonts of the beam height, and the colours with their brushes and pen.
    void CreateFonts();
    void LoadColors();
    // Whether visual styles draw the beam.
    static BOOL Themed();
    // Where the tabs start: right of the buttons when they are shown.
    int TabAreaLeft() const;
    // The largest first tab that still fills the tab area to the end.
    int GetMaxFirstTab();
    BOOL IsButtonDisabled(int nButton);
    CRect ButtonRect(int nButton) const;
    void DrawButtons(CDC* pDC);
    void RedrawButtons();
    void PaintBeam(CDC* pDC, const CRect& rcPaint);
    // Clears every hot look; TRUE when one was on.
    BOOL ClearHot();

    CFont m_fontNormal;
    CFont m_fontBold;
    std::vector<std::unique_ptr<CGXTabInfo>> m_tabs;
    int m_nCurrent = -1;
    int m_nFirstTab = 0;
    int m_nMargin = 7;
    int m_nBeamHeight = 17;
    int m_nButtonWidth = 17;
    int m_nButtons = 2;
    BOOL m_bButtons = TRUE;
    int m_nButtonArea = 34;

    COLORREF m_clrTextCurrent = 0;
    COLORREF m_clrText = 0;
    COLORREF m_clrFace = 0;
    COLORREF m_clrWindow = 0;
    COLORREF m_clrBackground = 0;
    CBrush m_brWindow;
    CBrush m_brFace;
    CBrush m_brBlack;
    CPen m_penShadow;

    int m_nPressedButton = -1;
    BOOL m_bTracking = FALSE;
    BOOL m_bPressedLook = FALSE;
    int m_nRepaintFrom = -1;
    CWnd* m_pNotifyWnd = nullptr;
    HCURSOR m_hcurArrow = nullptr;
    BOOL m_abHotButton[4] = {};
    BOOL m_bTrackingLeave = FALSE;

    DECLARE_MESSAGE_MAP()

private:
    CWnd* NotifyWnd() const;
};
