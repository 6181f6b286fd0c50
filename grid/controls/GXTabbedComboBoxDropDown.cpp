// The multi-column combo's pop-up: the kept list window, filling it in columns, its header
// and taking a row.

#include "grid/controls/GXTabbedComboBox.h"

#include "grid/controls/GXChoiceList.h"
#include "grid/controls/GXGridCombo.h"
#include "grid/controls/GXTabbedComboLBox.h"
#include "grid/controls/GXTabbedLBoxHeader.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SystemMetrics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

// The base creates the pop-up on the first call and the pointer is kept, so later calls return the
// same window and pay no heed to pParent and rect. If creation fails the pointer stays null and
// the next call tries again.
CGXGridCombo* CGXTabbedComboBox::CreateDropDownWnd(CWnd* pParent, const CRect& rect)
{
    if (m_pKeptDropDown == nullptr)
        m_pKeptDropDown = CGXComboBox::CreateDropDownWnd(pParent, rect);
    return m_pKeptDropDown;
}

// Reuses the kept list as long as it is still the list box of the pop-up passed in. Otherwise a
// new one is made, which then counts as unfilled.
CListBox* CGXTabbedComboBox::CreateListBox(CGXGridCombo* pDropDownWnd, UINT nID)
{
    if (pDropDownWnd == nullptr)
        return nullptr;
    if (m_pKeptList != nullptr && pDropDownWnd->GetListBox() == m_pKeptList)
        return m_pKeptList;
    if (m_dwListBoxStyle == 0)
        m_dwListBoxStyle = WS_VSCROLL | LBS_NOTIFY;
    CRect client;
    pDropDownWnd->GetClientRect(&client);
    client.DeflateRect(1, 1);
    auto list = std::make_unique<CGXTabbedComboLBox>(this);
    // The list has rows of differing height because bitmaps may be taller than the text. It must
    // also hold the strings itself: selection and the search in FillListBox read them back.
    if (!list->Create(WS_CHILD | m_dwListBoxStyle | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS |
                          WS_VISIBLE | WS_BORDER,
                      client, pDropDownWnd, nID))
        return nullptr;
    // Ownership leaves the smart pointer once the window exists; a failed Create deletes the
    // object on return.
    m_pKeptList = list.release();
    // A new list is empty, so FillListBox must not trust a cache number and version that still
    // match from the former one.
    m_bListFilled = FALSE;
    return m_pKeptList;
}

// Hides the kept pop-up with its rows instead of destroying it, which lets FillListBox skip the
// refill at the next drop. A pop-up that is not the kept one goes to the base.
void CGXTabbedComboBox::DestroyDropDownWnd(CGXGridCombo* pDropDownWnd)
{
    if (pDropDownWnd != m_pKeptDropDown) {
        CGXComboBox::DestroyDropDownWnd(pDropDownWnd);
        return;
    }
    if (pDropDownWnd != nullptr && pDropDownWnd->GetSafeHwnd() != nullptr)
        pDropDownWnd->ShowWindow(SW_HIDE);
    // The header is a window of its own and would stay on the screen if just the pop-up were
    // hidden.
    if (m_pHeader->GetSafeHwnd() != nullptr)
        m_pHeader->ShowWindow(SW_HIDE);
    if (m_pKeptList != nullptr)
        m_pKeptList->ClearInputState();
}

// Widens the base's rectangle to the columns but does not narrow it: 120 wide with a total of 200
// becomes 200. The total dates from the last fill and is 0 before one.
void CGXTabbedComboBox::GetDropDownRect(CRect& rect, const CRect& rectCell)
{
    CGXComboBox::GetDropDownRect(rect, rectCell);
    if (rect.Width() < m_nTotalWidth)
        rect.right = rect.left + m_nTotalWidth;
}

// Works in two parts: the rows and column edges are rebuilt when they are out of date, then the
// row matching the edit text is selected, which happens on every call.
void CGXTabbedComboBox::FillListBox(CListBox* pListBox)
{
    auto* list = dynamic_cast<CGXTabbedComboLBox*>(pListBox);
    if (list == nullptr || !m_bInit)
        return;
    CGXStyle* style = LoadStyle();
    const CColumns columns = ReadColumns(*style);
    const CGXGridParam* param = m_pGrid->GetParam();
    const int version = param != nullptr ? param->GetLookupCacheVersion() : 0;
    // The rows stand while the cache number and the parameter's version are those of the last
    // fill. Without a parameter object the version counts as 0.
    const BOOL filled = m_bListFilled && m_nFilledCacheId == columns.nCacheId &&
                        m_nFilledVersion == version;
    if (!filled && m_bUseChoiceList) {
        std::array<int, kMaxColumns> measured{};
        // -1 marks a column that no row has. A column whose texts are all empty measures 0 and
        // still counts.
        measured.fill(-1);
        m_anColumnEdges.clear();
        list->ResetContent();
        m_nTotalWidth = 0;
        m_pHeader->SetTitleLine(CString());

        // Must come before the lines are split, since they are read back from the style.
        if (m_nSortColumn >= 0 && UsesChoices(*style)) {
            // Sorted once: the loaded style keeps the sorted rows and asks for no more.
            style->SetChoicesList(SortByColumn(style->GetChoicesList(), m_nSortColumn,
                                               m_bHasTitleLine));
            style->SetUserAttribute(kSortColumnAttribute, "-1");
            m_nSortColumn = -1;
        }

        CWnd* grid = GridWnd();
        // Without a grid window there is no DC: texts then measure 0, while bitmaps still give
        // their own width.
        CDC* dc = grid != nullptr && grid->GetSafeHwnd() != nullptr ? grid->GetDC() : nullptr;
        CFont* oldFont = dc != nullptr ? LoadFont(dc, *style) : nullptr;
        const std::vector<CString> lines =
            UsesChoices(*style) ? GXSplitChoiceList(style->GetChoicesList())
                                : std::vector<CString>();
        for (size_t i = 0; i < lines.size(); ++i) {
            const CString& line = lines[i];
            const int count = std::min(GXCountColumns(line), kMaxColumns);
            for (int c = 0; c < count; ++c) {
                const CString text = GetColumnText(line, c);
                HGLOBAL dib = nullptr;
                CSize bitmap;
                int width = 0;
                if (GetPoolBitmap(text, dib, bitmap))
                    width = bitmap.cx;
                else if (dc != nullptr)
                    width = dc->GetTextExtent(text).cx;
                measured[static_cast<size_t>(c)] =
                    std::max(measured[static_cast<size_t>(c)], width);
            }
            // Puts the display text in front, so column 0 of an item is what the cell shows and a
            // search by beginning finds it. With display column 1 the row "7\tRed" becomes
            // "Red\t7\tRed"; ItemRow takes the prefix off again.
            const CString item =
                m_nDisplayColumn > 0 ? GetColumnText(line, m_nDisplayColumn) + "\t" + line : line;
            if (i == 0 && m_bHasTitleLine) {
                m_pHeader->SetTitleLine(item);
            } else {
                // Must be set before AddString, during which the list asks for the item's height.
                m_strItemForMeasure = item;
                list->AddString(item);
            }
        }
        if (dc != nullptr) {
            if (oldFont != nullptr)
                dc->SelectObject(oldFont);
            grid->ReleaseDC(dc);
        }

        const std::vector<int> given = GXReadWidthList(m_strColumnWidths);
        size_t nextGiven = 0;
        int running = 0;
        m_nColumnCount = 0;
        // Given widths are used first, in column order and unchanged; the remaining columns get
        // their measured width plus 4, or 0 when hidden. Measured 30 and 50 with one given width
        // of 40 yield the edges 40 and 94. Hidden columns still add an edge, which keeps edge
        // indexes equal to column numbers.
        for (int c = 0; c < kMaxColumns && measured[static_cast<size_t>(c)] >= 0; ++c) {
            int width = measured[static_cast<size_t>(c)];
            if (nextGiven < given.size())
                width = given[nextGiven++];
            else if (m_bShowAllColumns || c == m_nDisplayColumn)
                width += 4;
            else
                width = 0;
            running += width;
            m_anColumnEdges.push_back(running);
            ++m_nColumnCount;
        }
        m_strItemForMeasure.Empty();
        m_nTotalWidth = running + ::GetSystemMetrics(SM_CXVSCROLL);
        m_bListFilled = TRUE;
        m_nFilledCacheId = columns.nCacheId;
        m_nFilledVersion = version;
    }

    CString text;
    if (GetSafeHwnd() != nullptr)
        GetWindowText(text);
    // Tries the whole item first, then an item that merely begins with the text, as items normally
    // carry further columns. An empty text clears the selection.
    const int exact = list->FindStringExact(-1, text);
    if (exact != LB_ERR)
        list->SetCurSel(exact);
    else if (text.IsEmpty() || list->SelectString(-1, text) == LB_ERR)
        list->SetCurSel(-1);
}

void CGXTabbedComboBox::ShowDropDown(BOOL bShow)
{
    if (bShow && m_pKeptDropDown != nullptr && m_pKeptDropDown->GetSafeHwnd() != nullptr &&
        m_pKeptDropDown->IsWindowVisible() && m_pDropDownWnd != nullptr)
        return;
    // The row height has to be known before the base opens and fills the list; the header follows
    // afterwards because it is placed from the open window's rectangle.
    if (bShow)
        MeasureItemHeight();
    CGXComboBox::ShowDropDown(bShow);
    if (bShow && m_pDropDownWnd != nullptr && m_bHasTitleLine)
        PlaceHeader();
}

// Works in screen coordinates: decides whether the list stands below the cell, makes room for the
// header and then moves both windows.
void CGXTabbedComboBox::PlaceHeader()
{
    CWnd* grid = GridWnd();
    if (m_pDropDownWnd == nullptr || grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return;
    if (m_pHeader->GetSafeHwnd() == nullptr && !m_pHeader->Create())
        return;
    CRect list;
    m_pDropDownWnd->GetWindowRect(&list);
    CRect cell = CGXControl::GetCellRect(m_nRow, m_nCol);
    grid->ClientToScreen(&cell);
    const int headerHeight =
        std::max(m_nItemHeight, TallestBitmap(ItemRow(m_pHeader->GetTitleLine()))) + 4;

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const BOOL knownWork = ::GetMonitorInfo(
        ::MonitorFromWindow(grid->GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
    const CRect work = monitor.rcWork;

    BOOL below = list.top >= cell.bottom;
    // Example: cell 500 to 520, list 520 to 720, header 20, work area ending at 730. As 740 is too
    // low, the list moves by 500 - 720 to 300 to 500 and the header takes 280 to 300.
    if (below && knownWork && list.bottom + headerHeight > work.bottom) {
        // The list and its header do not fit under the cell: both go above it.
        list.OffsetRect(0, cell.top - list.bottom);
        below = FALSE;
    }
    CRect header(list.left, list.top - headerHeight, list.right, list.top);
    // Below the cell the header takes the list's place next to the cell and the list moves down by
    // its height.
    if (below) {
        header.SetRect(list.left, list.top, list.right, list.top + headerHeight);
        list.OffsetRect(0, headerHeight);
    }
    // The former state is put back at the end, so a flag already set by a caller survives this
    // call.
    const int transition = IsGridPopupActive();
    GXSetGridPopupActive(TRUE);
    ::SetWindowPos(m_pDropDownWnd->GetSafeHwnd(), HWND_TOPMOST, list.left, list.top,
                   list.Width(), list.Height(), SWP_NOACTIVATE);
    // The header gets the same edges as the list, which keeps the titles over their columns.
    m_pHeader->SetLayout(m_bShowAllColumns, m_nDisplayColumn, m_nColumnCount, m_anColumnEdges);
    m_pHeader->SetHeaderFont(m_pListFont);
    ::SetWindowPos(m_pHeader->GetSafeHwnd(), HWND_TOPMOST, header.left, header.top,
                   header.Width(), header.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_pHeader->Invalidate();
    GXSetGridPopupActive(transition);
}

void CGXTabbedComboBox::OnListBoxSelection(CListBox* pListBox)
{
    if (pListBox == nullptr)
        return;
    const int selected = pListBox->GetCurSel();
    if (selected == LB_ERR)
        return;
    CString item;
    pListBox->GetText(selected, item);
    SetActive(TRUE);
    if (GetSafeHwnd() != nullptr) {
        // Column 0 of an item is the display text, whether or not the item carries the prefix.
        SetWindowText(GetColumnText(item, 0));
        CEdit::SetSel(0, -1);
    }
    // Comes after the text is set, because setting an edit's text clears its modified flag.
    SetModify(TRUE);
    if (m_bDisplayAsStatic)
        Refresh();
    else if (GetSafeHwnd() != nullptr)
        Invalidate();
}
