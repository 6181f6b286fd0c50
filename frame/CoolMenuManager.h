#pragma once

#include "widgets/SubclassWnd.h"
#include "platform/core/MapWordToPtr.h"
#include "platform/core/PtrList.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/ImageList.h"
#include "platform/ui/gdi/Rect.h"
#include "platform/ui/gdi/Size.h"
#include "platform/ui/window/Accelerator.h"

#include <set>
#include <vector>

class CDC;
class CFrameWnd;
class CMenu;

// The record every converted menu item carries as its data. Data without the tag, or that this
// process's manager did not make, belongs to someone else and is left alone.
struct CMenuItemData
{
    static constexpr DWORD kTag = 0x3064696D;    // the bytes "mid0" in memory order
    DWORD tag = kTag;
    CString text;
    UINT fType = 0;          // the item's type flags; MFT_SEPARATOR is the one read
    int iButton = -1;        // image index, -1 when the command has no toolbar image
};

// Gives the frame's menus the toolbar's look: items whose command has a toolbar button are
// drawn with its image, checked items in a sunken box, disabled images embossed, and the key
// names of each command's accelerators follow its text. Popups are switched to owner-drawn
// items as they open and back to text items when the menu closes.
class CCoolMenuManager : public CSubclassWnd
{
    DECLARE_DYNAMIC(CCoolMenuManager)

public:
    CCoolMenuManager();
    ~CCoolMenuManager() override;

    void Install(CFrameWnd* pFrame);
    // Adds the images of a toolbar resource and maps its commands. A toolbar whose image size
    // differs from the first one's is refused and adds nothing.
    BOOL LoadToolbar(UINT nIDToolbar);
    virtual void Destroy();
    // Reloads every toolbar, for new system colours or settings.
    virtual void Refresh();
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    int GetButtonIndex(WORD nID);
    const ACCEL* GetAccel(UINT nID);

    BOOL m_bShowButtons = TRUE;
    BOOL m_bAutoAccel = TRUE;
    // Disabled images are always embossed: the system's disabled-state drawing is not used.
    BOOL m_bUseDrawState = FALSE;
    BOOL m_bDrawDisabledButtonsInColor = FALSE;

protected:
    virtual void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);
    virtual BOOL OnMeasureItem(LPMEASUREITEMSTRUCT lpms);
    virtual BOOL OnDrawItem(LPDRAWITEMSTRUCT lpds);
    virtual LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    virtual void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);

    void ConvertMenu(CMenu* pMenu, UINT nIndex, BOOL bSysMenu, BOOL bShowButtons);
    BOOL AppendAccelName(CString& text, UINT nID);
    void LoadAccel(HACCEL hAccel);
    void DestroyAccel();
    CFont* GetMenuFont();
    void DrawMenuText(CDC& dc, CRect rc, CString text, COLORREF color);
    BOOL Draw3DCheckmark(CDC& dc, const CRect& rc, BOOL bSelected, HBITMAP hbmCheck);
    void DrawEmbossed(CDC& dc, int iImage, CPoint pt);

    CMenuItemData* OurData(ULONG_PTR data) const;

    CFrameWnd* m_pFrame = nullptr;
    std::vector<UINT> m_arToolbarID;
    CImageList m_ilButtons;
    CMapWordToPtr m_mapIDtoImage{10};
    CMapWordToPtr m_mapIDtoAccel{10};
    std::vector<ACCEL> m_accel;    // the frame's table; each cmd is the distance back
    CPtrList m_menuList{10};
    CSize m_szBitmap{0, 0};
    CSize m_szButton{0, 0};
    CFont m_fontMenu;
    std::set<const CMenuItemData*> m_records;    // the records this manager made and owns
};
