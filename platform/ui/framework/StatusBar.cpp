/*
 * Lays out and draws a row of text panes and keeps their styles and texts current. SetIndicators
 * builds the pane list and measures each loaded string once; painting and invalidation then both
 * take positions from GetItemRect, so what is drawn and what is repainted agree. During an update
 * pass the bar walks its indicators with a command-state object, whose calls come back as changes
 * to a pane's style or text. Text messages sent to the window are served from the separator pane.
 * Indicators should be set once the window exists, since their widths are measured with its device
 * context and are 0 without it.
 */
#include "platform/ui/framework/StatusBar.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/win32/SysColors.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

// Counted twice in a fixed pane's width by GetItemRect and taken off again by DoPaint, so the two
// must use the same value: text 40 wide gets a pane of 46, and deflating by 3 each side gives the
// 40 back.
constexpr int kPaneMargin = 3;    // inside a pane's border, each side
constexpr int kPaneGap = 2;       // between panes

} // namespace

// The state of one indicator pane while its update handler runs: disabled panes show no text.
class CStatusCmdUI : public CCmdUI
{
public:
    // Changes one bit of the current style and writes it back, so the border and stretch bits
    // survive. SetPaneStyle ignores an unchanged style, so repeated updates cause no repaint.
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        auto* pBar = static_cast<CStatusBar*>(m_pOther);
        const int index = static_cast<int>(m_nIndex);
        UINT style = pBar->GetPaneStyle(index) & ~SBPS_DISABLED;
        if (!bOn)
            style |= SBPS_DISABLED;
        pBar->SetPaneStyle(index, style);
    }
    // Any non-zero value pops the pane out, so 2 (indeterminate) looks the same as 1.
    void SetCheck(int nCheck) override
    {
        auto* pBar = static_cast<CStatusBar*>(m_pOther);
        const int index = static_cast<int>(m_nIndex);
        UINT style = pBar->GetPaneStyle(index) & ~SBPS_POPOUT;
        if (nCheck != 0)
            style |= SBPS_POPOUT;
        pBar->SetPaneStyle(index, style);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCSTR lpszText) override
    {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), lpszText);
    }
};

CStatusBar::CStatusBar()
{
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 0;
}

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(nullptr, dwStyle, pParentWnd, nID);
}

// The control style argument is ignored; only the window style reaches Create.
BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID)
{
    return Create(pParentWnd, dwStyle, nID);
}

// Measures with the font that DoPaint selects; with another font the stored widths would not fit
// the drawn text.
int CStatusBar::TextWidth(const CString& text) const
{
    if (m_hWnd == nullptr)
        return 0;
    CClientDC dc(const_cast<CStatusBar*>(this));
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    return dc.GetTextExtent(text).cx;
}

// Without a window there is nothing to measure with, so a line height of 13 is assumed.
int CStatusBar::TextHeight() const
{
    if (m_hWnd == nullptr)
        return 13;
    CClientDC dc(const_cast<CStatusBar*>(this));
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    return tm.tmHeight;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0 || (nIDCount > 0 && lpIDArray == nullptr))
        return FALSE;
    // The panes are built aside and moved in only at the end, so a string that fails to load
    // returns FALSE and leaves the old panes as they were.
    std::vector<Pane> panes;
    for (int i = 0; i < nIDCount; ++i) {
        Pane pane{lpIDArray[i], SBPS_NORMAL, 0, CString()};
        // Only a separator at index 0 stretches. A later one keeps the normal style and a text
        // width of 0, so it takes just its two margins, 6 pixels.
        if (pane.nID == ID_SEPARATOR) {
            // The message pane: no frame of its own when it is the first, and it stretches.
            if (i == 0)
                pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
        } else {
            if (!pane.strText.LoadString(pane.nID))
                return FALSE;
            pane.cxText = TextWidth(pane.strText);
        }
        panes.push_back(pane);
    }
    m_panes = std::move(panes);
    m_nCount = nIDCount;
    if (m_hWnd != nullptr)
        Invalidate();
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].nID == nIDFind)
            return static_cast<int>(i);
    }
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return 0;
    return m_panes[static_cast<std::size_t>(nIndex)].nID;
}

// The rectangle is emptied first, so a bad index or a bar without a window yields an empty one,
// which DoPaint skips.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (lpRect == nullptr)
        return;
    *lpRect = CRect(0, 0, 0, 0);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()) || m_hWnd == nullptr)
        return;
    CRect inside;
    GetClientRect(&inside);
    CalcInsideRect(inside, TRUE);
    // Fixed panes take their width; stretching panes share what is left.
    int fixed = 0, stretching = 0;
    for (const Pane& pane : m_panes) {
        if (pane.nStyle & SBPS_STRETCH)
            ++stretching;
        else
            fixed += pane.cxText + 2 * kPaneMargin;
    }
    // The index check above has already ruled out an empty list, so size() - 1 cannot wrap around.
    fixed += kPaneGap * static_cast<int>(m_panes.size() - 1);
    // With 600 pixels inside, a stretching pane and one of text width 40, fixed is 46 + 2 = 48 and
    // spare is 552: the panes span 0 to 552 and 554 to 600. When the fixed panes need more than
    // there is, stretching panes shrink to 0.
    const int spare = std::max(0, inside.Width() - fixed);
    int x = inside.left;
    for (int i = 0; i < static_cast<int>(m_panes.size()); ++i) {
        const Pane& pane = m_panes[static_cast<std::size_t>(i)];
        // With several stretching panes the division drops the remainder, which stays unused at
        // the right end.
        const int width = (pane.nStyle & SBPS_STRETCH)
                              ? spare / std::max(1, stretching)
                              : pane.cxText + 2 * kPaneMargin;
        if (i == nIndex) {
            *lpRect = CRect(x, inside.top, x + width, inside.bottom);
            return;
        }
        x += width + kPaneGap;
    }
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return CString();
    return m_panes[static_cast<std::size_t>(nIndex)].strText;
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const
{
    rString = GetPaneText(nIndex);
}

// The pane keeps its width whatever the length of the new text. A null text counts as empty, and
// unchanged text succeeds without a repaint. With bUpdate FALSE the text is stored but nothing is
// invalidated.
BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return FALSE;
    Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    const CString text(lpszNewText != nullptr ? lpszNewText : "");
    if (pane.strText == text)
        return TRUE;
    pane.strText = text;
    if (bUpdate && m_hWnd != nullptr) {
        CRect rect;
        GetItemRect(nIndex, &rect);
        InvalidateRect(&rect);
    }
    return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    nID = GetItemID(nIndex);
    nStyle = GetPaneStyle(nIndex);
    cxWidth = (nIndex >= 0 && nIndex < static_cast<int>(m_panes.size()))
                  ? m_panes[static_cast<std::size_t>(nIndex)].cxText
                  : 0;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return;
    Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    pane.nID = nID;
    pane.nStyle = nStyle;
    // A new width or stretch style moves the neighbouring panes, so the whole bar is invalidated
    // below, not just this pane.
    pane.cxText = std::max(0, cxWidth);
    if (m_hWnd != nullptr)
        Invalidate();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return 0;
    return m_panes[static_cast<std::size_t>(nIndex)].nStyle;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return;
    Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    if (pane.nStyle == nStyle)
        return;
    pane.nStyle = nStyle;
    if (m_hWnd != nullptr) {
        CRect rect;
        GetItemRect(nIndex, &rect);
        InvalidateRect(&rect);
    }
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // The base class supplies the size without the text; the line height and 2 pixels above and
    // below are added to it. Before the window exists that adds 13 + 4 = 17.
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    // One line of the bar's font inside the panes' frames.
    size.cy += TextHeight() + 2 * 2;
    return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    // Indicators are never disabled for want of a handler.
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    // The loop counter is the state object's own index, which its overrides use to find the pane
    // to change. Separators are passed over, so no update handler touches the message pane.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].nID;
        if (state.m_nID != ID_SEPARATOR)
            state.DoUpdate(pTarget, FALSE);
    }
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window's text is the message pane's.
    switch (message) {
    case WM_SETTEXT: {
        // This is the first separator at whatever index it stands. Without one there is no place
        // for the text, and the message fails.
        const int index = CommandToIndex(ID_SEPARATOR);
        if (index < 0)
            return FALSE;
        SetPaneText(index, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    }
    case WM_GETTEXT: {
        // Without a separator the index is -1, for which GetPaneText gives an empty string, so the
        // caller gets just the terminator.
        const CString text = GetPaneText(CommandToIndex(ID_SEPARATOR));
        auto* buffer = reinterpret_cast<LPSTR>(lParam);
        const auto capacity = static_cast<int>(wParam);
        if (buffer == nullptr || capacity <= 0)
            return 0;
        // One character is kept back for the terminator: "Ready" into a buffer of 5 copies 4
        // characters, giving "Read". The returned count leaves out the terminator, as WM_GETTEXT
        // requires.
        const int n = std::min(text.GetLength(), capacity - 1);
        std::memcpy(buffer, text.GetString(), static_cast<std::size_t>(n));
        buffer[n] = '\0';
        return n;
    }
    case WM_GETTEXTLENGTH:
        return GetPaneText(CommandToIndex(ID_SEPARATOR)).GetLength();
    default:
        return CControlBar::WindowProc(message, wParam, lParam);
    }
}

void CStatusBar::DoPaint(CDC* pDC)
{
    pDC->SelectStockObject(DEFAULT_GUI_FONT);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    for (int i = 0; i < static_cast<int>(m_panes.size()); ++i) {
        const Pane& pane = m_panes[static_cast<std::size_t>(i)];
        CRect rect;
        GetItemRect(i, &rect);
        if (rect.IsRectEmpty())
            continue;
        if (!(pane.nStyle & SBPS_NOBORDERS)) {
            // Sunken, or raised for a "checked" (popped out) pane.
            if (pane.nStyle & SBPS_POPOUT)
                pDC->Draw3dRect(&rect, light, shadow);
            else
                pDC->Draw3dRect(&rect, shadow, light);
        }
        // A disabled pane keeps its frame and loses just its text, so the row does not shift when
        // an indicator goes off.
        if (pane.nStyle & SBPS_DISABLED)
            continue;
        CRect text = rect;
        text.DeflateRect(kPaneMargin, 1);
        pDC->DrawText(pane.strText, &text,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    }
}
