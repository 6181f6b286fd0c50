/*
 * Runs the pop-up window around a combo's drop-down list. Create shows it, SetColors prepares the
 * brush and colours, and WindowProc answers colour queries with them and passes the list's
 * commands to m_pOwner. The list object is owned and deleted here; the owner window is only
 * referred to.
 */
#include "grid/controls/GXGridCombo.h"

#include "grid/engine/GXAppData.h"
#include "platform/ui/framework/ListBox.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinUserConstants.h"

IMPLEMENT_DYNAMIC(CGXGridCombo, CWnd)

CGXGridCombo::CGXGridCombo(CWnd* pOwner, UINT nID) : m_pOwner(pOwner), m_nID(nID) {}

CGXGridCombo::~CGXGridCombo()
{
    // The window goes while the list object still exists.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    delete m_pListBox;
}

BOOL CGXGridCombo::Create(const CRect& rect)
{
    const CString& popupClass = GXGetAppData()->m_strPopupClass;
    if (popupClass.IsEmpty())
        return FALSE;
    // A window of the desktop: no parent. The grid must not take the new window's activation as the user leaving it.
    const int transition = IsGridPopupActive();
    GXSetGridPopupActive(TRUE);
    // For a rectangle from 100 to 200 the window starts at 99 and is 101 wide, so its right edge
    // stays at 200.
    const BOOL created =
        CreateEx(WS_EX_TOOLWINDOW, popupClass, nullptr, WS_POPUP | WS_VISIBLE, rect.left - 1,
                 rect.top, rect.Width() + 1, rect.Height(), nullptr, nullptr);
    // Puts back the earlier state, not FALSE, in case the flag was already set.
    GXSetGridPopupActive(transition);
    return created;
}

void CGXGridCombo::SetColors(COLORREF rgbText, COLORREF rgbBack)
{
    m_rgbText = rgbText;
    m_rgbBack = rgbBack;
    // The old brush must go before the member can take a new one.
    m_brush.DeleteObject();
    m_bColorsSet = m_brush.CreateSolidBrush(rgbBack);
}

LRESULT CGXGridCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSCOMMAND:
        return 0;    // no system-menu actions on the pop-up
    case WM_ACTIVATE:
        return DefWindowProc(message, wParam, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        if (m_bColorsSet) {
            const auto hdc = reinterpret_cast<HDC>(wParam);
            ::SetTextColor(hdc, m_rgbText);
            ::SetBkColor(hdc, m_rgbBack);
            // The brush stays ours; the system only paints with it.
            return reinterpret_cast<LRESULT>(m_brush.GetSafeHandle());
        }
        break;
    case WM_COMMAND:
        if (m_pListBox != nullptr && m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr &&
            reinterpret_cast<HWND>(lParam) == m_pListBox->GetSafeHwnd()) {
            m_pOwner->SendMessage(WM_COMMAND, wParam, lParam);
            return 0;
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
