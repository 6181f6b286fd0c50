/*
 * Creates and paints the pop-up that shows a cell's text as a tip. The font, text rectangle and
 * window text are set from outside before painting; OnPaint only reads them, laying down
 * background, text and frame in that order.
 */
#include "grid/controls/GXTextCellTipWnd.h"

#include "grid/controls/GXButton.h"
#include "grid/controls/GXCellControls.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/win32/SysColors.h"

IMPLEMENT_DYNAMIC(CGXTextCellTipWnd, CGXCellTipWnd)

BEGIN_MESSAGE_MAP(CGXTextCellTipWnd, CGXCellTipWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CGXTextCellTipWnd::CGXTextCellTipWnd(CGXGridCore* pGrid) : CGXCellTipWnd(pGrid, 1) {}

CGXTextCellTipWnd::~CGXTextCellTipWnd() = default;

BOOL CGXTextCellTipWnd::CreateTipWnd()
{
    // The brush is made once and kept, so a repeated call reuses it along with the colour it was
    // made with.
    if (m_brushBackground.GetSafeHandle() == nullptr &&
        !m_brushBackground.CreateSolidBrush(GetSysColor(COLOR_INFOBK)))
        return FALSE;
    return CGXCellTipWnd::CreateTipWnd();
}

void CGXTextCellTipWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // With visual styles the background is the "TOOLTIP" class's part 1 in state 1.
    if (!CGXButton::DrawThemePart(&dc, "TOOLTIP", 1, 1, client))
        dc.FillRect(&client, &m_brushBackground);

    CFont* oldFont = m_font.GetSafeHandle() != nullptr ? dc.SelectObject(&m_font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    CString text;
    GetWindowText(text);
    CRect rectText = m_rectText;
    // Lines break only at line breaks in the text, without word wrap, and DT_NOCLIP lets them run
    // past the rectangle, which mainly fixes the starting point.
    dc.DrawText(text, &rectText, DT_NOPREFIX | DT_NOCLIP);
    if (oldFont != nullptr)
        dc.SelectObject(oldFont);

    CBrush frame;
    if (frame.CreateSolidBrush(RGB(0, 0, 0)))
        dc.FrameRect(&client, &frame);
}
