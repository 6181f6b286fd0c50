/*
 * Keeps a row of command buttons, draws them from an image list and turns mouse clicks into
 * WM_COMMAND messages to the owner. Toolbar descriptions are registered first and found by id when
 * a bar loads itself, which sets the sizes, then the buttons, then the images. Drawing, hit
 * testing and invalidation share the positions worked out by GetItemRect, and CalcFixedLayout adds
 * up the same extents. Button state lives in the style bits: mouse handlers and the idle-time
 * command-state object both change it through SetButtonStyle, which decides whether to repaint or
 * lay out again.
 */
#include "platform/ui/framework/ToolBar.h"

#include "platform/core/StringQt.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WndQt.h"
#include "platform/win32/SysColors.h"

#include <QWidget>

#include <map>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSELEAVE()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

namespace {

// A static inside the function is built on first use, so registration works even from another
// file's static initialisers.
std::map<UINT, const ToolBarResource*>& ToolBars()
{
    static std::map<UINT, const ToolBarResource*> toolbars;
    return toolbars;
}

constexpr COLORREF kTransparentGrey = RGB(192, 192, 192);

} // namespace

// Stores pointers to the caller's elements, not copies, so the array must outlive every lookup.
// Registering an id again replaces the earlier entry.
void AfxRegisterToolBarResources(std::span<const ToolBarResource> toolbars)
{
    for (const ToolBarResource& toolbar : toolbars)
        ToolBars()[toolbar.nID] = &toolbar;
}

const ToolBarResource* AfxFindToolBarResource(LPCSTR lpszResourceName)
{
    // Only integer ids are supported, so a real string name finds nothing. Null needs its own test
    // because IS_INTRESOURCE accepts it as id 0.
    if (lpszResourceName == nullptr || !IS_INTRESOURCE(lpszResourceName))
        return nullptr;
    const auto id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszResourceName));
    const auto it = ToolBars().find(id);
    return it == ToolBars().end() ? nullptr : it->second;
}

// The state of one toolbar button while its update handler runs.
class CToolCmdUI : public CCmdUI
{
public:
    // A button disabled while the mouse holds it also loses its pushed look; OnLButtonUp tests the
    // disabled bit again and then sends no command.
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        auto* pBar = static_cast<CToolBar*>(m_pOther);
        UINT style = pBar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~TBBS_DISABLED;
        if (!bOn) {
            style |= TBBS_DISABLED;
            style &= ~TBBS_PRESSED;    // a disabled button cannot stay pushed
        }
        pBar->SetButtonStyle(static_cast<int>(m_nIndex), style);
    }
    // Takes 0 for off, 1 for checked and 2 for indeterminate. Any call, even with 0, also marks
    // the button as a checkbox, so from then on OnLButtonUp toggles it on a click.
    void SetCheck(int nCheck) override
    {
        auto* pBar = static_cast<CToolBar*>(m_pOther);
        UINT style = pBar->GetButtonStyle(static_cast<int>(m_nIndex)) &
                     ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            style |= TBBS_CHECKED;
        else if (nCheck == 2)
            style |= TBBS_INDETERMINATE;
        pBar->SetButtonStyle(static_cast<int>(m_nIndex), style | TBBS_CHECKBOX);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCSTR) override {}
};

CToolBar::CToolBar()
{
    m_cxLeftBorder = 4;
    m_cxRightBorder = 4;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 2;
}

CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(nullptr, dwStyle, pParentWnd, nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    // An all-zero rectangle, the default argument, means "keep the constructor's borders". The
    // borders are set before Create so that they are in place when the window is made. The control
    // style argument is ignored.
    if (!rcBorders.IsRectNull()) {
        m_cxLeftBorder = rcBorders.left;
        m_cyTopBorder = rcBorders.top;
        m_cxRightBorder = rcBorders.right;
        m_cyBottomBorder = rcBorders.bottom;
    }
    return Create(pParentWnd, dwStyle, nID);
}

// The image size is also the cell size LoadBitmap cuts the images by, so it must be set before the
// bitmap is loaded.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd != nullptr)
        Invalidate();
}

void CToolBar::SetHeight(int cyHeight)
{
    m_cyHeight = cyHeight;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    return LoadToolBar(MAKEINTRESOURCE(nIDResource));
}

// The sizes come first because LoadBitmap reads them. For images of 16 by 15 the buttons become 23
// by 22, the same as the member defaults. When the bitmap fails to load, the new sizes and buttons
// stay in place although the result is FALSE.
BOOL CToolBar::LoadToolBar(LPCSTR lpszResourceName)
{
    const ToolBarResource* pResource = AfxFindToolBarResource(lpszResourceName);
    if (pResource == nullptr)
        return FALSE;
    // Copied because the resource holds WORDs while SetButtons takes UINTs.
    std::vector<UINT> ids(pResource->items.begin(), pResource->items.end());
    // A button is its image plus a margin of 7 pixels each way, as the framework sizes them.
    const CSize image(pResource->wWidth, pResource->wHeight);
    SetSizes(CSize(image.cx + 7, image.cy + 7), image);
    if (!SetButtons(ids.data(), static_cast<int>(ids.size())))
        return FALSE;
    return LoadBitmap(lpszResourceName);
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}

BOOL CToolBar::LoadBitmap(LPCSTR lpszResourceName)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(lpszResourceName))
        return FALSE;
    // The old list is dropped only after the new bitmap has loaded, so a missing bitmap leaves the
    // present images in use.
    m_images.DeleteImageList();
    if (!m_images.Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR24 | ILC_MASK, 8, 4))
        return FALSE;
    if (m_images.Add(&bitmap, kTransparentGrey) < 0) {
        m_images.DeleteImageList();
        return FALSE;
    }
    if (m_hWnd != nullptr)
        Invalidate();
    return TRUE;
}

// Replaces all buttons. A negative count is refused before anything is cleared.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0)
        return FALSE;
    m_buttons.clear();
    // Separators have no image, so the counter advances only on real buttons: ids {A, 0, B} give A
    // image 0 and B image 1.
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Button button{0, TBBS_BUTTON, 0};
        if (lpIDArray != nullptr) {
            button.nID = lpIDArray[i];
            if (button.nID == ID_SEPARATOR)
                button.nStyle = TBBS_SEPARATOR;
            else
                button.iImage = image++;
        }
        m_buttons.push_back(button);
    }
    m_nCount = nIDCount;
    // Both members are indices into the old button list and would point at the wrong button, or
    // past the end, in the new one.
    m_iButtonCapture = -1;
    m_iFlyBy = -1;
    if (m_hWnd != nullptr) {
        Invalidate();
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->DelayRecalcLayout();
    }
    return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].nID == nIDFind)
            return static_cast<int>(i);
    }
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()))
        return 0;
    return m_buttons[static_cast<std::size_t>(nIndex)].nID;
}

// Walks from the first button, adding up extents until it reaches the wanted one. With 23-wide
// buttons and a separator second, the items start at 0, 23 and 31 from the inner edge. A hidden
// button takes no room and gets an empty rectangle, so it is neither drawn nor hit.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (lpRect == nullptr)
        return;
    *lpRect = CRect(0, 0, 0, 0);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()))
        return;
    // The bar counts as vertical only when the vertical bit is set without the horizontal one.
    const bool horz = (m_dwStyle & CBRS_ORIENT_VERT) == 0 || (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CRect inside(0, 0, 0, 0);
    // Starting from an empty rectangle, only the left and top are of use here: they are the offset
    // of the first button.
    CalcInsideRect(inside, horz);
    int at = horz ? inside.left : inside.top;
    for (int i = 0; i <= nIndex; ++i) {
        const Button& button = m_buttons[static_cast<std::size_t>(i)];
        if (button.nStyle & TBBS_HIDDEN) {
            if (i == nIndex)
                return;
            continue;
        }
        const int extent = (button.nStyle & TBBS_SEPARATOR)
                               ? kSeparatorWidth
                               : (horz ? m_sizeButton.cx : m_sizeButton.cy);
        if (i == nIndex) {
            if (horz)
                *lpRect = CRect(at, inside.top, at + extent, inside.top + m_sizeButton.cy);
            else
                *lpRect = CRect(inside.left, at, inside.left + m_sizeButton.cx, at + extent);
            return;
        }
        at += extent;
    }
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()))
        return 0;
    return m_buttons[static_cast<std::size_t>(nIndex)].nStyle;
}

// An unchanged style returns at once, so the update pass at idle time does not repaint the bar
// over and over.
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()))
        return;
    Button& button = m_buttons[static_cast<std::size_t>(nIndex)];
    if (button.nStyle == nStyle)
        return;
    // XOR leaves the bits that differ. Only a change of the separator or hidden bit alters an
    // extent and moves later buttons; pressing or checking repaints just the one button.
    const bool relayout = ((button.nStyle ^ nStyle) & (TBBS_SEPARATOR | TBBS_HIDDEN)) != 0;
    button.nStyle = nStyle;
    if (m_hWnd == nullptr)
        return;
    CRect rect;
    GetItemRect(nIndex, &rect);
    InvalidateRect(&rect);
    if (relayout) {
        // A button being hidden already has an empty rectangle here, so the call above invalidates
        // nothing for it and the whole bar must be repainted.
        Invalidate();
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->DelayRecalcLayout();
    }
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    nID = GetItemID(nIndex);
    nStyle = GetButtonStyle(nIndex);
    iImage = (nIndex >= 0 && nIndex < static_cast<int>(m_buttons.size()))
                 ? m_buttons[static_cast<std::size_t>(nIndex)].iImage
                 : 0;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()))
        return;
    m_buttons[static_cast<std::size_t>(nIndex)].nID = nID;
    m_buttons[static_cast<std::size_t>(nIndex)].iImage = iImage;
    // The complement differs from nStyle in every bit, the separator and hidden bits included, so
    // SetButtonStyle cannot return early and also asks for a new layout. The id and image are
    // stored before that call.
    m_buttons[static_cast<std::size_t>(nIndex)].nStyle = ~nStyle;    // force the update
    SetButtonStyle(nIndex, nStyle);
}

// PtInRect leaves out the right and bottom edges, so a point on the border of two buttons belongs
// to the second one only.
int CToolBar::HitTest(CPoint point) const
{
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
        CRect rect;
        GetItemRect(i, &rect);
        if (rect.PtInRect(point))
            return i;
    }
    return -1;
}

// Must add up the same extents as GetItemRect, or the last buttons would fall outside the bar.
CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    int length = 0;
    for (const Button& button : m_buttons) {
        if (button.nStyle & TBBS_HIDDEN)
            continue;
        length += (button.nStyle & TBBS_SEPARATOR) ? kSeparatorWidth
                                                    : (bHorz ? m_sizeButton.cx : m_sizeButton.cy);
    }
    CSize size;
    if (bHorz) {
        // Insetting an empty rectangle makes its width negative, so subtracting it adds the
        // borders. With just the constructor's 4 + 4, two buttons and a separator are 23 + 8 + 23
        // = 54 long and the bar is 54 - (-8) = 62.
        size.cx = length - inside.Width();
        // A height given by SetHeight is taken as the full height, with no borders added.
        size.cy = (m_cyHeight > 0 ? m_cyHeight : m_sizeButton.cy - inside.Height());
    } else {
        size.cx = m_sizeButton.cx - inside.Width();
        size.cy = length - inside.Height();
    }
    if (bStretch) {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    // The count is read once before the loop, so an update handler must not change the number of
    // buttons on this bar.
    state.m_nIndexMax = static_cast<UINT>(m_buttons.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const Button& button = m_buttons[state.m_nIndex];
        if (button.nStyle & TBBS_SEPARATOR)
            continue;
        state.m_nID = button.nID;
        // System commands (0xF000 and up) are never disabled for want of a handler.
        state.DoUpdate(pTarget, bDisableIfNoHndler && button.nID < 0xF000u);
    }
}

void CToolBar::DoPaint(CDC* pDC)
{
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
        CRect rect;
        GetItemRect(i, &rect);
        if (!rect.IsRectEmpty())
            DrawButton(pDC, i, rect);
    }
}

void CToolBar::DrawButton(CDC* pDC, int nIndex, const CRect& rect)
{
    const Button& button = m_buttons[static_cast<std::size_t>(nIndex)];
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (button.nStyle & TBBS_SEPARATOR) {
        // An etched line down the middle.
        const int x = rect.left + rect.Width() / 2 - 1;
        pDC->FillSolidRect(x, rect.top + 1, 1, rect.Height() - 2, shadow);
        pDC->FillSolidRect(x + 1, rect.top + 1, 1, rect.Height() - 2, light);
        return;
    }
    // Only pushed or checked buttons get a frame; the others are drawn flat.
    const bool down = (button.nStyle & (TBBS_PRESSED | TBBS_CHECKED)) != 0;
    if (down)
        pDC->Draw3dRect(&rect, shadow, light);
    // Centres the image, rounding down: 16 by 15 in 23 by 22 starts 3 pixels in from the left and
    // top, or 4 when the button is down.
    CPoint at(rect.left + (rect.Width() - m_sizeImage.cx) / 2,
              rect.top + (rect.Height() - m_sizeImage.cy) / 2);
    if (down)
        at.Offset(1, 1);
    // Covers buttons whose image index has no picture, such as when no bitmap has been loaded;
    // they keep just their frame.
    if (button.iImage < 0 || button.iImage >= m_images.GetImageCount())
        return;
    if (!(button.nStyle & TBBS_DISABLED)) {
        m_images.Draw(pDC, button.iImage, at, ILD_TRANSPARENT);
        return;
    }
    // Disabled: the image's shape in the shadow colour. The mask draws the shape in the text
    // colour and the rest in white, which AND leaves unchanged.
    CDC memDC;
    CBitmap shape;
    if (!memDC.CreateCompatibleDC(pDC) ||
        !shape.CreateCompatibleBitmap(pDC, m_sizeImage.cx, m_sizeImage.cy))
        return;
    CBitmap* pOld = memDC.SelectObject(&shape);
    memDC.SetTextColor(shadow);
    memDC.SetBkColor(RGB(255, 255, 255));
    m_images.Draw(&memDC, button.iImage, CPoint(0, 0), ILD_MASK);
    pDC->BitBlt(at.x, at.y, m_sizeImage.cx, m_sizeImage.cy, &memDC, 0, 0, SRCAND);
    // The bitmap must be out of the device context before its destructor runs, as GDI does not
    // delete a bitmap that is still selected. It is declared after memDC and so is destroyed
    // first.
    memDC.SelectObject(pOld);
}

// Called on every mouse move, so it does nothing while the same button stays under the mouse. An
// index of -1 becomes command 0, for which the tip is set to empty text.
void CToolBar::SetFlyBy(int nIndex)
{
    if (nIndex == m_iFlyBy)
        return;
    m_iFlyBy = nIndex;
    const UINT nID = nIndex >= 0 ? GetItemID(nIndex) : 0;
    AfxSetFlyByText(this, nID);
    if (m_dwStyle & CBRS_TOOLTIPS) {
        // The tip is the part of the command's string after '\n'.
        CString tip;
        if (nID != 0) {
            CString full;
            full.LoadString(nID);
            const int newline = full.Find('\n');
            // "Save the file\nSave" gives the tip "Save"; a string without '\n' gives an empty
            // tip.
            if (newline >= 0)
                tip = full.Mid(newline + 1);
        }
        if (QWidget* widget = WidgetFromHandle(m_hWnd))
            widget->setToolTip(ToQString(tip));
    }
}

// Only marks the button and captures the mouse; the command waits for the release. The capture
// makes the release arrive here even when it happens outside the bar.
void CToolBar::OnLButtonDown(UINT, CPoint point)
{
    const int index = HitTest(point);
    if (index < 0)
        return;
    const UINT style = GetButtonStyle(index);
    if (style & (TBBS_SEPARATOR | TBBS_DISABLED))
        return;
    m_iButtonCapture = index;
    SetButtonStyle(index, style | TBBS_PRESSED);
    SetCapture();
}

void CToolBar::OnMouseMove(UINT, CPoint point)
{
    const int index = HitTest(point);
    // While a button is held the prompt and tip are left alone; the mouse only pushes that button
    // in or lets it out.
    if (m_iButtonCapture >= 0) {
        // The captured button shows pushed only while the mouse is over it.
        const UINT style = GetButtonStyle(m_iButtonCapture);
        SetButtonStyle(m_iButtonCapture, index == m_iButtonCapture ? (style | TBBS_PRESSED)
                                                                   : (style & ~TBBS_PRESSED));
        return;
    }
    // A TME_LEAVE request ends once the leave message is delivered, so the flag is cleared in
    // OnMouseLeave and the next move asks again.
    if (!m_bTracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_bTracking = ::TrackMouseEvent(&track) != FALSE;
    }
    const bool button = index >= 0 && (GetButtonStyle(index) & TBBS_SEPARATOR) == 0;
    SetFlyBy(button ? index : -1);
}

void CToolBar::OnLButtonUp(UINT, CPoint point)
{
    if (m_iButtonCapture < 0)
        return;
    const int index = m_iButtonCapture;
    // Cleared before the capture is released, so messages handled during the release find no
    // button held.
    m_iButtonCapture = -1;
    ::ReleaseCapture();
    UINT style = GetButtonStyle(index) & ~TBBS_PRESSED;
    // Releasing the mouse off the button cancels the click. The disabled bit is read afresh
    // because an update may have set it since the press.
    const bool hit = HitTest(point) == index && (style & TBBS_DISABLED) == 0;
    // The check is flipped before the command is sent, so the handler already sees the new state.
    if (hit && (style & TBBS_CHECKBOX))
        style ^= TBBS_CHECKED;
    SetButtonStyle(index, style);
    if (!hit)
        return;
    // The command goes to the owner frame as a button's click.
    const UINT nID = GetItemID(index);
    CWnd* pOwner = GetOwner();
    // SendMessage returns only after the owner has handled the command, which may change this bar,
    // so it comes last and nothing of the bar is read after it.
    if (pOwner != nullptr && pOwner->m_hWnd != nullptr)
        pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

void CToolBar::OnMouseLeave()
{
    m_bTracking = false;
    SetFlyBy(-1);
}

// Lets go of a held button as a release off the button would, without toggling it or sending its
// command.
void CToolBar::OnCancelMode()
{
    if (m_iButtonCapture >= 0) {
        SetButtonStyle(m_iButtonCapture, GetButtonStyle(m_iButtonCapture) & ~TBBS_PRESSED);
        m_iButtonCapture = -1;
        ::ReleaseCapture();
    }
}
