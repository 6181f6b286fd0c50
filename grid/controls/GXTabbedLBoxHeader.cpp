/*
 * Shows the title row of a multi-column combo's list in a pop-up that never takes activation on a
 * click. The owner creates it, then passes in the layout, font and title line; the setters only
 * store these and do not repaint, so they belong before the window is shown or invalidated.
 * Painting goes from WindowProc to DrawHeader, which fills the whole client area and splits the
 * title line at the same column edges as the list.
 */
#include "grid/controls/GXTabbedLBoxHeader.h"

#include "grid/controls/GXTabbedComboBox.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDIBPool.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/WinUserConstants.h"

IMPLEMENT_DYNAMIC(CGXTabbedLBoxHeader, CWnd)

BOOL CGXTabbedLBoxHeader::Create()
{
    const CString& popupClass = GXGetAppData()->m_strPopupClass;
    if (popupClass.IsEmpty())
        return FALSE;
    // A window of the desktop, as the list's pop-up is: the grid must not take its
    // activation as the user leaving the cell.
    const int transition = IsGridPopupActive();
    // The earlier state is put back afterwards, whether or not creation succeeded, so a call made
    // while the flag is already set does not clear it.
    GXSetGridPopupActive(TRUE);
    const BOOL created =
        CreateEx(WS_EX_TOOLWINDOW, popupClass, nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
    GXSetGridPopupActive(transition);
    return created;
}

void CGXTabbedLBoxHeader::SetLayout(BOOL bShowAllColumns, int nDisplayColumn, int nColumnCount,
                                    const std::vector<int>& anColumnEdges)
{
    m_bShowAllColumns = bShowAllColumns;
    m_nDisplayColumn = nDisplayColumn;
    m_nColumnCount = nColumnCount;
    m_anColumnEdges = anColumnEdges;
}

void CGXTabbedLBoxHeader::DrawHeader(CDC* pDC, const CRect& rectClient)
{
    CGXAppData* appData = GXGetAppData();
    pDC->FillSolidRect(&rectClient, appData->GetSysColorCached(COLOR_BTNFACE));
    // The font is borrowed, not owned, and must outlive its use here; with none set, the DC's
    // current font draws the titles.
    CFont* oldFont = m_pFont != nullptr ? pDC->SelectObject(m_pFont) : nullptr;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldText = pDC->SetTextColor(appData->GetSysColorCached(COLOR_BTNTEXT));
    constexpr UINT format = DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    // A title naming a pool bitmap shows the bitmap.
    const auto drawTitle = [pDC](const CString& title, CRect& box) {
        HGLOBAL dib = nullptr;
        CSize size;
        if (CGXTabbedComboBox::GetPoolBitmap(title, dib, size))
            StretchDIBToDC(pDC, dib, box, 0, DT_CENTER | DT_VCENTER);
        else
            pDC->DrawText(title, &box, format);
    };
    // The title line carries the list's display-text prefix when the display column is not
    // the first.
    const CString row = m_nDisplayColumn > 0
                            ? m_strTitleLine.Mid(m_strTitleLine.Find('\t') + 1)
                            : m_strTitleLine;
    // Columns are counted after the prefix is gone. With display column 2, "C, A, B, C" (tabs
    // between) becomes "A, B, C", and index 2 finds C.
    if (!m_bShowAllColumns) {
        CRect box = rectClient;
        pDC->DrawEdge(&box, EDGE_RAISED, BF_RECT);
        drawTitle(CGXTabbedComboBox::GetColumnText(row, m_nDisplayColumn), box);
    } else {
        int left = rectClient.left;
        for (size_t i = 0; i < m_anColumnEdges.size(); ++i) {
            // Each box stops one pixel short of its edge: edges 50 and 120 give boxes 0-49 and
            // 50-119. A zero-width column gets no box.
            const int right = rectClient.left + m_anColumnEdges[i] - 1;
            if (right > left) {
                CRect box(left, rectClient.top, right, rectClient.bottom);
                pDC->DrawEdge(&box, EDGE_RAISED, BF_RECT);
                box.DeflateRect(2, 0);
                drawTitle(CGXTabbedComboBox::GetColumnText(row, static_cast<int>(i)), box);
            }
            left = rectClient.left + m_anColumnEdges[i];
        }
    }
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldMode);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}

LRESULT CGXTabbedLBoxHeader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        DrawHeader(&dc, client);
        return 0;
    }
    // DrawHeader covers every pixel, so erasing first would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    // The click is still delivered, but activation stays where it was and the open list is not
    // disturbed.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
