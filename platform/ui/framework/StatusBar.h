#pragma once

#include "platform/core/String.h"
#include "platform/ui/framework/ControlBar.h"
#include "platform/ui/window/FrameworkIds.h"

#include <vector>

// Pane styles of a status bar.
constexpr UINT SBPS_NORMAL = 0x0000u;
constexpr UINT SBPS_NOBORDERS = 0x0100u;
constexpr UINT SBPS_POPOUT = 0x0200u;
constexpr UINT SBPS_OWNERDRAW = 0x1000u;
constexpr UINT SBPS_DISABLED = 0x04000000u;
constexpr UINT SBPS_STRETCH = 0x08000000u;

// The frame's status bar: a row of panes. A first pane with ID_SEPARATOR is the message pane:
// it stretches over the free width, and the window's text is its text, so the frame's
// WM_SETMESSAGESTRING (menu prompts, fly-by help, the idle text "Ready") lands there. The
// other panes are indicators sized to their string-table text and updated at idle time.
class CStatusBar : public CControlBar
{
    DECLARE_DYNAMIC(CStatusBar)

public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT nID = AFX_IDW_STATUS_BAR);
    // FALSE when an indicator's string is missing.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const;
    BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DoPaint(CDC* pDC) override;

private:
    struct Pane
    {
        UINT nID;
        UINT nStyle;
        int cxText;
        CString strText;
    };
    int TextWidth(const CString& text) const;
    int TextHeight() const;

    std::vector<Pane> m_panes;

    friend class CStatusCmdUI;

    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
    using CWnd::CreateEx;
};
