/*
 * Turns the items of a popup menu into owner-drawn ones as it opens, paints them with toolbar
 * images and makes them text again when the menu closes. LoadToolbar fills one image list and a
 * map from command to image index. WindowProc then takes the frame's messages: WM_INITMENUPOPUP
 * leads to ConvertMenu, which attaches a record to the items it converts, and measuring, drawing
 * and mnemonics read that record back through OurData. WM_MENUSELECT, or the destructor, empties
 * the list of converted popups. Toolbars should be loaded before a popup opens, because an item's
 * image index is looked up once, when its record is made.
 */
#include "frame/CoolMenuManager.h"

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/ToolBar.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/win32/SysColors.h"

#include <algorithm>
#include <cctype>
#include <cstring>

IMPLEMENT_DYNAMIC(CCoolMenuManager, CSubclassWnd)

namespace {

constexpr int kGap = 1;           // between the button box and the text
constexpr int kTextMargin = 2;
constexpr int kButtonMargin = 2;  // on each side of the image
constexpr int kMaxText = 256;
constexpr UINT kTextFormat = DT_SINGLELINE | DT_LEFT | DT_VCENTER;

void FillRectWithColor(CDC& dc, const CRect& rc, COLORREF color)
{
    dc.FillSolidRect(&rc, color);
}

} // namespace

CCoolMenuManager::CCoolMenuManager() = default;

CCoolMenuManager::~CCoolMenuManager()
{
    // Menus still converted give back their records.
    while (!m_menuList.IsEmpty()) {
        // A popup may have been destroyed since it was listed, so the handle is tested before its
        // items are touched.
        const auto hMenu = static_cast<HMENU>(m_menuList.RemoveHead());
        if (::IsMenu(hMenu))
            ConvertMenu(CMenu::FromHandle(hMenu), 0, FALSE, FALSE);
    }
    Destroy();
    // ConvertMenu takes each record it deletes out of the set, so what is left here belongs to
    // items that were never converted back, such as those of a destroyed popup.
    for (const CMenuItemData* pmd : m_records)
        delete pmd;
}

void CCoolMenuManager::Install(CFrameWnd* pFrame)
{
    m_pFrame = pFrame;
    HookWindow(pFrame);
}

// Drops what was built from toolbars, font and accelerators, but not the menu list or the records:
// popups that are still converted need those to become text again. With no image list left, the
// next LoadToolbar is free to set a new image size.
void CCoolMenuManager::Destroy()
{
    m_ilButtons.DeleteImageList();
    m_mapIDtoImage.RemoveAll();
    m_szBitmap = CSize(0, 0);
    m_szButton = CSize(0, 0);
    m_arToolbarID.clear();
    m_fontMenu.DeleteObject();
    DestroyAccel();
}

// The map holds pointers into m_accel, so the two are emptied together.
void CCoolMenuManager::DestroyAccel()
{
    m_mapIDtoAccel.RemoveAll();
    m_accel.clear();
}

void CCoolMenuManager::Refresh()
{
    // A copy is needed because Destroy clears the member and LoadToolbar fills it again. A toolbar
    // that fails to load this time is no longer in the list for the next refresh.
    const std::vector<UINT> toolbars = m_arToolbarID;
    Destroy();
    for (UINT nID : toolbars)
        LoadToolbar(nID);
}

BOOL CCoolMenuManager::LoadToolbar(UINT nIDToolbar)
{
    // The bitmap's button greys take the current system colours.
    CBitmap bitmap;
    if (!bitmap.LoadMappedBitmap(nIDToolbar))
        return FALSE;
    const ToolBarResource* toolbar = AfxFindToolBarResource(MAKEINTRESOURCE(nIDToolbar));
    if (toolbar == nullptr)
        return FALSE;
    const CSize size(toolbar->wWidth, toolbar->wHeight);
    // The first toolbar sets the image size for all later ones. Images of 16 by 15 give a button
    // box of 20 by 19, two pixels more on each side.
    if (m_ilButtons.GetSafeHandle() == nullptr) {
        m_szBitmap = size;
        m_szButton = CSize(size.cx + 2 * kButtonMargin, size.cy + 2 * kButtonMargin);
        if (!m_ilButtons.Create(size.cx, size.cy, ILC_MASK | ILC_COLOR24, 0, 10))
            return FALSE;
    } else if (size != m_szBitmap) {
        return FALSE;
    }
    // The count is read before the bitmap is added, so it is the index of the bitmap's first new
    // image.
    int iNextImage = m_ilButtons.GetImageCount();
    // Pixels in the button face colour become the transparent part. This matches the mapped
    // bitmap, whose greys were changed to the current system colours while loading.
    if (m_ilButtons.Add(&bitmap, ::GetSysColor(COLOR_BTNFACE)) < 0)
        return FALSE;
    for (const WORD nID : toolbar->items) {
        void* unused = nullptr;
        // A zero item is a separator: it has no picture in the bitmap, so it must not use up an
        // image number.
        if (nID != 0 && !m_mapIDtoImage.Lookup(nID, unused))
            m_mapIDtoImage.SetAt(nID, reinterpret_cast<void*>(static_cast<INT_PTR>(iNextImage++)));
    }
    m_arToolbarID.push_back(nIDToolbar);
    return TRUE;
}

int CCoolMenuManager::GetButtonIndex(WORD nID)
{
    void* value = nullptr;
    // Index 0 is stored as a null pointer, so the result of Lookup, and not the value, tells
    // whether the command is known.
    return m_mapIDtoImage.Lookup(nID, value) ? static_cast<int>(reinterpret_cast<INT_PTR>(value))
                                             : -1;
}

// Returns the command's last entry in the table, or null. The entry's cmd field no longer holds
// the command but the step back to the one before, so callers walk the chain with pa - pa->cmd.
// The pointer is good until the next LoadAccel or DestroyAccel.
const ACCEL* CCoolMenuManager::GetAccel(UINT nID)
{
    void* value = nullptr;
    return m_mapIDtoAccel.Lookup(static_cast<WORD>(nID), value) ? static_cast<const ACCEL*>(value)
                                                                 : nullptr;
}

void CCoolMenuManager::LoadAccel(HACCEL hAccel)
{
    DestroyAccel();
    const int count = ::CopyAcceleratorTable(hAccel, nullptr, 0);
    if (count <= 0)
        return;
    // The vector gets its full size before any address is taken; growing it later would leave the
    // map's pointers dangling.
    m_accel.resize(static_cast<std::size_t>(count));
    ::CopyAcceleratorTable(hAccel, m_accel.data(), count);
    // The map leads to a command's last entry; each entry's cmd field becomes the distance
    // back to the command's previous entry (0: none).
    for (std::size_t i = 0; i < m_accel.size(); ++i) {
        ACCEL& entry = m_accel[i];
        const WORD nID = entry.cmd;
        void* previous = nullptr;
        const bool hasPrevious = m_mapIDtoAccel.Lookup(nID, previous);
        m_mapIDtoAccel.SetAt(nID, &entry);
        // If entries 1 and 4 have the same command, entry 1 gets 0, entry 4 gets 3, and the map
        // ends up at entry 4. The command must be read into nID first, because this line
        // overwrites it.
        entry.cmd = hasPrevious ? static_cast<WORD>(&entry - static_cast<ACCEL*>(previous)) : 0;
    }
}

// Replaces whatever follows the tab with the command's key names, the last table entry first, and
// tells whether it added any. Text "Exit\tOld" with a single entry of flag FALT and character x
// becomes "Exit\tAlt+x". As the old tail is cut first, calling it again on the same text does not
// pile up names.
BOOL CCoolMenuManager::AppendAccelName(CString& text, UINT nID)
{
    const int tab = text.Find('\t');
    if (tab > 0)
        text = text.Left(tab);
    BOOL appended = FALSE;
    for (const ACCEL* pa = GetAccel(nID); pa != nullptr; pa = pa->cmd != 0 ? pa - pa->cmd : nullptr) {
        text += appended ? ", " : "\t";
        appended = TRUE;
        if (pa->fVirt & FALT)
            text += "Alt+";
        if (pa->fVirt & FCONTROL)
            text += "Ctrl+";
        if (pa->fVirt & FSHIFT)
            text += "Shift+";
        if (pa->fVirt & FVIRTKEY) {
            // Page Up and Page Down get short names here instead of the ones the system would
            // give.
            if (pa->key == VK_PRIOR) {
                text += "PgUp";
            } else if (pa->key == VK_NEXT) {
                text += "PgDn";
            } else {
                char name[64] = "";
                const auto lParam = static_cast<LONG>((::MapVirtualKey(pa->key, MAPVK_VK_TO_VSC) << 16) |
                                                      (1u << 24));
                ::GetKeyNameText(lParam, name, sizeof name);
                text += name;
            }
        } else {
            text += static_cast<char>(pa->key);
        }
    }
    return appended;
}

CMenuItemData* CCoolMenuManager::OurData(ULONG_PTR data) const
{
    auto* pmd = reinterpret_cast<CMenuItemData*>(data);
    // Item data set by other code can be any number, so membership in m_records is tested before
    // the tag is read through the pointer.
    if (pmd == nullptr || m_records.count(pmd) == 0 || pmd->tag != CMenuItemData::kTag)
        return nullptr;
    return pmd;
}

LRESULT CCoolMenuManager::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        // Image colours and the menu font both come from system settings, so they are rebuilt; the
        // message still goes on to the base class.
        Refresh();
        break;
    case WM_MEASUREITEM:
        if (OnMeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lp)))
            return TRUE;
        break;
    case WM_DRAWITEM:
        if (OnDrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lp)))
            return TRUE;
        break;
    case WM_INITMENUPOPUP:
        // The frame updates the command states first.
        CSubclassWnd::WindowProc(msg, wp, lp);
        OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wp)), LOWORD(lp),
                        HIWORD(lp) != 0);
        // The base class has already handled the message above, so falling through would pass it
        // on a second time.
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wp), HIWORD(wp), reinterpret_cast<HMENU>(lp));
        break;
    case WM_MENUCHAR:
        if (const LRESULT answer = OnMenuChar(LOWORD(wp), HIWORD(wp),
                                              CMenu::FromHandle(reinterpret_cast<HMENU>(lp))))
            return answer;
        break;
    default:
        break;
    }
    return CSubclassWnd::WindowProc(msg, wp, lp);
}

void CCoolMenuManager::OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu)
{
    // The table is read anew for each popup, so the key names follow the accelerator table the
    // frame has at that moment. When the frame has none, the last one loaded stays in use.
    if (m_bAutoAccel && m_pFrame != nullptr) {
        if (const HACCEL hAccel = m_pFrame->GetDefaultAccelerator())
            LoadAccel(hAccel);
    }
    ConvertMenu(pMenu, nIndex, bSysMenu, m_bShowButtons);
}

void CCoolMenuManager::OnMenuSelect(UINT, UINT nFlags, HMENU hSysMenu)
{
    // Flags of 0xFFFF with a null menu handle are how Windows reports that the menu has closed;
    // other selections are ignored.
    if (hSysMenu != nullptr || nFlags != 0xFFFF)
        return;
    // The menu closed: every converted popup becomes text again, the latest first.
    while (!m_menuList.IsEmpty()) {
        const auto hMenu = static_cast<HMENU>(m_menuList.RemoveHead());
        if (::IsMenu(hMenu))
            ConvertMenu(CMenu::FromHandle(hMenu), 0, FALSE, FALSE);
    }
}

// Works in both directions. With bShowButtons set, each item becomes owner-drawn and its text
// moves into a record; without it, the text goes back into the item and the record is deleted.
// Accelerator names are added either way, so they also show in plain text menus.
void CCoolMenuManager::ConvertMenu(CMenu* pMenu, UINT, BOOL bSysMenu, BOOL bShowButtons)
{
    if (pMenu == nullptr || pMenu->m_hMenu == nullptr)
        return;
    const HMENU hMenu = pMenu->m_hMenu;
    const bool accelLoaded = !m_accel.empty();
    const UINT nItems = pMenu->GetMenuItemCount();
    for (UINT i = 0; i < nItems; ++i) {
        char buffer[kMaxText + 1] = "";
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_SUBMENU | MIIM_DATA | MIIM_ID | MIIM_TYPE;
        info.dwTypeData = buffer;
        info.cch = kMaxText + 1;
        if (!::GetMenuItemInfo(hMenu, i, TRUE, &info))
            continue;
        CMenuItemData* pmd = OurData(info.dwItemData);
        if (info.dwItemData != 0 && pmd == nullptr)
            continue;    // someone else's item
        // Identifiers from 0xF000 up are the system menu's own commands, which are left as they
        // are.
        if (bSysMenu && info.wID > 0xEFFF)
            continue;
        UINT changed = 0;
        if (bShowButtons) {
            if ((info.fType & MFT_OWNERDRAW) == 0) {
                info.fType |= MFT_OWNERDRAW;
                changed |= MIIM_FTYPE;
                // An item that was given a new type while its data stayed still has its record.
                // That record is reused and only its text is renewed.
                if (pmd == nullptr) {
                    pmd = new CMenuItemData;
                    m_records.insert(pmd);
                    pmd->fType = info.fType;
                    pmd->iButton = GetButtonIndex(static_cast<WORD>(info.wID));
                    info.dwItemData = reinterpret_cast<ULONG_PTR>(pmd);
                    changed |= MIIM_DATA;
                }
                pmd->text = buffer;
            }
            // The popup is listed once, however many items it has or however often it opens. One
            // whose items were all skipped is not listed, as nothing in it needs converting back.
            if (m_menuList.Find(hMenu) == nullptr)
                m_menuList.AddHead(hMenu);
            // This changes only the record's text, which painting and measuring read, so the menu
            // item needs no update for it.
            if (accelLoaded && m_bAutoAccel)
                AppendAccelName(pmd->text, info.wID);
        } else {
            CString text = buffer;
            if (info.fType & MFT_OWNERDRAW) {
                info.fType &= ~MFT_OWNERDRAW;
                changed |= MIIM_TYPE;
                // The record holds the text for an owner-drawn item, so it must be copied out
                // before the record is deleted below.
                if (pmd != nullptr)
                    text = pmd->text;
            }
            if (pmd != nullptr) {
                m_records.erase(pmd);
                delete pmd;
                // The item's data is cleared along with the record, so that the menu does not keep
                // a pointer to freed memory.
                info.dwItemData = 0;
                changed |= MIIM_DATA;
            }
            if (accelLoaded && m_bAutoAccel && AppendAccelName(text, info.wID))
                changed |= MIIM_TYPE;
            // MIIM_TYPE sets type and text together, so the text has to be supplied even when only
            // the owner-drawn flag was removed.
            if (changed & MIIM_TYPE) {
                std::strncpy(buffer, text.Left(kMaxText).GetString(), kMaxText);
                // strncpy writes no terminator when the text fills all kMaxText characters.
                buffer[kMaxText] = '\0';
                info.dwTypeData = buffer;
                info.cch = static_cast<UINT>(std::strlen(buffer));
            }
        }
        if (changed != 0) {
            info.fMask = changed;
            ::SetMenuItemInfo(hMenu, i, TRUE, &info);
        }
    }
}

// Windows cannot find the mnemonics of owner-drawn items, so they are searched here in the
// records. The answer carries an item position in its low word and an action in its high word.
// Both actions used are nonzero, so even position 0 gives a nonzero answer, and 0 is free to mean
// that the base class should decide.
LRESULT CCoolMenuManager::OnMenuChar(UINT nChar, UINT, CMenu* pMenu)
{
    if (pMenu == nullptr || pMenu->m_hMenu == nullptr)
        return 0;
    const int typed = std::toupper(static_cast<unsigned char>(nChar));
    std::vector<UINT> matches;
    UINT current = static_cast<UINT>(-1);
    const UINT nItems = pMenu->GetMenuItemCount();
    for (UINT i = 0; i < nItems; ++i) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_FTYPE | MIIM_STATE;
        ::GetMenuItemInfo(pMenu->m_hMenu, i, TRUE, &info);
        if (info.fType & MFT_OWNERDRAW) {
            if (const CMenuItemData* pmd = OurData(info.dwItemData)) {
                const int amp = pmd->text.Find('&');
                if (amp >= 0 && amp + 1 < pmd->text.GetLength() &&
                    std::toupper(static_cast<unsigned char>(pmd->text[amp + 1])) == typed)
                    matches.push_back(i);
            }
        }
        if (info.fState & MFS_HILITE)
            current = i;
    }
    if (matches.empty())
        return 0;
    // A single match is carried out at once; several are only highlighted in turn.
    if (matches.size() == 1)
        return MAKELRESULT(matches.front(), MNC_EXECUTE);
    // The next match after the highlighted item wins, else the first. With matches at 1, 4 and 6,
    // a highlight on 4 moves to 6, and one on 6 wraps to 1, as does no highlight at all.
    UINT next = matches.front();
    for (UINT i : matches) {
        if (current != static_cast<UINT>(-1) && i > current) {
            next = i;
            break;
        }
    }
    return MAKELRESULT(next, MNC_SELECT);
}

CFont* CCoolMenuManager::GetMenuFont()
{
    // The font is made on first use and kept until Destroy, which Refresh calls, so a changed menu
    // font is picked up afterwards. If the metrics cannot be read, the next call tries again.
    if (m_fontMenu.GetSafeHandle() == nullptr) {
        NONCLIENTMETRICS ncm{};
        ncm.cbSize = sizeof ncm;
        if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
            m_fontMenu.CreateFontIndirect(&ncm.lfMenuFont);
    }
    return &m_fontMenu;
}

// Returning FALSE passes the message to the base class, which leaves items without one of this
// manager's records to others.
BOOL CCoolMenuManager::OnMeasureItem(LPMEASUREITEMSTRUCT lpms)
{
    if (lpms == nullptr || lpms->CtlType != ODT_MENU)
        return FALSE;
    const CMenuItemData* pmd = OurData(lpms->itemData);
    if (pmd == nullptr)
        return FALSE;
    if (pmd->fType & MFT_SEPARATOR) {
        lpms->itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYMENU) / 2);
        lpms->itemWidth = 0;
        return TRUE;
    }
    CWindowDC dc(nullptr);
    CFont* pOldFont = dc.SelectObject(GetMenuFont());
    CRect rcText(0, 0, 0, 0);
    dc.DrawText(pmd->text, &rcText, kTextFormat | DT_CALCRECT);
    dc.SelectObject(pOldFont);
    lpms->itemHeight = static_cast<UINT>(std::max(::GetSystemMetrics(SM_CYMENU), rcText.Height()));
    // The system adds the check-mark column less one; the row is text, margins, gap and a
    // button's width on each side.
    const int width = rcText.Width() + 2 * kTextMargin + kGap + 2 * m_szButton.cx -
                      (::GetSystemMetrics(SM_CXMENUCHECK) - 1);
    // With a text 100 wide, a button of 20 and a check mark of 15, this gives 100 + 4 + 1 + 40 -
    // 14 = 131. The system adds 14 again, for a row of 145.
    lpms->itemWidth = static_cast<UINT>(std::max(width, 0));
    return TRUE;
}

BOOL CCoolMenuManager::OnDrawItem(LPDRAWITEMSTRUCT lpds)
{
    if (lpds == nullptr || lpds->CtlType != ODT_MENU)
        return FALSE;
    const CMenuItemData* pmd = OurData(lpds->itemData);
    if (pmd == nullptr)
        return FALSE;
    CDC dc;
    // The DC belongs to the system and is only borrowed. Every return after this point must detach
    // it first, or the destructor of dc would delete it.
    dc.Attach(lpds->hDC);
    const CRect rcItem(lpds->rcItem);
    if (pmd->fType & MFT_SEPARATOR) {
        CRect rc = rcItem;
        // The line runs through the middle of the row: 5 pixels down in a row 10 high.
        rc.top += rc.Height() / 2;
        dc.DrawEdge(&rc, EDGE_ETCHED, BF_TOP);
        dc.Detach();
        return TRUE;
    }
    const BOOL bDisabled = (lpds->itemState & ODS_GRAYED) != 0;
    const BOOL bSelected = (lpds->itemState & ODS_SELECTED) != 0;
    const BOOL bChecked = (lpds->itemState & ODS_CHECKED) != 0;
    BOOL bHaveButton = FALSE;

    // The button box at the left, centred vertically.
    CRect rcButton(rcItem.TopLeft(), m_szButton);
    // A button 19 high in a row 23 high moves down by (23 - 19) / 2 = 2.
    rcButton.OffsetRect(0, (rcItem.Height() - rcButton.Height()) / 2);
    const int iButton = pmd->iButton;
    if (iButton >= 0) {
        bHaveButton = TRUE;
        const CPoint pt(rcButton.left + (m_szButton.cx - m_szBitmap.cx) / 2,
                        rcButton.top + (m_szButton.cy - m_szBitmap.cy) / 2);
        if (bDisabled) {
            DrawEmbossed(dc, iButton, pt);
        } else {
            FillRectWithColor(dc, rcButton, ::GetSysColor(bChecked && !bSelected ? COLOR_3DLIGHT
                                                                                 : COLOR_MENU));
            if (bSelected || bChecked) {
                CRect rc = rcButton;
                dc.DrawEdge(&rc, bChecked ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
            }
            m_ilButtons.Draw(&dc, iButton, pt, ILD_TRANSPARENT);
        }
    } else {
        // For menus, hwndItem holds the menu handle. If the query fails, info stays zero and only
        // the checked state decides whether a mark is drawn.
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_CHECKMARKS;
        ::GetMenuItemInfo(reinterpret_cast<HMENU>(lpds->hwndItem), lpds->itemID, FALSE, &info);
        if (bChecked || info.hbmpUnchecked != nullptr) {
            bHaveButton = Draw3DCheckmark(dc, rcButton, bSelected,
                                          bChecked ? info.hbmpChecked : info.hbmpUnchecked);
        }
    }

    // The background: filled when selected or when the selection changed.
    const COLORREF colorBackground = ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_MENU);
    // An item losing the selection arrives as ODA_SELECT without ODS_SELECTED. It must be filled
    // with the menu colour, or the old highlight would remain behind the transparently drawn text.
    if (bSelected || lpds->itemAction == ODA_SELECT) {
        CRect rcBackground = rcItem;
        // The fill starts beyond the box, which has been painted already and would otherwise be
        // covered.
        if (bHaveButton)
            rcBackground.left += rcButton.Width() + kGap;
        FillRectWithColor(dc, rcBackground, colorBackground);
    }

    CRect rcText = rcItem;
    // With a 20 pixel button, the text starts 23 pixels in and ends 20 before the right edge. This
    // uses the same widths as OnMeasureItem, so the two must change together.
    rcText.left += m_szButton.cx + kGap + kTextMargin;
    rcText.right -= m_szButton.cx;
    dc.SetBkMode(TRANSPARENT);
    const COLORREF colorText = ::GetSysColor(bDisabled  ? COLOR_GRAYTEXT
                                             : bSelected ? COLOR_HIGHLIGHTTEXT
                                                         : COLOR_MENUTEXT);
    // A light copy one pixel down and right makes grey text look engraved. A selected item goes
    // without it, unless grey equals the highlight colour and the text would vanish.
    if (bDisabled && (!bSelected || colorText == colorBackground)) {
        CRect rcShadow = rcText;
        rcShadow.OffsetRect(1, 1);
        DrawMenuText(dc, rcShadow, pmd->text, ::GetSysColor(COLOR_3DHILIGHT));
    }
    DrawMenuText(dc, rcText, pmd->text, colorText);
    dc.Detach();
    return TRUE;
}

// Text before the first tab is drawn at the left and the rest at the right of the same rectangle,
// so key names line up along the right edge. The caller must have set the background mode to
// transparent.
void CCoolMenuManager::DrawMenuText(CDC& dc, CRect rc, CString text, COLORREF color)
{
    CString left = text;
    CString right;
    const int tab = text.Find('\t');
    if (tab >= 0) {
        left = text.Left(tab);
        right = text.Mid(tab + 1);
    }
    CFont* pOldFont = dc.SelectObject(GetMenuFont());
    dc.SetTextColor(color);
    dc.DrawText(left, &rc, kTextFormat);
    if (tab >= 0)
        dc.DrawText(right, &rc, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    dc.SelectObject(pOldFont);
}

// Returns FALSE when there is no usable bitmap. The caller then treats the row as having no
// button, and a highlight covers the box as well.
BOOL CCoolMenuManager::Draw3DCheckmark(CDC& dc, const CRect& rc, BOOL bSelected,
                                       HBITMAP hbmCheck)
{
    FillRectWithColor(dc, rc, ::GetSysColor(bSelected ? COLOR_MENU : COLOR_3DLIGHT));
    // Declared outside the if so that the loaded mark lives until it has been copied to the
    // screen. A bitmap passed in by the caller is only borrowed.
    CBitmap system;
    if (hbmCheck == nullptr) {
        system.Attach(::LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECK)));
        hbmCheck = system;
    }
    BITMAP bm{};
    if (hbmCheck == nullptr || ::GetObject(hbmCheck, sizeof bm, &bm) == 0)
        return FALSE;
    const int cx = bm.bmWidth;
    const int cy = bm.bmHeight;
    CRect rcDest = rc;
    const CPoint p(rc.left + (rc.Width() - cx) / 2, rc.top + (rc.Height() - cy) / 2);
    CDC memdc;
    memdc.CreateCompatibleDC(&dc);
    CBitmap* pOld = memdc.SelectObject(CBitmap::FromHandle(hbmCheck));
    // The mark's black pixels darken the box; its white ones leave it.
    const COLORREF oldText = dc.SetTextColor(RGB(0, 0, 0));
    // A monochrome source takes the target's text colour for its 0 bits and its background colour
    // for its 1 bits, so both must be set for the AND below to work.
    const COLORREF oldBk = dc.SetBkColor(RGB(255, 255, 255));
    dc.BitBlt(p.x, p.y, cx, cy, &memdc, 0, 0, SRCAND);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBk);
    memdc.SelectObject(pOld);
    // A mark narrower than the box gets an edge one pixel around itself. With a box 20 wide from 0
    // and a mark of 13, p.x is 3 and the edge runs from 2 to 17. Otherwise the edge follows the
    // box.
    if (cx < rc.Width())
        rcDest = CRect(p.x - 1, p.y - 1, p.x + cx + 1, p.y + cy + 1);
    dc.DrawEdge(&rcDest, BDR_SUNKENOUTER, BF_RECT);
    return TRUE;
}

// Paints the shape of the image twice, in the highlight colour and then in the shadow colour, so
// that it looks pressed into the menu.
void CCoolMenuManager::DrawEmbossed(CDC& dc, int iImage, CPoint pt)
{
    const int cx = m_szBitmap.cx;
    const int cy = m_szBitmap.cy;
    // The image on white: its dark pixels are the ones to paint.
    CDC memdc;
    memdc.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    if (m_bDrawDisabledButtonsInColor)
        bitmap.CreateCompatibleBitmap(&dc, cx, cy);
    else
        bitmap.CreateBitmap(cx, cy, 1, 1, nullptr);
    CBitmap* pOld = memdc.SelectObject(&bitmap);
    // A new bitmap has undefined contents. White is also what keeps the target unchanged, so the
    // transparent parts of the image leave the menu showing.
    memdc.PatBlt(0, 0, cx, cy, WHITENESS);
    m_ilButtons.Draw(&memdc, iImage, CPoint(0, 0), ILD_TRANSPARENT);

    // PSDPxax: where the source is black the brush paints, where white the target stays.
    constexpr DWORD kRopPSDPxax = 0x00B8074A;
    const COLORREF oldBk = dc.SetBkColor(RGB(255, 255, 255));
    const COLORREF oldText = dc.SetTextColor(RGB(0, 0, 0));
    CBrush highlight(::GetSysColor(COLOR_3DHILIGHT));
    CBrush* pOldBrush = dc.SelectObject(&highlight);
    // The highlight, one pixel down and right, goes first; the shadow must come after it so that
    // it stays on top where the two overlap.
    dc.BitBlt(pt.x + 1, pt.y + 1, cx, cy, &memdc, 0, 0, kRopPSDPxax);
    CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
    dc.SelectObject(&shadow);
    dc.BitBlt(pt.x, pt.y, cx, cy, &memdc, 0, 0, kRopPSDPxax);
    // The original brush goes back before the two local brushes are destroyed, as a brush should
    // not be deleted while selected.
    dc.SelectObject(pOldBrush);
    dc.SetBkColor(oldBk);
    dc.SetTextColor(oldText);
    memdc.SelectObject(pOld);
}
