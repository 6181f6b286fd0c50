#pragma once

#include "platform/ui/framework/ControlBar.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/ImageList.h"

#include <span>
#include <vector>

// Button styles and states of a toolbar: the kind in the low word, the state in the high word.
constexpr UINT TBBS_BUTTON = 0x00000000u;
constexpr UINT TBBS_SEPARATOR = 0x00000001u;
constexpr UINT TBBS_CHECKBOX = 0x00000002u;
constexpr UINT TBBS_GROUP = 0x00000004u;
constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
constexpr UINT TBBS_CHECKED = 0x00010000u;
constexpr UINT TBBS_PRESSED = 0x00020000u;
constexpr UINT TBBS_DISABLED = 0x00040000u;
constexpr UINT TBBS_HIDDEN = 0x00080000u;
constexpr UINT TBBS_INDETERMINATE = 0x00100000u;
constexpr UINT TBBS_WRAPPED = 0x00200000u;

constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100u;
constexpr DWORD TBSTYLE_FLAT = 0x0800u;
constexpr DWORD TBSTYLE_LIST = 0x1000u;
constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000u;

// A toolbar resource: the size of one image and the command of each button (0: a separator).
// The images are the bitmap resource of the same id, one image per non-separator button, in
// order; light grey (192, 192, 192) in them is transparent.
struct ToolBarResource
{
    UINT nID;
    WORD wWidth;
    WORD wHeight;
    std::span<const WORD> items;
};

// The program's toolbars, registered once at start-up like the string table.
void AfxRegisterToolBarResources(std::span<const ToolBarResource> toolbars);
// The toolbar resource of that name (an id made with MAKEINTRESOURCE), or nullptr.
const ToolBarResource* AfxFindToolBarResource(LPCSTR lpszResourceName);

// A row of command buttons drawn from an image list. A click sends WM_COMMAND with the
// button's command to the owner frame; at idle time each button takes its enabled and checked
// state from the command's ON_UPDATE_COMMAND_UI handler (a command nobody handles is shown
// disabled). With CBRS_FLYBY the status bar shows the prompt of the button under the mouse.
class CToolBar : public CControlBar
{
    DECLARE_DYNAMIC(CToolBar)

public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);

    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void SetHeight(int cyHeight);
    BOOL LoadToolBar(LPCSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource);
    BOOL LoadBitmap(LPCSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource);
    // lpIDArray nullptr: nIDCount empty buttons to be set by SetButtonInfo.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    // The button under a client point, or -1 (separators included: their index).
    int HitTest(CPoint point) const;
    CImageList* GetImageList() { return &m_images; }
    CSize GetButtonSize() const { return m_sizeButton; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    static constexpr int kSeparatorWidth = 8;

protected:
    void DoPaint(CDC* pDC) override;
    void DrawButton(CDC* pDC, int nIndex, const CRect& rect);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnCancelMode();

    DECLARE_MESSAGE_MAP()

private:
    struct Button
    {
        UINT nID;
        UINT nStyle;
        int iImage;
    };
    void SetFlyBy(int nIndex);

    std::vector<Button> m_buttons;
    CImageList m_images;
    CSize m_sizeButton{23, 22};
    CSize m_sizeImage{16, 15};
    int m_cyHeight = 0;         // 0: from the button size
    int m_iButtonCapture = -1;  // the button the mouse went down on
    int m_iFlyBy = -1;          // the button whose prompt the status bar shows
    bool m_bTracking = false;

    friend class CToolCmdUI;

    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
    using CWnd::CreateEx;
};
