/*
 * Runs the multi-column choice cell on a Windows combo box window whose items are drawn here. Init
 * reads the column settings from the cell's style, fills the combo with one item per row and
 * selects the row holding the cell's value; GetValue goes the other way, from the shown text to
 * the value column. When the display column is not 0, items carry its text as an extra first
 * column, so code reading an item either shifts its column number by one or strips the prefix with
 * ItemRow. Filling also yields the column edges that drawing, list placement and the title header
 * share. Splitting, sorting and searching rows is left to CGXTabbedComboBox's static functions.
 */
#include "grid/controls/GXTabbedComboBoxWnd.h"

#include "grid/controls/GXChoiceList.h"
#include "grid/controls/GXComboBoxWndButton.h"
#include "grid/controls/GXTabbedComboBox.h"
#include "grid/controls/GXTabbedLBoxHeader.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDIBPool.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SystemMetrics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

IMPLEMENT_DYNAMIC(CGXTabbedComboBoxWnd, CGXComboBoxWnd)

const GXControlClass CGXTabbedComboBoxWnd::ctrlClassCGXTabbedComboBoxWnd = {
    "CGXTabbedComboBoxWnd", &CGXComboBoxWnd::ctrlClassCGXComboBoxWnd};

namespace {

constexpr DWORD kOwnerDrawnStyle = 0x200622;
constexpr int kMaxColumns = CGXTabbedComboBox::kMaxColumns;

// The default applies just when the attribute is not stored; a stored 0 is returned as 0.
int IntAttribute(const CGXStyle& style, WORD id, int absent)
{
    if (!style.HasUserAttribute(id))
        return absent;
    return static_cast<int>(style.GetUserAttribute(id).GetLongValue());
}

// The row settings of a style passed in. Methods that serve arbitrary cells use this instead of
// the members, which hold the settings of the cell last given to Init.
struct CRowLayout
{
    int nValue;
    int nDisplay;
    BOOL bTitleLine;
};

// Missing settings mean column 0 for both value and display, and no title line.
CRowLayout LayoutOf(const CGXStyle& style)
{
    return {IntAttribute(style, CGXTabbedComboBox::kValueColumnAttribute, 0),
            IntAttribute(style, CGXTabbedComboBox::kDisplayColumnAttribute, 0),
            IntAttribute(style, CGXTabbedComboBox::kHasTitleLineAttribute, 0) != 0};
}

} // namespace

// The header object lives as long as the control, but its window is created when a list with a
// title line is first placed.
CGXTabbedComboBoxWnd::CGXTabbedComboBoxWnd(CGXGridCore* pGrid)
    : CGXComboBoxWnd(pGrid), m_pHeader(new CGXTabbedLBoxHeader)
{
    // With this off, OnClickedButton opens the list by posting a click to the combo, and LButtonUp
    // leaves a click on the cell to the base.
    m_bDropOnButtonClick = FALSE;
    // Set before the edit is subclassed, so the edit knows its combo from its first message on.
    m_wndTabbedEdit.SetCombo(this);
}

// Windows are detached before their objects go: the edit window would otherwise keep calling into
// a destroyed member, and the header window into a deleted object.
CGXTabbedComboBoxWnd::~CGXTabbedComboBoxWnd()
{
    if (m_wndTabbedEdit.GetSafeHwnd() != nullptr)
        m_wndTabbedEdit.UnsubclassWindow();
    if (m_pHeader->GetSafeHwnd() != nullptr)
        m_pHeader->DestroyWindow();
    delete m_pHeader;
}

CRuntimeClass* CGXTabbedComboBoxWnd::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXTabbedComboBoxWnd);
}

// Makes the settings known to the styles map. The two yes/no settings share a centred check box as
// their editor; the column numbers are registered without a style of their own.
void CGXTabbedComboBoxWnd::AddUserAttributes(CGXStylesMap* pStylesMap)
{
    if (pStylesMap == nullptr)
        return;
    pStylesMap->AddUserAttributeInfo(CGXTabbedComboBox::kValueColumnAttribute);
    pStylesMap->AddUserAttributeInfo(CGXTabbedComboBox::kDisplayColumnAttribute);
    CGXStyle checkBox;
    checkBox.SetControl(kGXControlCheckBox3d)
        .SetHorizontalAlignment(DT_CENTER)
        .SetVerticalAlignment(DT_VCENTER);
    pStylesMap->AddUserAttributeInfo(CGXTabbedComboBox::kShowAllColumnsAttribute, &checkBox);
    pStylesMap->AddUserAttributeInfo(CGXTabbedComboBox::kHasTitleLineAttribute, &checkBox);
    pStylesMap->AddUserAttributeInfo(CGXTabbedComboBox::kSortColumnAttribute);
}

// Creates the combo with an empty rectangle; MoveComboWindow gives it its place later. Fails
// without a grid window, which becomes the parent.
BOOL CGXTabbedComboBoxWnd::CreateComboWindow(DWORD dwStyle, UINT nID)
{
    CWnd* grid = GridWnd();
    if (grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return FALSE;
    if (!CComboBox::Create(dwStyle | kOwnerDrawnStyle, CRect(0, 0, 0, 0), grid, nID))
        return FALSE;
    // The combo's child window is its edit field. A combo without one, such as a pure drop-down
    // list, simply gets no subclassed edit, so other code checks the edit's handle before using
    // it.
    if (CWnd* edit = GetWindow(GW_CHILD); edit != nullptr && edit->GetSafeHwnd() != nullptr)
        m_wndTabbedEdit.SubclassWindow(edit->GetSafeHwnd());
    m_bHasStrings = TRUE;
    return TRUE;
}

// Undoes the prefix FillCombo adds: with display column 1, "Red\t7\tRed" gives "7\tRed". An item
// without a TAB gives an empty row; with display column 0 there is no prefix and the item is
// returned whole.
CString CGXTabbedComboBoxWnd::ItemRow(const CString& sItem) const
{
    if (m_nDisplayColumn <= 0)
        return sItem;
    const int tab = sItem.Find('\t');
    return tab >= 0 ? sItem.Mid(tab + 1) : CString();
}

// --- filling

void CGXTabbedComboBoxWnd::ReadAttributes(const CGXStyle& style)
{
    // Negative column numbers are raised to 0, as both are used as indexes. The sort column keeps
    // its -1, which means unsorted, and all columns are shown unless the style says otherwise.
    m_nValueColumn = std::max(0, IntAttribute(style, CGXTabbedComboBox::kValueColumnAttribute, 0));
    m_nDisplayColumn =
        std::max(0, IntAttribute(style, CGXTabbedComboBox::kDisplayColumnAttribute, 0));
    m_bShowAllColumns = IntAttribute(style, CGXTabbedComboBox::kShowAllColumnsAttribute, 1) != 0;
    m_bHasTitleLine = IntAttribute(style, CGXTabbedComboBox::kHasTitleLineAttribute, 0) != 0;
    m_nSortColumn = IntAttribute(style, CGXTabbedComboBox::kSortColumnAttribute, -1);
    m_strColumnWidths = style.HasUserAttribute(CGXTabbedComboBox::kColumnWidthsAttribute)
                            ? style.GetUserAttribute(CGXTabbedComboBox::kColumnWidthsAttribute)
                                  .GetValue()
                            : CString();
}

// Rebuilds the items, the title and the column edges from the style. The old state is cleared
// before the checks, so a style without choices leaves an empty combo and no leftover layout.
// ReadAttributes must have run, since the display, sort and title settings are taken from the
// members.
void CGXTabbedComboBoxWnd::FillCombo(const CGXStyle& style)
{
    ResetContent();
    m_anColumnEdges.clear();
    m_nColumnCount = 0;
    m_nTotalWidth = 0;
    m_pHeader->SetTitleLine(CString());
    if (!m_bUseChoiceList || !style.GetIncludeChoicesList() || style.GetChoicesList().IsEmpty())
        return;
    // A sorted copy: the loaded style keeps its order.
    const CString choices =
        m_nSortColumn >= 0
            ? CGXTabbedComboBox::SortByColumn(style.GetChoicesList(), m_nSortColumn,
                                              m_bHasTitleLine)
            : style.GetChoicesList();
    std::array<int, kMaxColumns> measured{};
    // -1 means no row has the column, and the width loop below stops at the first such entry. A
    // column of empty texts measures 0 and is kept.
    measured.fill(-1);
    CWnd* grid = GridWnd();
    CDC* dc = grid != nullptr && grid->GetSafeHwnd() != nullptr ? grid->GetDC() : nullptr;
    CFont* oldFont = dc != nullptr ? LoadFont(dc, style) : nullptr;
    // Taken before the items are added, because MeasureItem uses this height while AddString runs.
    if (dc != nullptr) {
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        if (tm.tmHeight > 0)
            m_nItemHeight = tm.tmHeight;
    }
    const std::vector<CString> lines = GXSplitChoiceList(choices);
    for (size_t i = 0; i < lines.size(); ++i) {
        const CString& line = lines[i];
        const int count = std::min(GXCountColumns(line), kMaxColumns);
        for (int c = 0; c < count; ++c) {
            // Measures the text as cut by GetColumnText, the same text DrawItem draws.
            const CString text = CGXTabbedComboBox::GetColumnText(line, c);
            HGLOBAL dib = nullptr;
            CSize bitmap;
            int width = 0;
            if (CGXTabbedComboBox::GetPoolBitmap(text, dib, bitmap))
                width = bitmap.cx;
            else if (dc != nullptr)
                width = dc->GetTextExtent(text).cx;
            measured[static_cast<size_t>(c)] = std::max(measured[static_cast<size_t>(c)], width);
        }
        // The display text goes in front so that FindString, which compares beginnings, searches
        // what the user sees.
        const CString item =
            m_nDisplayColumn > 0
                ? CGXTabbedComboBox::GetColumnText(line, m_nDisplayColumn) + "\t" + line
                : line;
        // The title goes to the header and not into the combo, so with a title line combo item 0
        // is the second line of the choice list.
        if (i == 0 && m_bHasTitleLine) {
            m_pHeader->SetTitleLine(item);
        } else {
            m_strItemForMeasure = item;
            // The combo may ask for the new item's height before its text can be read back. The
            // flag makes MeasureItem use the stored string instead.
            m_bMeasuring = TRUE;
            AddString(item);
            m_bMeasuring = FALSE;
        }
    }
    m_strItemForMeasure.Empty();
    if (dc != nullptr) {
        // The former font must be back in the DC before the DC is released.
        if (oldFont != nullptr)
            dc->SelectObject(oldFont);
        grid->ReleaseDC(dc);
    }
    const std::vector<int> given = GXReadWidthList(m_strColumnWidths);
    size_t nextGiven = 0;
    int running = 0;
    // Given widths are taken in order and unchanged, other shown columns get 4 extra pixels and
    // hidden ones 0. With all columns off, display column 1 and measured widths 30 and 50, the
    // edges are 0 and 54. The zero entry stays, so that edge i still belongs to column i.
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
    // Leaves room for the vertical scroll bar beside the last column.
    m_nTotalWidth = running + ::GetSystemMetrics(SM_CXVSCROLL);
}

// Loads a cell into the combo. The order matters: the attributes decide how the items are built,
// and SetValue searches those items. Without a combo window it stops after resetting the base
// state and the drop-down state.
void CGXTabbedComboBoxWnd::Init(ROWCOL nRow, ROWCOL nCol)
{
    m_nTextHeight = 0;
    CGXStatic::Init(nRow, nCol);
    m_bDropPending = FALSE;
    m_rectDropDown.SetRectEmpty();
    if (GetSafeHwnd() == nullptr)
        return;
    m_nSavedSelStart = 0;
    m_nSavedSelEnd = IsListOnly() ? -1 : 0;
    EnableWindow(TRUE);
    SetActive(FALSE);
    const CGXStyle* style = LoadStyle();
    ReadAttributes(*style);
    FillCombo(*style);
    // A style without a value passes an empty text, which clears the selection.
    SetValue(style->GetIncludeValue() ? static_cast<LPCTSTR>(style->GetValue()) : "");
    KeepSelection();
    const CGXGridParam* param = m_pGrid->GetParam();
    // The cell becomes active at once just when the grid parameter asks for it and OnStartEditing
    // agrees.
    if (param != nullptr && (param->m_wActivateCell & kGXActivateInit) != 0 && OnStartEditing())
        SetActive(TRUE);
    // Cleared after loading, so that filling in the stored value does not count as an edit that
    // Validate would have to check.
    m_bModified = FALSE;
    if (m_wndTabbedEdit.GetSafeHwnd() != nullptr)
        m_wndTabbedEdit.SetReadOnly(IsReadOnly());
}

// --- values

BOOL CGXTabbedComboBoxWnd::GetCurrentText(CString& strResult)
{
    strResult.Empty();
    if (!m_bInit || GetSafeHwnd() == nullptr)
        return FALSE;
    // An editable combo reports the text in its field, even one that fits no row. A list-only
    // combo reports column 0 of the selected item, or an empty text, still with TRUE, when nothing
    // is selected.
    if (!IsListOnly()) {
        GetWindowText(strResult);
        return TRUE;
    }
    const int selected = GetCurSel();
    if (selected >= 0) {
        CString item;
        GetLBText(selected, item);
        strResult = CGXTabbedComboBox::GetColumnText(item, 0);
    }
    return TRUE;
}

// Turns the shown text into the value of its row. An empty text is a valid empty value; a text no
// item begins with gives FALSE and an empty result.
BOOL CGXTabbedComboBoxWnd::GetValue(CString& strResult)
{
    CString shown;
    if (!GetCurrentText(shown))
        return FALSE;
    strResult.Empty();
    if (shown.IsEmpty())
        return TRUE;
    // Items hold further columns behind the display text, so the search compares beginnings,
    // without regard to case.
    const int item = FindString(-1, shown);
    if (item < 0)
        return FALSE;
    CString text;
    GetLBText(item, text);
    // The display prefix counts as one more column.
    const int column = m_nValueColumn + (m_nDisplayColumn > 0 ? 1 : 0);
    // Example: value column 0 and display column 1 read column 1 of "Red\t7\tRed", which is "7".
    strResult = CGXTabbedComboBox::GetColumnText(text, column);
    return TRUE;
}

// Selects the first item whose value column equals the value, case included. An empty value or one
// without a row leaves nothing selected and an editable field empty.
void CGXTabbedComboBoxWnd::SetValue(LPCTSTR pszRawValue)
{
    if (GetSafeHwnd() == nullptr)
        return;
    const CString value = pszRawValue != nullptr ? CString(pszRawValue) : CString();
    const int column = m_nValueColumn + (m_nDisplayColumn > 0 ? 1 : 0);
    int found = -1;
    if (!value.IsEmpty()) {
        const int count = CComboBox::GetCount();
        CString item;
        for (int i = 0; i < count && found < 0; ++i) {
            GetLBText(i, item);
            if (CGXTabbedComboBox::GetColumnText(item, column) == value)
                found = i;
        }
    }
    SetCurSel(found);
    if (found < 0 && !IsListOnly())
        SetWindowText("");
    // Selects the whole text, so the next typed character replaces it.
    if (!IsListOnly())
        SetEditSel(0, -1);
}

// Finds the display text for a value from the style alone, so it serves cells that are not loaded
// in the combo. A null raw value means the style's own value. FALSE with an empty result when the
// value is empty, there is no choice list or no row matches.
BOOL CGXTabbedComboBoxWnd::GetControlText(CString& strResult, ROWCOL, ROWCOL,
                                          LPCTSTR pszRawValue, const CGXStyle& style)
{
    strResult.Empty();
    const CString value = pszRawValue != nullptr ? CString(pszRawValue) : style.GetValue();
    if (value.IsEmpty() || !style.GetIncludeChoicesList())
        return FALSE;
    const CRowLayout layout = LayoutOf(style);
    CString row;
    if (CGXTabbedComboBox::FindInColumn(value, layout.nValue, style.GetChoicesList(),
                                        layout.bTitleLine, row, TRUE) < 0)
        return FALSE;
    strResult = CGXTabbedComboBox::GetColumnText(row, layout.nDisplay);
    return TRUE;
}

// The reverse of GetControlText: an exact display text is replaced by its row's value, so "Red"
// becomes "7" for the row "7\tRed" with display column 1. Without a match the text is left as it
// was and the result is FALSE; an empty text is accepted as an empty value.
BOOL CGXTabbedComboBoxWnd::ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                                     const CGXStyle* pOldStyle)
{
    if (str.IsEmpty())
        return TRUE;
    CGXStyle* composed = nullptr;
    // A caller without a style gets the cell's composed one, since the choice list and the column
    // settings are needed for the search.
    if (pOldStyle == nullptr) {
        composed = m_pGrid->AllocStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *composed, TRUE);
        pOldStyle = composed;
    }
    BOOL found = FALSE;
    if (pOldStyle->GetIncludeChoicesList()) {
        const CRowLayout layout = LayoutOf(*pOldStyle);
        CString row;
        if (CGXTabbedComboBox::FindInColumn(str, layout.nDisplay, pOldStyle->GetChoicesList(),
                                            layout.bTitleLine, row, TRUE) >= 0) {
            str = CGXTabbedComboBox::GetColumnText(row, layout.nValue);
            found = TRUE;
        }
    }
    // Refers to the style allocated here, not to pOldStyle, which may belong to the caller.
    m_pGrid->FreeStyle(composed);
    return found;
}

// A changed text in the active cell must belong to a row before the base makes its own checks. An
// unchanged cell is not held to this, so a stored value without a row does not block leaving it.
BOOL CGXTabbedComboBoxWnd::Validate()
{
    CString value;
    if (m_bIsActive && m_bModified && !GetValue(value))
        return FALSE;
    return CGXComboBoxWnd::Validate();
}

// Called with a text that may still be incomplete, so the beginning of a display text is enough:
// "Re" passes when a row shows "Red". With the choice list in use but missing from the style, just
// the empty text passes.
BOOL CGXTabbedComboBoxWnd::ValidateString(const CString& sEdit)
{
    if (sEdit.IsEmpty() || !m_bUseChoiceList || !m_bInit)
        return TRUE;
    const CGXStyle* style = LoadStyle();
    if (!style->GetIncludeChoicesList())
        return FALSE;
    CString row;
    return CGXTabbedComboBox::FindInColumn(sEdit, m_nDisplayColumn, style->GetChoicesList(),
                                           m_bHasTitleLine, row, FALSE) >= 0;
}

// Lets the base store first, then reloads the combo if the stored style changes what the loaded
// cell shows.
BOOL CGXTabbedComboBoxWnd::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                                      int nType, const CGXStyle* pOldStyle)
{
    if (!CGXComboBoxWnd::StoreStyle(nRow, nCol, pStyle, mode, nType, pOldStyle))
        return FALSE;
    if (pStyle == nullptr || !IsInitAt(nRow, nCol))
        return TRUE;
    // A stored value does not trigger a reload while the user has unsaved changes, as the reload
    // would replace the typed text.
    BOOL reset = pStyle->GetIncludeChoicesList() || pStyle->GetIncludeControl() ||
                 (pStyle->GetIncludeValue() && !m_bModified);
    // Walks the attribute ids from 51028 to 51033 and so relies on these constants staying
    // consecutive. A setting numbered outside that range does not cause a reload here.
    for (WORD id = CGXTabbedComboBox::kValueColumnAttribute;
         id <= CGXTabbedComboBox::kSortColumnAttribute && !reset; ++id)
        reset = pStyle->HasUserAttribute(id);
    if (reset)
        Reset();
    return TRUE;
}

// The size is one line of text, enlarged by the display column of the rows. Bitmaps count in both
// directions; text widths are measured just when bVert is off, since they do not affect the
// height. Without a DC the result is the borders alone.
CSize CGXTabbedComboBoxWnd::CalcSize(CDC* pDC, ROWCOL, ROWCOL, const CGXStyle& style,
                                     const CGXStyle* pStandardStyle, BOOL bVert)
{
    if (pDC == nullptr)
        return AddBorders(CSize(0, 0), style);
    CFont* old = LoadFont(pDC, style, pStandardStyle);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    CSize needed(0, tm.tmHeight + tm.tmExternalLeading + 1);
    if (style.GetIncludeChoicesList()) {
        const CRowLayout layout = LayoutOf(style);
        const std::vector<CString> lines = GXSplitChoiceList(style.GetChoicesList());
        // Starts at 1 when there is a title line, which is not a choice and must not widen the
        // cell.
        for (size_t i = layout.bTitleLine ? 1 : 0; i < lines.size(); ++i) {
            const CString text = CGXTabbedComboBox::GetColumnText(lines[i], layout.nDisplay);
            HGLOBAL dib = nullptr;
            CSize bitmap;
            if (CGXTabbedComboBox::GetPoolBitmap(text, dib, bitmap)) {
                needed.cx = std::max(needed.cx, bitmap.cx);
                needed.cy = std::max(needed.cy, bitmap.cy);
            } else if (!bVert) {
                needed.cx = std::max(needed.cx, pDC->GetTextExtent(text).cx);
            }
        }
    }
    if (old != nullptr)
        pDC->SelectObject(old);
    return AddBorders(needed, style);
}

// --- drawing

void CGXTabbedComboBoxWnd::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol,
                                const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    // Just the loaded, active cell uses the live combo window. Other cells, and everything while
    // printing, are drawn by the base without the extra work below.
    const BOOL active =
        IsInitAt(nRow, nCol) && m_bIsActive && !m_pGrid->IsPrinting() && GetSafeHwnd() != nullptr;
    if (!active) {
        CGXComboBoxWnd::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
        return;
    }
    // Uses up the request made by OnClickedButton; it holds for a single draw of the active cell.
    if (m_bSkipNextDraw) {
        m_bSkipNextDraw = FALSE;
        return;
    }
    const BOOL blackWhite = m_pGrid->IsPrintingBlackWhite();
    // Kept for DrawItem, which receives a DC and an item but no cell style.
    m_rgbListBack = blackWhite ? RGB(255, 255, 255) : style.GetInterior().GetColor();
    m_rgbListText = blackWhite ? RGB(0, 0, 0) : style.GetTextColorValue();
    CGXComboBoxWnd::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    // Heights are stored per item, so a changed font height has to be handed to each existing one.
    const int textHeight = MeasureTextHeight(style);
    if (textHeight > 0) {
        m_nItemHeight = textHeight;
        const int count = CComboBox::GetCount();
        for (int i = 0; i < count; ++i)
            SetItemHeight(i, static_cast<UINT>(textHeight));
    }
    // Renewed at each active draw, because the cell may have become read-only or editable since
    // Init.
    if (m_wndTabbedEdit.GetSafeHwnd() != nullptr)
        m_wndTabbedEdit.SetReadOnly(IsReadOnly());
}

// A combo's window rectangle covers its field and its dropped list. This recovers the field height
// from the rectangle given and adds a list part for up to eight plain rows.
void CGXTabbedComboBoxWnd::MoveComboWindow(const CRect& rect)
{
    if (GetSafeHwnd() == nullptr)
        return;
    int textHeight = 0;
    if (CWnd* grid = GridWnd(); grid != nullptr && grid->GetSafeHwnd() != nullptr) {
        if (CDC* dc = grid->GetDC()) {
            CFont* old = m_pComboFont != nullptr ? dc->SelectObject(m_pComboFont) : nullptr;
            TEXTMETRIC tm{};
            dc->GetTextMetrics(&tm);
            textHeight = tm.tmHeight;
            if (old != nullptr)
                dc->SelectObject(old);
            grid->ReleaseDC(dc);
        }
    }
    // The rectangle given holds the field and a list part of framed items; ours are plain rows.
    const int items = std::min(CComboBox::GetCount(), 8);
    // Example: 3 items, text height 16, margin 1 and a height of 84. The framed list is 3 * 20 =
    // 60, the field 24, and the window becomes 24 + 3 * 18 + 3 = 81 high.
    const int framedList = items * (textHeight + 2 * m_nItemMargin + 2);
    const int field = std::max(0, static_cast<int>(rect.Height()) - framedList);
    CRect window(rect.left, rect.top, rect.right, rect.top + field + items * (textHeight + 2) + 3);
    CRect current;
    // The window rectangle comes in screen coordinates and is converted to the parent's, or the
    // comparison below would find a difference each time.
    GetWindowRect(&current);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&current);
    // Moved only when it changed: a move repaints the combo.
    if (window != current || !IsWindowVisible())
        MoveWindow(&window, FALSE);
}

// The height is the larger of the font height and the row's tallest bitmap, and at least 1. During
// AddString the text comes from m_strItemForMeasure, otherwise from the combo. An index outside
// the list, as for the field itself, leaves the stored string, which is empty after filling.
void CGXTabbedComboBoxWnd::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct == nullptr)
        return;
    CString item = m_strItemForMeasure;
    const int index = static_cast<int>(lpMeasureItemStruct->itemID);
    if (!m_bMeasuring && index >= 0 && index < CComboBox::GetCount())
        GetLBText(index, item);
    const int tallest = CGXTabbedComboBox::TallestBitmap(ItemRow(item));
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(std::max({1, m_nItemHeight, tallest}));
}

// Does not compare the texts: a sort asked for by the cell is done in FillCombo, on the choice
// list, before the items are added.
int CGXTabbedComboBoxWnd::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return -1;
}

// Draws one item in the colours Draw stored, or in the system's highlight colours when selected.
// Depending on the settings it shows just the display text or the columns laid out by the edges
// from FillCombo.
void CGXTabbedComboBoxWnd::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct == nullptr)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pDC == nullptr)
        return;
    const CRect item(lpDrawItemStruct->rcItem);
    // The focus rectangle is drawn by inverting, so a second call at the same place removes it and
    // a focus change needs no repaint of the row.
    if (lpDrawItemStruct->itemAction == ODA_FOCUS) {
        pDC->DrawFocusRect(&item);
        return;
    }
    const int index = static_cast<int>(lpDrawItemStruct->itemID);
    if (index < 0 || index >= CComboBox::GetCount())
        return;
    const BOOL selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CGXAppData* appData = GXGetAppData();
    const COLORREF back = selected ? appData->GetSysColorCached(COLOR_HIGHLIGHT) : m_rgbListBack;
    const COLORREF text =
        selected ? appData->GetSysColorCached(COLOR_HIGHLIGHTTEXT) : m_rgbListText;
    pDC->FillSolidRect(&item, back);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldText = pDC->SetTextColor(text);
    CString itemText;
    GetLBText(index, itemText);
    constexpr UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT;
    if (!m_bShowAllColumns) {
        CRect cell = item;
        cell.left += 2;
        // Column 0 of the item is the display text, with or without the prefix.
        const CString shown = CGXTabbedComboBox::GetColumnText(itemText, 0);
        HGLOBAL dib = nullptr;
        CSize size;
        if (CGXTabbedComboBox::GetPoolBitmap(shown, dib, size))
            StretchDIBToDC(pDC, dib, cell, 0, DT_LEFT | DT_VCENTER);
        else
            pDC->DrawText(shown, &cell, format);
    } else {
        // The prefix has to go first, so that column i of the row belongs to edge i.
        const CString row = ItemRow(itemText);
        int left = item.left;
        for (size_t i = 0; i < m_anColumnEdges.size(); ++i) {
            const int right = item.left + m_anColumnEdges[i];
            // Hidden columns have no width and are passed over. Edges 0 and 54 thus draw column 1
            // alone, from the left border.
            if (right - left > 0) {
                CRect cell(left + 2, item.top, right - 2, item.bottom);
                // The last column runs on to the item's right border, using the space left when
                // the list is wider than its columns.
                if (i + 1 == m_anColumnEdges.size())
                    cell.right = item.right;
                const CString column =
                    CGXTabbedComboBox::GetColumnText(row, static_cast<int>(i));
                HGLOBAL dib = nullptr;
                CSize size;
                if (CGXTabbedComboBox::GetPoolBitmap(column, dib, size))
                    StretchDIBToDC(pDC, dib, cell, 0, DT_LEFT | DT_VCENTER);
                else
                    pDC->DrawText(column, &cell, format);
                // A one-pixel grid line, two pixels before the column's right edge, where the text
                // cell ends.
                pDC->FillSolidRect(right - 2, item.top, 1, item.Height(), m_rgbGridLine);
            }
            left = right;
        }
    }
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldMode);
    // Filling the background has wiped out any focus rectangle, so it is drawn anew as the last
    // step.
    if ((lpDrawItemStruct->itemState & ODS_FOCUS) != 0)
        pDC->DrawFocusRect(&item);
}

// --- the dropped list

void CGXTabbedComboBoxWnd::HideHeader()
{
    if (m_pHeader->GetSafeHwnd() != nullptr && m_pHeader->IsWindowVisible())
        m_pHeader->ShowWindow(SW_HIDE);
}

// Uses the colour requests Windows sends before painting as a signal: one for the dropped list
// places the list and its header, and one for the edit while the list is closed hides a header
// left over. The FALSE result leaves the colours themselves to the default handling.
BOOL CGXTabbedComboBoxWnd::OnGridCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pWnd == nullptr || GetSafeHwnd() == nullptr)
        return FALSE;
    if (nCtlColor == CTLCOLOR_LISTBOX && !m_bPlacing) {
        // "ComboLBox" is the window class Windows gives a combo's dropped list. Ordinary list
        // boxes in the grid send the same request and must not be moved.
        char className[32] = {};
        if (::GetClassName(pWnd->GetSafeHwnd(), className, sizeof className) > 0 &&
            std::strcmp(className, "ComboLBox") == 0) {
            // Moving the list can cause another colour request before this one returns; the flag
            // keeps it from starting a second placement.
            m_bPlacing = TRUE;
            PlaceDropDown(pWnd);
            m_bPlacing = FALSE;
        }
    } else if (nCtlColor == CTLCOLOR_EDIT && m_bIsActive && !GetDroppedState()) {
        HideHeader();
    }
    (void)pDC;
    return FALSE;
}

// Sets the dropped list's rectangle in screen coordinates: wide enough for the columns, kept in
// the monitor's work area and, with a title line, accompanied by the header.
void CGXTabbedComboBoxWnd::PlaceDropDown(CWnd* pList)
{
    CRect combo;
    GetWindowRect(&combo);
    CRect list;
    pList->GetWindowRect(&list);
    list.right = list.left + std::max(static_cast<int>(combo.Width()), m_nTotalWidth);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const BOOL knownWork =
        ::GetMonitorInfo(::MonitorFromWindow(GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
    const CRect work = monitor.rcWork;
    // Shifts the list left instead of narrowing it: with the work area ending at 1920, a list from
    // 1800 to 2000 moves to 1720 to 1920.
    if (knownWork && list.right > work.right)
        list.OffsetRect(work.right - list.right, 0);
    const BOOL below = list.top >= combo.top;
    CRect header;
    if (m_bHasTitleLine) {
        const int headerHeight =
            std::max(m_nItemHeight,
                     CGXTabbedComboBox::TallestBitmap(ItemRow(m_pHeader->GetTitleLine()))) +
            4;
        if (below) {
            header.SetRect(list.left, list.top, list.right, list.top + headerHeight);
            list.OffsetRect(0, headerHeight);
        } else {
            header.SetRect(list.left, list.top - headerHeight, list.right, list.top);
        }
    }
    // When the monitor's data could not be read, the work area is all zeros and must not be used
    // as a limit.
    if (knownWork) {
        list.left = std::max(list.left, work.left);
        list.bottom = std::min(list.bottom, work.bottom);
    }
    if (list != m_rectDropDown) {
        m_rectDropDown = list;
        pList->SetWindowPos(nullptr, list.left, list.top, list.Width(), list.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The header window is created on first use, and if that fails the list appears without it. It
    // is shown without activation, because the combo would close its list on losing the focus.
    if (m_bHasTitleLine && (m_pHeader->GetSafeHwnd() != nullptr || m_pHeader->Create())) {
        m_pHeader->SetLayout(m_bShowAllColumns, m_nDisplayColumn, m_nColumnCount,
                             m_anColumnEdges);
        m_pHeader->SetHeaderFont(m_pComboFont);
        ::SetWindowPos(m_pHeader->GetSafeHwnd(), HWND_TOPMOST, header.left, header.top,
                       header.Width(), header.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
        m_pHeader->Invalidate();
    }
}

// Watches the combo's own notifications, then passes each command on to the base. Notifications
// from other windows are told apart by the handle in lParam.
BOOL CGXTabbedComboBoxWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (GetSafeHwnd() != nullptr && reinterpret_cast<HWND>(lParam) == GetSafeHwnd()) {
        const int code = HIWORD(wParam);
        if (code == CBN_CLOSEUP)
            HideHeader();
        // Forgets the last placement on opening and closing, so the next list is moved even if it
        // ends up at the same rectangle.
        if (code == CBN_CLOSEUP || code == CBN_DROPDOWN)
            m_rectDropDown.SetRectEmpty();
    }
    return CGXComboBoxWnd::OnCommand(wParam, lParam);
}

void CGXTabbedComboBoxWnd::Hide()
{
    // The header is a separate window and does not vanish along with the combo.
    HideHeader();
    CGXComboBoxWnd::Hide();
}

// --- mouse and keys

BOOL CGXTabbedComboBoxWnd::LButtonUp(UINT nFlags, CPoint point, UINT nHitState)
{
    const BOOL result = CGXComboBoxWnd::LButtonUp(nFlags, point, nHitState);
    // Opening from a click on the cell requires m_bDropOnButtonClick, which the constructor
    // clears; until it is set, the base's result stands.
    if ((nHitState & 0x02) != 0 || !m_bDropOnButtonClick)
        return result;
    if (!ActivateForEditing())
        return result;
    if (!GetDroppedState())
        RequestDropDown();
    return TRUE;
}

// Activates the cell and, when m_bDropOnButtonClick is off, opens the closed list by imitating a
// click on the combo's own button. If the cell cannot be activated, nothing more happens and the
// base is not told.
void CGXTabbedComboBoxWnd::OnClickedButton(CGXChild* pChild)
{
    if (m_bIsActive || !m_bDropOnButtonClick) {
        if (!ActivateForEditing())
            return;
        if (!GetDroppedState() && !m_bDropOnButtonClick) {
            // Set right before the grid repaints its pending areas, so that the active cell's draw
            // is left out once.
            m_bSkipNextDraw = TRUE;
            if (CWnd* grid = GridWnd())
                grid->UpdateWindow();
            // The combo opens itself from a click on its own button.
            CRect client;
            GetClientRect(&client);
            // A point 5 pixels in from the right and top borders: a client width of 100 gives (95,
            // 5). The messages are posted, not sent, so the combo handles them after this call is
            // over.
            const LPARAM at = MAKELPARAM(client.right - 5, client.top + 5);
            PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessage(WM_LBUTTONUP, 0, at);
        }
    }
    CGXComboBoxWnd::OnClickedButton(pChild);
}

// Escape closes the list and cancels the edit, and is used up even when cancelling is refused.
// Keys pressed with Ctrl go to the grid, the rest to the base.
BOOL CGXTabbedComboBoxWnd::FilterKey(UINT nChar, UINT nRepCnt, UINT flags)
{
    if (nChar == VK_ESCAPE) {
        if (GetDroppedState())
            ShowDropDown(FALSE);
        if (m_bInit && OnCancelEditing()) {
            // Loading the cell again brings back the stored value and drops the typed one. This
            // comes before OnEndEditing, so the edit ends with the old content in place.
            Init(m_nRow, m_nCol);
            Refresh();
            OnEndEditing();
            if (CWnd* grid = GridWnd()) {
                // The lock is on while the focus moves from the combo to the grid, then returns to
                // its former value, so a lock set by a caller is kept.
                const BOOL lock = m_pGrid->m_bLockKillFocus;
                m_pGrid->m_bLockKillFocus = TRUE;
                grid->SetFocus();
                m_pGrid->m_bLockKillFocus = lock;
            }
        }
        return TRUE;
    }
    if (KeyDown(VK_CONTROL))
        return m_pGrid->ProcessKeyMessage(this, WM_KEYDOWN, nChar, nRepCnt, flags);
    return CGXComboBoxWnd::FilterKey(nChar, nRepCnt, flags);
}

LRESULT CGXTabbedComboBoxWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A zero wParam means the combo is being hidden. This also catches ways of hiding that do not
    // pass through Hide, which would leave the header standing alone.
    if (message == WM_SHOWWINDOW && wParam == 0)
        HideHeader();
    return CGXComboBoxWnd::WindowProc(message, wParam, lParam);
}
