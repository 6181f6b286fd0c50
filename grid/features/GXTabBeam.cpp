/*
 * Draws and runs a row of overlapping sheet tabs with optional scroll buttons to their left. No
 * tab position is stored: drawing and hit tests both work it out from m_nFirstTab, the tab widths
 * and m_nMargin. A click on a tab first asks the notify window, by a sent message, whether the
 * change may happen, then makes the tab current and posts the activation. A press on a scroll
 * button scrolls once and then stays in a message loop of its own that repeats the scroll until
 * the release. Fonts depend on the beam height, and tab widths on the fonts, so they are renewed
 * in that order.
 */
#include "grid/features/GXTabBeam.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXClassProcWindow.h"
#include "grid/engine/GXFontFaceTable.h"
#include "grid/engine/GXSysColors.h"
#include "grid/features/GXTabInfo.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/core/Clock.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Rgn.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SysColors.h"
#include "platform/win32/SystemMetrics.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kClassName[] = "CGXTabBeam";

// The themed header: its item part, normal and hot.
constexpr int kHeaderItem = HP_HEADERITEM;
// The themed push button's disabled state.
constexpr int kButtonDisabled = PBS_DISABLED;

// Holding a scroll button: the first repeat after 200 ms, each next one 20 ms sooner, down
// to one every 100 ms. The loop looks at its queue at least every 10 ms meanwhile.
constexpr DWORD kFirstRepeatMs = 200;
constexpr DWORD kRepeatStepMs = 20;
constexpr DWORD kFastestRepeatMs = 100;
constexpr DWORD kIdleSliceMs = 10;

LRESULT CALLBACK TabBeamClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GXAttachClassProcObject<CGXTabBeam>(hWnd, message, wParam, lParam);
}

// Opens a theme class for the window, closed again at the end of the scope; NULL without
// visual styles.
class CThemeScope
{
public:
    CThemeScope(HWND hWnd, LPCWSTR pszClass) : m_theme(VsOpenThemeData(hWnd, pszClass)) {}
    ~CThemeScope()
    {
        if (m_theme != nullptr)
            VsCloseThemeData(m_theme);
    }
    // Not copyable, as a copy would close the same theme handle a second time.
    CThemeScope(const CThemeScope&) = delete;
    CThemeScope& operator=(const CThemeScope&) = delete;
    HTHEME Get() const { return m_theme; }

private:
    HTHEME m_theme;
};

} // namespace

IMPLEMENT_DYNCREATE(CGXTabBeam, CWnd)

BEGIN_MESSAGE_MAP(CGXTabBeam, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

CGXTabBeam::CGXTabBeam()
{
    m_nBeamHeight = GetSystemMetrics(SM_CYHSCROLL);
    m_nButtonWidth = m_nBeamHeight;
    // Button width equals beam height, so the buttons are square; SetButtons and OnSettingChange
    // have to repeat this product whenever a factor changes.
    m_nButtonArea = m_nButtons * m_nButtonWidth;
    m_hcurArrow = ::LoadCursor(nullptr, IDC_ARROW);
}

CGXTabBeam::~CGXTabBeam()
{
    // The tabs go first: a window a tab owns is a child of the beam's parent, not of the beam.
    m_tabs.clear();
}

BOOL CGXTabBeam::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Without CS_DBLCLKS Windows would send no double-click messages, and OnLButtonDblClk could
    // not start a rename.
    const LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, m_hcurArrow);
    if (!CWnd::Create(cls, "", dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // The size in rect is not kept: the window becomes 1 pixel wide and one beam height tall, at
    // the position it was given.
    SetWindowPos(nullptr, 0, 0, 1, m_nBeamHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

int CGXTabBeam::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Here rather than in Create, so a beam made through its window class has them too.
    CreateFonts();
    LoadColors();
    return 0;
}

void CGXTabBeam::CreateFonts()
{
    // The old fonts are deleted first because this runs again when the beam height changes.
    m_fontNormal.DeleteObject();
    m_fontBold.DeleteObject();
    LOGFONT lf{};
    // The font follows the beam: a beam 17 pixels high gets a font height of 15.
    lf.lfHeight = m_nBeamHeight - 2;
    lf.lfClipPrecision = 18;
    lf.lfPitchAndFamily = 34;
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfCharSet = CGXFontFaceTable::GetFaceCharSet(
        CGXFontFaceTable::AddFaceName("Arial", 34, DEFAULT_CHARSET));
    lf.lfWeight = FW_NORMAL;
    m_fontNormal.CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&lf);
}

void CGXTabBeam::LoadColors()
{
    const CGXAppData* app = GXGetAppData();
    m_clrTextCurrent = app->GetSysColorCached(COLOR_WINDOWTEXT);
    m_clrText = app->GetSysColorCached(COLOR_WINDOWTEXT);
    m_clrFace = app->GetSysColorCached(COLOR_BTNFACE);
    m_clrWindow = app->GetSysColorCached(COLOR_WINDOW);
    m_clrBackground = app->GetSysColorCached(COLOR_SCROLLBAR);
    // Each brush and the pen is deleted before it is made again, since this also runs on every
    // system colour change.
    m_brWindow.DeleteObject();
    m_brWindow.CreateSolidBrush(m_clrWindow);
    m_brFace.DeleteObject();
    m_brFace.CreateSolidBrush(m_clrFace);
    m_brBlack.DeleteObject();
    m_brBlack.CreateSolidBrush(RGB(0, 0, 0));
    m_penShadow.DeleteObject();
    m_penShadow.CreatePen(PS_SOLID, 1, app->GetSysColorCached(COLOR_BTNSHADOW));
}

BOOL CGXTabBeam::Themed()
{
    return VsIsAppThemed() && VsIsThemeActive();
}

CWnd* CGXTabBeam::NotifyWnd() const
{
    // Without a window set for notices, the parent gets them.
    return m_pNotifyWnd != nullptr ? m_pNotifyWnd : GetParent();
}

CGXTabInfo& CGXTabBeam::GetTab(int nTab) const
{
    ASSERT(nTab >= 0 && nTab < GetTabCount());
    return *m_tabs[static_cast<size_t>(nTab)];
}

// ---- geometry

int CGXTabBeam::TabAreaLeft() const
{
    // The tabs start one pixel to the right of the last button.
    return m_bButtons ? m_nButtonArea + 1 : 0;
}

int CGXTabBeam::GetTabOffset(int nTab)
{
    // Neighbours are nWidth + m_nMargin apart, though each is drawn one margin wider, so they
    // overlap by a margin. With the area starting at 0, margin 5, widths 40, 50 and 60 and tab 1
    // first, tab 2 lies at 55 and tab 0 at -45, out of sight to the left.
    int x = TabAreaLeft();
    if (nTab >= m_nFirstTab) {
        for (int i = m_nFirstTab; i < nTab && i < GetTabCount(); ++i)
            x += GetTab(i).nWidth + m_nMargin;
    } else {
        for (int i = std::max(nTab, 0); i < m_nFirstTab && i < GetTabCount(); ++i)
            x -= GetTab(i).nWidth + m_nMargin;
    }
    return x;
}

int CGXTabBeam::TabFromX(int x)
{
    // Each tab answers for its nWidth + m_nMargin pixels, so the spans neither overlap nor leave
    // gaps. Tabs before the first visible one are not found; a point past the last tab gives -1.
    int left = TabAreaLeft();
    for (int i = m_nFirstTab; i < GetTabCount(); ++i) {
        const int span = GetTab(i).nWidth + m_nMargin;
        if (x >= left && x < left + span)
            return i;
        left += span;
    }
    return -1;
}

int CGXTabBeam::GetLastVisibleTab()
{
    CRect client;
    GetClientRect(&client);
    int last = m_nFirstTab;
    int left = TabAreaLeft();
    for (int i = m_nFirstTab; i < GetTabCount(); ++i) {
        const int width = GetTab(i).nWidth;
        // A tab counts as visible only when its whole shape fits, slanted sides included. With 200
        // pixels from 0, margin 5 and widths of 90, the tabs end at 100, 195 and 290, so the
        // second is the last. The first tab counts even when it is cut off.
        if (left + width + 2 * m_nMargin > client.right)
            break;
        last = i;
        left += width + m_nMargin;
    }
    return std::max(last, m_nFirstTab);
}

int CGXTabBeam::GetMaxFirstTab()
{
    CRect client;
    GetClientRect(&client);
    const int area = client.right - TabAreaLeft();
    // Adds up tabs from the last one backwards, with one margin extra for the final slant, to find
    // how far scrolling may go. In 200 pixels with margin 5 and widths of 90, the sum runs 100,
    // 195, 290, so the last two tabs fit and the second to last is the furthest first tab. A last
    // tab too wide to fit is still returned.
    int used = m_nMargin;
    int first = GetTabCount() - 1;
    for (int i = GetTabCount() - 1; i >= 0; --i) {
        used += GetTab(i).nWidth + m_nMargin;
        if (used > area)
            break;
        first = i;
    }
    return std::max(first, 0);
}

void CGXTabBeam::MakeTabVisible(int nTab)
{
    if (nTab < 0 || nTab >= GetTabCount())
        return;
    BOOL changed = FALSE;
    if (nTab < m_nFirstTab) {
        m_nFirstTab = nTab;
        changed = TRUE;
    }
    // Scrolls one tab at a time and stops as soon as the tab fits, so the row moves no further
    // than needed. The second condition ends the loop for a tab wider than the beam, which becomes
    // the first.
    while (GetLastVisibleTab() < nTab && m_nFirstTab < nTab) {
        ++m_nFirstTab;
        changed = TRUE;
    }
    if (changed && GetSafeHwnd() != nullptr)
        Invalidate();
}

void CGXTabBeam::SetCurrentTab(int nTab)
{
    if (nTab == m_nCurrent)
        return;
    // Neither scrolls to the tab nor tells the notify window; only a click through SelectTabAt
    // does both.
    m_nCurrent = nTab;
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CGXTabBeam::SetFirstVisibleTab(int nTab)
{
    // Limits the value to existing tabs only, not to GetMaxFirstTab as ScrollTabs does, so empty
    // space may show behind the last tab. With no tabs it becomes 0.
    m_nFirstTab = std::clamp(nTab, 0, std::max(GetTabCount() - 1, 0));
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

// ---- tabs

int CGXTabBeam::InsertTab(BOOL bInsert, LPCTSTR pszLabel, CWnd* pWnd, BOOL bDeleteWnd,
                          int nWidth, LPARAM lUserValue)
{
    auto tab = std::make_unique<CGXTabInfo>();
    tab->sLabel = pszLabel != nullptr ? pszLabel : "";
    tab->pExtra = pWnd;
    tab->bDeleteExtra = bDeleteWnd;
    tab->nWidth = nWidth;
    tab->lUserValue = lUserValue;
    // No own-colour flag is set, so the two colours below follow the system colours until
    // SetTabBkColor or SetTabSelColor is called.
    tab->nColorFlags = 0;
    tab->SetBkColor(m_clrFace);
    tab->SetSelColor(m_clrWindow);

    int index = GetTabCount();
    // Inserting means in front of the current tab; without a current tab, or with bInsert FALSE,
    // the new one goes to the end.
    if (bInsert && m_nCurrent >= 0) {
        index = m_nCurrent;
        // The current tab moves one place on and stays current.
        ++m_nCurrent;
    }
    m_tabs.insert(m_tabs.begin() + index, std::move(tab));
    // A negative width asks for the width to be measured from the label, which works only once the
    // tab is in the list.
    if (nWidth < 0)
        UpdateTabWidth(index);
    if (GetSafeHwnd() != nullptr)
        Invalidate();
    // When no tab was current, the last one becomes current, without a notice to the notify
    // window.
    if (m_nCurrent < 0) {
        m_nCurrent = GetTabCount() - 1;
        MakeTabVisible(m_nCurrent);
    }
    return index;
}

void CGXTabBeam::DeleteTab(int nTab)
{
    if (nTab < 0 || nTab >= GetTabCount())
        return;
    if (nTab == m_nCurrent) {
        // Deleting the current tab makes the first one current and scrolls back to the start; no
        // notice is sent.
        m_nCurrent = 0;
        m_nFirstTab = 0;
    } else if (nTab < m_nCurrent) {
        // A tab before the current one goes: the current tab moves one place down and stays
        // current. Left as it was, the index pointed at the next tab, or past the last.
        --m_nCurrent;
    }
    // Keeps the same tabs in view: with tab 3 current and tab 2 first, deleting tab 1 makes them 2
    // and 1.
    if (nTab < m_nFirstTab)
        --m_nFirstTab;
    m_tabs.erase(m_tabs.begin() + nTab);
    const int count = GetTabCount();
    // Brings both indexes back into range for the shorter list; with no tabs left the current one
    // is -1 and the first is 0.
    m_nCurrent = count == 0 ? -1 : std::min(m_nCurrent, count - 1);
    m_nFirstTab = std::clamp(m_nFirstTab, 0, std::max(count - 1, 0));
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CGXTabBeam::UpdateTabWidth(int nTab)
{
    if (nTab < 0 || nTab >= GetTabCount())
        return;
    CGXTabInfo& tab = GetTab(nTab);
    {
        // Before the window exists, the screen's device context serves for measuring.
        CClientDC dc(GetSafeHwnd() != nullptr ? this : nullptr);
        // Measured in bold, the font of the current tab, so the width stays the same when the tab
        // becomes current or stops being so.
        CFont* old = dc.SelectObject(&m_fontBold);
        tab.nWidth = dc.GetTextExtent(tab.sLabel).cx + m_nMargin;
        dc.SelectObject(old);
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

int CGXTabBeam::FindTab(const CWnd* pWnd)
{
    for (int i = 0; i < GetTabCount(); ++i)
        if (GetTab(i).pExtra == pWnd)
            return i;
    return -1;
}

void CGXTabBeam::SetTabBkColor(int nTab, COLORREF color)
{
    if (nTab < 0 || nTab >= GetTabCount())
        return;
    GetTab(nTab).SetBkColor(color);
    // The flag makes DrawTab use the tab's own brush and keeps OnSysColorChange from replacing the
    // colour.
    GetTab(nTab).nColorFlags |= CGXTabInfo::kOwnBkColor;
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CGXTabBeam::SetTabSelColor(int nTab, COLORREF color)
{
    if (nTab < 0 || nTab >= GetTabCount())
        return;
    GetTab(nTab).SetSelColor(color);
    GetTab(nTab).nColorFlags |= CGXTabInfo::kOwnSelColor;
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CGXTabBeam::SetButtons(BOOL bShow, int nCount)
{
    m_bButtons = bShow;
    // Any shown count other than 4 becomes 2, and hidden buttons count as 0, which also makes the
    // button area 0.
    m_nButtons = bShow ? (nCount == 4 ? 4 : 2) : 0;
    m_nButtonArea = m_nButtons * m_nButtonWidth;
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

// ---- drawing

void CGXTabBeam::DrawTab(CDC* pDC, int nTab, BOOL bHot)
{
    CGXTabInfo& tab = GetTab(nTab);
    const int x0 = GetTabOffset(nTab);
    const int w = tab.nWidth;
    const int m = m_nMargin;
    const int h = m_nBeamHeight;
    const BOOL current = nTab == m_nCurrent;

    // The shape is wide at the top and narrow at the bottom: with x0 0, width 50, margin 5 and
    // height 17 it runs from 0 to 60 at the top and from 5 to 55 at the bottom.
    const POINT shape[4] = {{x0, 0}, {x0 + w + 2 * m, 0}, {x0 + w + m, h}, {x0 + m, h}};
    CRgn rgn;
    rgn.CreatePolygonRgn(shape, 4, ALTERNATE);
    CBrush* fill = nullptr;
    // Marked tabs are filled like the current one; a tab's own brush is used only when its colour
    // was set for it.
    if (current || tab.bMarked)
        fill = (tab.nColorFlags & CGXTabInfo::kOwnSelColor) ? &tab.brSel : &m_brWindow;
    else
        fill = (tab.nColorFlags & CGXTabInfo::kOwnBkColor) ? &tab.brBk : &m_brFace;
    pDC->FillRgn(&rgn, fill);
    // The themed look covers the fill for a hot or current tab, so it must come before the frame
    // and the label.
    if ((bHot || current) && Themed()) {
        CThemeScope theme(m_hWnd, u"HEADER");
        if (theme.Get() != nullptr) {
            const CRect box(x0, 0, x0 + w + 2 * m, h);
            VsDrawThemeBackground(theme.Get(), pDC->GetSafeHdc(), kHeaderItem, HIS_HOT, &box,
                                  nullptr);
        }
    }
    pDC->FrameRgn(&rgn, &m_brBlack, 1, 1);
    // The current tab joins the sheet above it.
    if (current)
        pDC->FillSolidRect(x0, 0, w + 2 * m, 1, m_clrWindow);

    CPen* oldPen = pDC->SelectObject(&m_penShadow);
    // The shadow runs just inside the bottom edge and up the right slant, leaving the black frame
    // visible.
    pDC->MoveTo(x0 + m + 1, h - 1);
    pDC->LineTo(x0 + w + m - 1, h - 1);
    pDC->LineTo(x0 + w + 2 * m - 2, 0);
    pDC->SelectObject(oldPen);

    pDC->SetTextColor(current ? m_clrTextCurrent : m_clrText);
    pDC->SetBkColor(tab.bMarked ? m_clrWindow : m_clrFace);
    pDC->SetBkMode(TRANSPARENT);
    CFont* oldFont = pDC->SelectObject(current ? &m_fontBold : &m_fontNormal);
    // Centres the label by the height of one letter; the limit of 0 keeps a font taller than the
    // beam from starting above it.
    const int top = std::max(0, (h - pDC->GetTextExtent("t", 1).cy) / 2);
    CRect text(x0 + m, top, x0 + m + w, h);
    pDC->DrawText(tab.sLabel, &text, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SelectObject(oldFont);
}

BOOL CGXTabBeam::IsButtonDisabled(int nButton)
{
    // With fewer than two tabs there is nowhere to scroll to.
    if (GetTabCount() < 2)
        return TRUE;
    if (nButton == kFirst || nButton == kPrevious)
        return m_nFirstTab <= 0;
    // Scrolling on is possible only while the last tab is not yet shown whole.
    return GetLastVisibleTab() >= GetTabCount() - 1;
}

CRect CGXTabBeam::ButtonRect(int nButton) const
{
    // A pair of buttons shows only previous and next, numbers 1 and 2, which take places 0 and 1;
    // with four, number and place agree.
    const int place = m_nButtons == 2 ? nButton - 1 : nButton;
    return CRect(place * m_nButtonWidth, 0, (place + 1) * m_nButtonWidth, m_nBeamHeight);
}

void CGXTabBeam::DrawScrollButton(CDC* pDC, int nButton, BOOL bPressed)
{
    const CRect rect = ButtonRect(nButton);
    const BOOL disabled = IsButtonDisabled(nButton);
    BOOL drawn = FALSE;
    if (Themed()) {
        CThemeScope theme(m_hWnd, u"BUTTON");
        if (theme.Get() != nullptr) {
            // Disabled comes before pressed, and pressed before hot.
            const int state = disabled ? kButtonDisabled
                              : bPressed ? PBS_PRESSED
                              : m_abHotButton[nButton] ? PBS_HOT
                                                       : PBS_NORMAL;
            drawn = VsDrawThemeBackground(theme.Get(), pDC->GetSafeHdc(), BP_PUSHBUTTON, state,
                                          &rect, nullptr) == 0;
        }
    }
    // The classic look is drawn without visual styles and also when the theme call fails, that is,
    // returns anything but 0.
    if (!drawn) {
        const CGXAppData* app = GXGetAppData();
        const COLORREF highlight = app->GetSysColorCached(COLOR_BTNHIGHLIGHT);
        const COLORREF shadow = app->GetSysColorCached(COLOR_BTNSHADOW);
        pDC->FillSolidRect(&rect, m_clrFace);
        CBrush frame(app->GetSysColorCached(COLOR_WINDOWFRAME));
        pDC->FrameRect(&rect, &frame);
        CRect inner = rect;
        inner.DeflateRect(1, 1);
        if (bPressed) {
            pDC->FillSolidRect(inner.left, inner.top, inner.Width(), 1, shadow);
            pDC->FillSolidRect(inner.left, inner.top, 1, inner.Height(), shadow);
        } else {
            pDC->Draw3dRect(&inner, highlight, shadow);
        }
        // The black line under the buttons.
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, RGB(0, 0, 0));
    }

    // The arrow: vertical lines 1, 3, 5, 7 (and 9 on a tall beam) pixels high.
    const int lines = m_nBeamHeight >= 20 ? 5 : 4;
    const COLORREF color = disabled ? kDisabledArrow : RGB(0, 0, 0);
    // A pressed button moves its arrow one pixel right and down.
    const int shift = bPressed ? 1 : 0;
    const int left = rect.left + (rect.Width() - lines) / 2 + shift;
    const int middle = rect.top + rect.Height() / 2 + shift;
    const BOOL pointsLeft = nButton == kFirst || nButton == kPrevious;
    for (int i = 0; i < lines; ++i) {
        const int x = pointsLeft ? left + i : left + lines - 1 - i;
        pDC->FillSolidRect(x, middle - i, 1, 2 * i + 1, color);
    }
    // The end bar is as tall as the arrow's longest line and stands one pixel clear of it: in
    // front of the tip for first, behind it in pointing direction for last.
    if (nButton == kFirst)
        pDC->FillSolidRect(left - 2, middle - lines + 1, 1, 2 * lines - 1, color);
    else if (nButton == kLast)
        pDC->FillSolidRect(left + lines + 1, middle - lines + 1, 1, 2 * lines - 1, color);
}

void CGXTabBeam::DrawButtons(CDC* pDC)
{
    const int first = m_nButtons == 2 ? kPrevious : kFirst;
    for (int b = first; b < first + m_nButtons; ++b)
        DrawScrollButton(pDC, b, m_bPressedLook && b == m_nPressedButton);
}

void CGXTabBeam::RedrawButtons()
{
    if (!m_bButtons || GetSafeHwnd() == nullptr)
        return;
    // Draws straight to the window instead of invalidating, so a press shows at once.
    CClientDC dc(this);
    DrawButtons(&dc);
}

void CGXTabBeam::PaintBeam(CDC* pDC, const CRect& rcPaint)
{
    CRect client;
    GetClientRect(&client);
    const BOOL themed = Themed();
    BOOL background = FALSE;
    if (themed) {
        CThemeScope theme(m_hWnd, u"HEADER");
        background = theme.Get() != nullptr &&
                     VsDrawThemeBackground(theme.Get(), pDC->GetSafeHdc(), 0, 0, &client,
                                           nullptr) == 0;
    }
    if (!background)
        pDC->FillSolidRect(&client, m_clrBackground);

    const CRect buttons(0, 0, m_nButtonArea, m_nBeamHeight);
    CRect hit;
    // The buttons are drawn only when the area to paint touches them, or while m_nRepaintFrom is
    // set.
    if (m_bButtons && (m_nRepaintFrom != -1 || hit.IntersectRect(&rcPaint, &buttons)))
        DrawButtons(pDC);

    const int save = pDC->SaveDC();
    // Keeps the tabs off the buttons: the tab before the first one, and a current tab scrolled out
    // to the left, reach into that area.
    if (m_bButtons)
        pDC->ExcludeClipRect(0, 0, m_nButtonArea, client.bottom);
    const CRect area(m_bButtons ? m_nButtonArea : 0, 1, client.right, client.bottom);
    BOOL item = FALSE;
    if (themed) {
        CThemeScope theme(m_hWnd, u"HEADER");
        item = theme.Get() != nullptr &&
               VsDrawThemeBackground(theme.Get(), pDC->GetSafeHdc(), kHeaderItem, HIS_NORMAL,
                                     &area, nullptr) == 0;
    }
    if (!item)
        pDC->FillSolidRect(&area, m_clrBackground);
    pDC->FillSolidRect(area.left, 0, area.Width(), 1, RGB(0, 0, 0));

    // Right to left, so each tab overlaps its right neighbour; the current one last, on top.
    int last = m_nFirstTab - 1;
    // Finds the last tab that starts inside the window, even if it is cut off, unlike
    // GetLastVisibleTab.
    for (int i = m_nFirstTab; i < GetTabCount() && GetTabOffset(i) < client.right; ++i)
        last = i;
    // Starts one tab before the first visible one, because its right slant still shows in the
    // first margin of the tab area; SelectTabAt counts clicks there for that tab.
    for (int i = last; i >= std::max(m_nFirstTab - 1, 0); --i)
        if (i != m_nCurrent)
            DrawTab(pDC, i, GetTab(i).bHot);
    if (m_nCurrent >= 0 && m_nCurrent < GetTabCount())
        DrawTab(pDC, m_nCurrent, GetTab(m_nCurrent).bHot);
    pDC->RestoreDC(save);
}

void CGXTabBeam::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    // Drawn off screen and copied, so the overlapping tabs never flicker.
    CDC memDC;
    CBitmap bitmap;
    if (!memDC.CreateCompatibleDC(&dc) ||
        !bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) {
        // Without memory for the off-screen bitmap the beam is painted directly, flicker or not.
        PaintBeam(&dc, CRect(dc.m_ps.rcPaint));
        return;
    }
    CBitmap* old = memDC.SelectObject(&bitmap);
    memDC.SetBrushOrg(0, 0);
    const CRect paint(dc.m_ps.rcPaint);
    PaintBeam(&memDC, paint);
    // Only the invalid part is copied, so buttons that PaintBeam skipped are not overwritten on
    // screen.
    dc.BitBlt(paint.left, paint.top, paint.Width(), paint.Height(), &memDC, paint.left,
              paint.top, SRCCOPY);
    // The bitmap must leave the device context before it is destroyed, as a selected bitmap cannot
    // be deleted.
    memDC.SelectObject(old);
}

BOOL CGXTabBeam::OnEraseBkgnd(CDC* pDC)
{
    // Only during a splitter drag: the part the beam gave up shows the background at once.
    if (m_nRepaintFrom >= 0) {
        CRect client;
        GetClientRect(&client);
        client.left = m_nRepaintFrom;
        pDC->FillSolidRect(&client, m_clrBackground);
    }
    // TRUE tells Windows the background is done; OnPaint covers the whole area anyway.
    return TRUE;
}

// ---- mouse

int CGXTabBeam::ScrollButtonFromPoint(int x, int y, int nExpected, BOOL bScroll)
{
    // Finds the enabled button under a point and, with bScroll, scrolls by it too. A point
    // outside, a disabled button, or one other than nExpected gives -1; an nExpected of -1 accepts
    // any button.
    if (!m_bButtons || y < 0 || y >= m_nBeamHeight || x < 0 || x >= m_nButtonArea)
        return -1;
    // With two buttons 17 pixels wide, x = 20 is place 1 and so button 2.
    const int place = x / m_nButtonWidth;
    const int button = m_nButtons == 2 ? place + 1 : place;
    if (nExpected != -1 && button != nExpected)
        return -1;
    if (IsButtonDisabled(button))
        return -1;
    if (bScroll)
        ScrollTabs(button);
    return button;
}

void CGXTabBeam::ScrollTabs(int nHow)
{
    // Sent, not posted, so the parent has handled the cancel before the tabs move. It goes out
    // even if the row then stays where it is.
    if (CWnd* parent = GetParent())
        parent->SendMessage(kGXTabCancelRename);
    int target = m_nFirstTab;
    switch (nHow) {
    case kFirst: target = 0; break;
    case kPrevious: target = m_nFirstTab - 1; break;
    case kNext: target = m_nFirstTab + 1; break;
    case kLast: target = GetTabCount() - 1; break;
    default: return;
    }
    // Last aims at the last tab, but the limit stops at the first tab from which the rest fills
    // the beam.
    target = std::clamp(target, 0, GetMaxFirstTab());
    if (target == m_nFirstTab)
        return;
    m_nFirstTab = target;
    if (GetSafeHwnd() == nullptr)
        return;
    // The whole row repaints: the current tab lies over its neighbours wherever it is, and
    // the buttons' enabled look may have changed. Painting goes off screen, so nothing flickers.
    Invalidate(FALSE);
}

void CGXTabBeam::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int button = ScrollButtonFromPoint(point.x, point.y, -1, TRUE);
    if (button >= 0) {
        // The first scroll has already happened in the hit test above. The call below returns only
        // when the press has ended.
        m_nPressedButton = button;
        m_bPressedLook = TRUE;
        RedrawButtons();
        TrackScrollButton(WM_LBUTTONUP);
        return;
    }
    // A click on a disabled button, or in the gap beside the buttons, ends here and selects
    // nothing.
    if (point.x < TabAreaLeft() && m_bButtons)
        return;
    if (nFlags & MK_CONTROL) {
        const int tab = TabFromX(point.x);
        if (tab >= 0) {
            // Ctrl changes only the mark: the current tab stays and no notice is sent.
            GetTab(tab).bMarked = !GetTab(tab).bMarked;
            Invalidate();
        }
    } else if (nFlags & MK_SHIFT) {
        const int tab = TabFromX(point.x);
        if (tab >= 0 && m_nCurrent >= 0) {
            // Shift marks everything between the current and the clicked tab, both included, and
            // leaves earlier marks alone.
            for (int i = std::min(tab, m_nCurrent); i <= std::max(tab, m_nCurrent); ++i)
                GetTab(i).bMarked = TRUE;
            Invalidate();
        }
    } else {
        SelectTabAt(point.x, point.y);
    }
}

void CGXTabBeam::SelectTabAt(int x, int /*y*/)
{
    const int left = TabAreaLeft();
    if (x < left)
        return;
    // The first margin of the tab area shows the slant of the tab before the first visible one, so
    // a click there picks that tab, or tab 0 when there is none before.
    const int tab = x < left + m_nMargin ? std::max(m_nFirstTab - 1, 0) : TabFromX(x);
    if (tab < 0 || tab >= GetTabCount())
        return;
    CWnd* notify = NotifyWnd();
    // Any answer other than 0 refuses the change, before the current tab or the marks are touched.
    if (notify != nullptr && notify->SendMessage(kGXTabCanChange, static_cast<WPARAM>(tab)) != 0)
        return;
    BOOL changed = tab != m_nCurrent;
    m_nCurrent = tab;
    // Clicking a marked tab keeps the marked group; clicking an unmarked one clears all marks.
    if (!GetTab(tab).bMarked) {
        for (auto& t : m_tabs) {
            if (t->bMarked) {
                t->bMarked = FALSE;
                changed = TRUE;
            }
        }
    }
    MakeTabVisible(tab);
    if (changed)
        Invalidate();
    // Posted even when the tab was current already, so the receiver must cope with an activation
    // that changes nothing.
    if (notify != nullptr)
        notify->PostMessage(kGXTabActivate, static_cast<WPARAM>(m_nCurrent));
}

void CGXTabBeam::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const int tab = point.x >= TabAreaLeft() ? TabFromX(point.x) : -1;
    if (tab >= 0 && tab == m_nCurrent && tab >= m_nFirstTab && tab <= GetLastVisibleTab()) {
        if (CWnd* notify = NotifyWnd())
            notify->PostMessage(kGXTabRename, static_cast<WPARAM>(tab));
        return;
    }
    // Any other double-click counts as a second press, so quick clicks on a scroll button each
    // scroll.
    OnLButtonDown(nFlags, point);
}

void CGXTabBeam::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/)
{
    // A release that does not belong to a button press, such as the one after a click on a tab, is
    // ignored.
    if (!m_bTracking && m_nPressedButton < 0)
        return;
    // Clearing this flag also ends the loop in TrackScrollButton, which dispatches the release to
    // this handler.
    m_bTracking = FALSE;
    const BOOL wasPressed = m_bPressedLook;
    m_bPressedLook = FALSE;
    m_nPressedButton = -1;
    if (wasPressed)
        RedrawButtons();
}

void CGXTabBeam::TrackScrollButton(UINT nEndMsg)
{
    SetCapture();
    m_bTracking = TRUE;
    IClock* clock = GetClock();
    ULONGLONG last = clock->Now();
    DWORD interval = kFirstRepeatMs;
    // The window is checked again on each round, because a dispatched message may have destroyed
    // it.
    while (m_bTracking && GetSafeHwnd() != nullptr) {
        MSG msg;
        if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            // Mouse moves are dropped; the loop asks for the cursor position itself whenever a
            // repeat is due.
            if (msg.message == WM_MOUSEMOVE)
                continue;
            ::DispatchMessage(&msg);
            if (msg.message == nEndMsg)
                break;
            continue;
        }
        // Whoever took the mouse away ended the press (a message box, a cancel).
        if (::GetCapture() != m_hWnd)
            break;
        const ULONGLONG now = clock->Now();
        if (now - last < interval) {
            clock->Sleep(static_cast<DWORD>(std::min<ULONGLONG>(interval - (now - last),
                                                                kIdleSliceMs)));
            continue;
        }
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        // OnMouseMove does the repeat: it scrolls if the cursor is still over the pressed button
        // and otherwise only shows the button released.
        OnMouseMove(MK_LBUTTON, point);
        last = clock->Now();
        // The waits run 200, 180, 160, 140, 120 and then stay at 100 ms.
        if (interval > kFastestRepeatMs)
            interval -= kRepeatStepMs;
    }
    m_bTracking = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

BOOL CGXTabBeam::ClearHot()
{
    BOOL any = FALSE;
    for (BOOL& hot : m_abHotButton) {
        // Tells the caller whether anything was hot, so that the beam repaints only when its look
        // changes.
        any = any || hot;
        hot = FALSE;
    }
    for (auto& tab : m_tabs) {
        any = any || tab->bHot;
        tab->bHot = FALSE;
    }
    return any;
}

void CGXTabBeam::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    ::SetCursor(m_hcurArrow);
    if (Themed()) {
        BOOL changed = FALSE;
        const int button = ScrollButtonFromPoint(point.x, point.y, -1, FALSE);
        for (int b = 0; b < 4; ++b) {
            const BOOL hot = b == button;
            changed = changed || hot != m_abHotButton[b];
            m_abHotButton[b] = hot;
        }
        const int tab = button < 0 && point.y >= 0 && point.y < m_nBeamHeight
                            ? TabFromX(point.x) : -1;
        for (int i = 0; i < GetTabCount(); ++i) {
            const BOOL hot = i == tab;
            changed = changed || hot != GetTab(i).bHot;
            GetTab(i).bHot = hot;
        }
        if (changed)
            Invalidate(FALSE);
        // Windows reports the mouse leaving once per request, so a new request is made only after
        // WindowProc has seen the last one end.
        if (!m_bTrackingLeave) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
            m_bTrackingLeave = VsTrackMouseEvent(&track);
        }
    }
    if (!m_bTracking || m_nPressedButton < 0)
        return;
    // Also FALSE when the button has become disabled, so scrolling stops at the end of the row.
    const BOOL over = ScrollButtonFromPoint(point.x, point.y, m_nPressedButton, FALSE) >= 0;
    if (!over) {
        if (m_bPressedLook) {
            // Leaving the button only raises it; the press goes on, and coming back presses and
            // scrolls again.
            m_bPressedLook = FALSE;
            RedrawButtons();
        }
        return;
    }
    if (!m_bPressedLook) {
        m_bPressedLook = TRUE;
        RedrawButtons();
    }
    ScrollButtonFromPoint(point.x, point.y, m_nPressedButton, TRUE);
    // If this scroll reached the end, the button is shown raised and disabled at once.
    if (IsButtonDisabled(m_nPressedButton)) {
        m_bPressedLook = FALSE;
        RedrawButtons();
    }
}

LRESULT CGXTabBeam::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSELEAVE) {
        m_bTrackingLeave = FALSE;
        if (ClearHot())
            Invalidate(FALSE);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CGXTabBeam::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    // The system colours are updated first, as LoadColors reads the cached values.
    GXGetSysColors()->UpdateSysColors();
    LoadColors();
    for (auto& tab : m_tabs) {
        if (!(tab->nColorFlags & CGXTabInfo::kOwnBkColor))
            tab->SetBkColor(m_clrFace);
        if (!(tab->nColorFlags & CGXTabInfo::kOwnSelColor))
            tab->SetSelColor(m_clrWindow);
    }
    Invalidate();
}

void CGXTabBeam::OnSettingChange(UINT uFlags, LPCSTR lpszSection)
{
    CWnd::OnSettingChange(uFlags, lpszSection);
    const int height = GetSystemMetrics(SM_CYHSCROLL);
    // Many settings arrive here; only a new scroll bar height changes the beam.
    if (height == m_nBeamHeight)
        return;
    m_nBeamHeight = height;
    m_nButtonWidth = height;
    m_nButtonArea = m_nButtons * m_nButtonWidth;
    CreateFonts();
    // Every tab is measured again with the new bold font, which also replaces a width passed to
    // InsertTab.
    for (int i = 0; i < GetTabCount(); ++i)
        UpdateTabWidth(i);
    Invalidate();
}

// ---- the window class

void CGXTabBeam::PostNcDestroy()
{
    // This is the last call a window object gets from the framework, so deleting it here leaves no
    // later handler without its object.
    GXDeleteIfMadeByClassProc(this);
}

LPCTSTR CGXTabBeam::RegisterWndClass(HINSTANCE hInstance)
{
    return GXRegisterClassProcWndClass(hInstance, kClassName, &TabBeamClassProc);
}

BOOL CGXTabBeam::UnregisterWndClass(HINSTANCE hInstance)
{
    // Must name the class exactly as it was registered; Windows refuses while a window of the
    // class still exists.
    return ::UnregisterClass(kClassName, hInstance);
}
