#pragma once

#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/gdi/Size.h"
#include "platform/ui/framework/Wnd.h"

class CFrameWnd;

// Control-bar styles: where the bar sits, which edges get a border, and its behaviour. They
// travel in the low word of the style given to Create and are kept apart in m_dwStyle.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000u;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000u;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000u;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000u;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000u;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100u;
constexpr DWORD CBRS_BORDER_TOP = 0x0200u;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400u;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800u;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00u;
constexpr DWORD CBRS_TOOLTIPS = 0x0010u;
constexpr DWORD CBRS_FLYBY = 0x0020u;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040u;
constexpr DWORD CBRS_BORDER_3D = 0x0080u;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008u;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004u;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002u;
constexpr DWORD CBRS_FLOATING = 0x0001u;
constexpr DWORD CBRS_GRIPPER = 0x00400000u;
constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_ALL = 0x0040FFFFu;
constexpr DWORD CBRS_NOALIGN = 0x00000000u;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

// The dock sites of a frame, as DockControlBar names them.
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F

// A bar along one edge of a frame's client area (toolbar, status bar, dialog bar). The frame's
// layout (RecalcLayout) sends every bar WM_SIZEPARENT; a visible bar takes its strip from the
// rectangle still free, along the edge its CBRS_ALIGN_ style names. At idle time a visible bar
// updates its items through CCmdUI against its frame's command routing.
class CControlBar : public CWnd
{
    DECLARE_DYNAMIC(CControlBar)

public:
    CControlBar();
    ~CControlBar() override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle);
    void EnableDocking(DWORD dwDockStyle);
    BOOL IsVisible() const;
    BOOL IsFloating() const { return FALSE; }
    CFrameWnd* GetDockingFrame() const;
    int GetCount() const { return m_nCount; }

    // The bar's size along its edge: bStretch makes it fill the edge; bHorz says the bar lies
    // along the top or bottom.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
    // Updates the bar's items through CCmdUI against pTarget's routing.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

    // The border strips inside the bar (the CBRS_BORDER_ edges add to them).
    void CalcInsideRect(CRect& rect, BOOL bHorz) const;
    virtual void DrawBorders(CDC* pDC, CRect& rect);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;

    BOOL m_bAutoDelete = FALSE;
    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;
    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 2;
    int m_cyTopBorder = 2;
    int m_cyBottomBorder = 2;
    int m_nCount = 0;

protected:
    // Creates the bar's window as a child of pParentWnd; the CBRS_ bits of dwStyle become the
    // bar style, and the bar joins the parent frame's list of bars.
    BOOL CreateBar(LPCSTR lpszClassName, DWORD dwStyle, CWnd* pParentWnd, UINT nID,
                   LPCSTR lpszWindowName = nullptr);

    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    // Paints the bar's contents inside its borders (the bar kinds override it).
    virtual void DoPaint(CDC* pDC);

    DECLARE_MESSAGE_MAP()
};

// Sends WM_SETMESSAGESTRING with a command's prompt (0: the idle text) to a bar's frame, as
// fly-by help does when the mouse moves over a button.
void AfxSetFlyByText(CControlBar* pBar, UINT nID);
