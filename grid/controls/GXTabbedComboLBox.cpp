/*
 * Paints and measures the rows of a multi-column combo's open list. The list holds no layout of
 * its own: colours, column edges, item height and the show-all-columns choice are read from the
 * combo at each call, so a change there shows at the next repaint. An item's text is a
 * tab-separated row, which the combo may prefix with the display text; ItemRow removes that prefix
 * before columns are counted.
 */
#include "grid/controls/GXTabbedComboLBox.h"

#include "grid/controls/GXTabbedComboBox.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDIBPool.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGXTabbedComboLBox, CGXComboListBox)

CGXTabbedComboLBox::CGXTabbedComboLBox(CGXTabbedComboBox* pCombo)
    : CGXComboListBox(pCombo), m_pCombo(pCombo)
{
}

void CGXTabbedComboLBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct == nullptr || m_pCombo == nullptr)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pDC == nullptr)
        return;
    const CRect item(lpDrawItemStruct->rcItem);
    // DrawFocusRect inverts pixels, so a second call on the same rectangle removes the first. A
    // pure focus change therefore toggles the frame and must leave before anything is repainted.
    if (lpDrawItemStruct->itemAction == ODA_FOCUS) {
        pDC->DrawFocusRect(&item);
        return;
    }
    // An empty list sends item -1, which arrives unsigned; the cast makes it negative so that it
    // is caught here.
    if (static_cast<int>(lpDrawItemStruct->itemID) < 0 ||
        static_cast<int>(lpDrawItemStruct->itemID) >= GetCount())
        return;
    const BOOL selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CGXAppData* appData = GXGetAppData();
    const COLORREF back = selected ? appData->GetSysColorCached(COLOR_HIGHLIGHT)
                                   : m_pCombo->GetListBackColor();
    const COLORREF text = selected ? appData->GetSysColorCached(COLOR_HIGHLIGHTTEXT)
                                   : m_pCombo->GetListTextColor();
    pDC->FillSolidRect(&item, back);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldText = pDC->SetTextColor(text);

    CString itemText;
    GetText(static_cast<int>(lpDrawItemStruct->itemID), itemText);
    constexpr UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT;
    if (!m_pCombo->GetShowAllColumns()) {
        // Only the display text, across the whole width.
        CRect cell = item;
        cell.left += 2;
        // The text is read with any prefix still on, so column 0 is the display text whichever
        // column is shown.
        const CString shown = CGXTabbedComboBox::GetColumnText(itemText, 0);
        HGLOBAL dib = nullptr;
        CSize size;
        if (CGXTabbedComboBox::GetPoolBitmap(shown, dib, size))
            StretchDIBToDC(pDC, dib, cell, 0, DT_LEFT | DT_VCENTER);
        else
            pDC->DrawText(shown, &cell, format);
    } else {
        const CString row = m_pCombo->ItemRow(itemText);
        const std::vector<int>& edges = m_pCombo->GetColumnEdges();
        int left = item.left;
        for (size_t i = 0; i < edges.size(); ++i) {
            // Edges are running offsets from the item's left, not widths: edges 50 and 120 give
            // columns 0-50 and 50-120. Text in the first is kept to 2-48, just short of the grid
            // line at 48, while the last column's text may run to the item's right.
            const int right = item.left + edges[i];
            const int width = right - left;
            if (width > 0) {
                CRect cell(left + 2, item.top, right - 2, item.bottom);
                if (i + 1 == edges.size())
                    cell.right = item.right;
                const CString column = CGXTabbedComboBox::GetColumnText(row, static_cast<int>(i));
                HGLOBAL dib = nullptr;
                CSize size;
                if (CGXTabbedComboBox::GetPoolBitmap(column, dib, size))
                    StretchDIBToDC(pDC, dib, cell, 0, DT_LEFT | DT_VCENTER);
                else
                    pDC->DrawText(column, &cell, format);
                // The column's grid line, 2 pixels inside its right edge.
                pDC->FillSolidRect(right - 2, item.top, 1, item.Height(),
                                   m_pCombo->GetGridLineColor());
            }
            // Advances for a zero-width column too, so a hidden column leaves no gap and later
            // ones keep their index.
            left = right;
        }
    }
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldMode);
    if ((lpDrawItemStruct->itemState & ODS_FOCUS) != 0)
        pDC->DrawFocusRect(&item);
}

void CGXTabbedComboLBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct == nullptr || m_pCombo == nullptr)
        return;
    // The list asks before it holds the item's text: the combo names the item it adds.
    CString item = m_pCombo->GetItemTextForMeasure();
    if (item.IsEmpty() && static_cast<int>(lpMeasureItemStruct->itemID) < GetCount())
        GetText(static_cast<int>(lpMeasureItemStruct->itemID), item);
    const int tallest = CGXTabbedComboBox::TallestBitmap(m_pCombo->ItemRow(item));
    // The tallest pool bitmap in the row can raise the height: item height 16 with a 24-pixel
    // bitmap gives 24. The 1 keeps a row from having no height.
    lpMeasureItemStruct->itemHeight =
        static_cast<UINT>(std::max({1, m_pCombo->GetItemHeight(), tallest}));
}

int CGXTabbedComboLBox::CompareItem(LPCOMPAREITEMSTRUCT /*lpCompareItemStruct*/)
{
    return -1;
}
