/*
 * Shows a choice list as radio buttons, stacked or side by side, with the text on either side of
 * the button, and holds a new choice back until it is stored. A click or key first makes the
 * control active, which loads a fresh style for the cell; Choose then changes only that cached
 * style and marks it modified. While the control is active, Draw paints its own cell from the
 * cache, and Store finally writes the value to the grid. Layout places the items for both Draw and
 * LButtonUp, so what is clicked matches what is painted. Splitting, indexes and button drawing are
 * borrowed from CGXRadioButton.
 */
#include "grid/controls/GXRadioButtonEx.h"

#include "grid/controls/GXRadioButton.h"
#include "grid/controls/GXRadioButtonImages.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXBrush.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>

const GXControlClass CGXRadioButtonEx::classCGXRadioButtonEx = {"CGXRadioButtonEx",
                                                                &CGXControl::classCGXControl};

namespace {

// Compares text, not numbers: an empty attribute, "0" and even "01" all count as false and give
// the stacked layout with the text on the left.
bool AttributeIsOne(const CGXStyle& style, WORD nId)
{
    return style.GetUserAttribute(nId).GetValue() == "1";
}

// The space left after a button when the text stands on its left, so that the next item's text
// does not run into it. It depends on the font selected in the DC.
int Gap(CDC* pDC)
{
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    return std::max(12, static_cast<int>(tm.tmMaxCharWidth));
}

} // namespace

CGXRadioButtonEx::CGXRadioButtonEx(CGXGridCore* pGrid, BOOL bDraw3d)
    : CGXControl(pGrid), m_bDraw3d(bDraw3d), m_pImages(std::make_unique<CGXRadioButtonImages>())
{
}

CGXRadioButtonEx::~CGXRadioButtonEx() = default;

// A call while the control is already active leaves the cached style alone, so a choice not yet
// stored survives. Deactivating only clears the flag and frees nothing.
void CGXRadioButtonEx::SetActive(BOOL bActive)
{
    // Becoming active starts from what the cell holds now.
    if (bActive && !m_bActive && m_bInit) {
        FreeStyle(FALSE);
        LoadStyle();
    }
    m_bActive = bActive;
}

void CGXRadioButtonEx::Init(ROWCOL nRow, ROWCOL nCol)
{
    // The base class has to take the new cell before its style is loaded. The modified flag is
    // cleared because a freshly loaded style holds no pending choice.
    CGXControl::Init(nRow, nCol);
    LoadStyle();
    SetModify(FALSE);
}

BOOL CGXRadioButtonEx::Store()
{
    // Without a pending choice there is nothing to write, and that counts as success.
    if (!GetModify())
        return TRUE;
    const CGXStyle* cached = LoadStyle();
    // The value is copied out first because the cached style is freed before the grid is written.
    const CString value = cached != nullptr ? cached->GetValue() : CString();
    // The control is inactive and unmodified before the grid changes. If the store repaints the
    // cell, Draw then uses the grid's style rather than the cache, and a nested call of Store
    // finds nothing to do.
    SetActive(FALSE);
    FreeStyle(FALSE);
    SetModify(FALSE);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value, CGXStyle::mergeOverride, 0,
                                  kGXUpdateNow);
}

// Returns one place for each item in the same order, so an index into the result is also the
// item's index. The cell's font must be selected first, since widths and line height come from the
// DC. Places are not limited to the cell: a long row runs past its right edge, and Draw relies on
// clipping.
std::vector<CGXRadioButtonEx::CItemPlace> CGXRadioButtonEx::Layout(
    CDC* pDC, const CRect& rect, const std::vector<CString>& items, const CGXStyle& style)
{
    const bool sideBySide = AttributeIsOne(style, kOrientationAttribute);
    const bool textRight = AttributeIsOne(style, kTextSideAttribute);
    const int line = CGXRadioButton::LineHeight(pDC);
    const int gap = Gap(pDC);
    const int button = CGXRadioButton::kButtonWidth;
    std::vector<CItemPlace> places;
    int x = rect.left;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int width = static_cast<int>(pDC->GetTextExtent(items[i]).cx);
        const int top = sideBySide ? rect.top : rect.top + static_cast<int>(i) * line;
        const int left = sideBySide ? x : rect.left;
        CItemPlace place;
        // With the cell at 0 and texts 30 and 40 wide, text on the right puts the first button at
        // 0 to 18, its text at 18 to 48 and the second button at 50. Text on the left with a gap
        // of 12 puts the first text at 3 to 33, its button at 33 to 51 and the second text at 66.
        // The running x matters only side by side.
        if (textRight) {
            place.button = CRect(left, top, left + button, top + line);
            place.text = CRect(left + button, top, left + button + width, top + line);
            x = place.text.right + 2;
        } else {
            place.text = CRect(left + 3, top, left + 3 + width, top + line);
            place.button = CRect(place.text.right, top, place.text.right + button, top + line);
            x = place.button.right + gap;
        }
        places.push_back(place);
    }
    return places;
}

void CGXRadioButtonEx::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol,
                            const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    // The bound cell shows the choice not yet stored.
    const CGXStyle* shown = &style;
    // The same control also draws other cells, so the cached style is used only for the cell it is
    // bound to, and only while active.
    if (m_bActive && IsInitAt(nRow, nCol) && m_pStyle != nullptr)
        shown = m_pStyle;
    CFont* oldFont = LoadFont(pDC, *shown, pStandardStyle);
    const BOOL blackWhite = m_pGrid->IsPrintingBlackWhite();
    const COLORREF back = blackWhite ? RGB(255, 255, 255) : shown->GetInterior().GetColor();
    const COLORREF text = blackWhite ? RGB(0, 0, 0) : shown->GetTextColorValue();
    const int saved = pDC->SaveDC();
    GridFillRect(pDC, &rect, back);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(text);
    pDC->IntersectClipRect(&rect);
    const std::vector<CString> items = CGXRadioButton::SplitItems(shown->GetChoicesList());
    const int chosen = CGXRadioButton::ChosenIndex(shown->GetValue());
    const std::vector<CItemPlace> places = Layout(pDC, rect, items, *shown);
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!CGXRadioButton::DrawButton(pDC, places[i].button, chosen == static_cast<int>(i),
                                        m_bDraw3d, m_pImages.get(), back))
            break;
        CRect textRect = places[i].text;
        pDC->DrawText(items[i], &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    // KeyPressed wraps around at this count, so it has to follow what the cell showed last.
    m_nItems = static_cast<int>(items.size());
    pDC->RestoreDC(saved);
    CGXControl::Draw(pDC, rect, nRow, nCol, *shown, pStandardStyle);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}

CSize CGXRadioButtonEx::CalcSize(CDC* pDC, ROWCOL /*nRow*/, ROWCOL /*nCol*/,
                                 const CGXStyle& style, const CGXStyle* pStandardStyle,
                                 BOOL bVert)
{
    CFont* oldFont = LoadFont(pDC, style, pStandardStyle);
    const std::vector<CString> items = CGXRadioButton::SplitItems(style.GetChoicesList());
    const bool sideBySide = AttributeIsOne(style, kOrientationAttribute);
    const bool textRight = AttributeIsOne(style, kTextSideAttribute);
    const int gap = Gap(pDC);
    const int line = CGXRadioButton::LineHeight(pDC);
    // Starting from the gap keeps a stacked group without items from having no width at all.
    int widest = gap;
    int sum = 0;
    for (const CString& item : items) {
        // Each width equals the step Layout takes from one item to the next, so the sum is the
        // length of the whole row. Texts of 30 and 40 on the right of their buttons give 50 and
        // 60, together 110. A change to the spacing in Layout has to be made here too.
        const int width = static_cast<int>(pDC->GetTextExtent(item).cx) +
                          CGXRadioButton::kButtonWidth + (textRight ? 2 : gap + 3);
        widest = std::max(widest, width);
        sum += width;
    }
    // Stacked items count in full only when the height is asked for; otherwise one line is enough.
    CSize size = sideBySide ? CSize(sum, line)
                            : CSize(widest, bVert ? line * static_cast<int>(items.size()) : line);
    if (style.GetUserAttribute(kTextSideAttribute).GetValue() == "0")
        size.cx -= gap + 4;
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
    return AddBorders(CSize(size.cx + 4, size.cy + 4), style);
}

BOOL CGXRadioButtonEx::LButtonDown(UINT nFlags, CPoint point, UINT nHitState)
{
    return CGXControl::LButtonDown(nFlags, point, nHitState);
}

// Changes the cached style and leaves the grid's value as it is until Store runs. The flag is set
// before the refresh and the notification, so code called from there already sees the cell as
// modified. An empty value means no button is chosen.
void CGXRadioButtonEx::Choose(const CString& value)
{
    CGXStyle* cached = LoadStyle();
    if (cached == nullptr)
        return;
    cached->SetValue(value);
    SetModify(TRUE);
    Refresh();
    OnModifyCell();
}

BOOL CGXRadioButtonEx::LButtonUp(UINT nFlags, CPoint point, UINT nHitState)
{
    if ((nHitState & CGXRadioButton::kHitOverCell) != 0 && !IsReadOnly()) {
        const CGXStyle& style = m_pGrid->GetComposedStyle(m_nRow, m_nCol);
        const CRect rect = CGXControl::GetCellRect(m_nRow, m_nCol, nullptr, &style);
        CPoint pt = point;
        // The point is moved into the coordinates of the whole cell when its first rows or columns
        // are scrolled away. With the cell starting in column 2, column 4 leftmost and both hidden
        // columns 60 wide, 120 is added to x.
        const ROWCOL top = m_pGrid->GetTopRow();
        for (ROWCOL r = m_nRow; r < top && !m_pGrid->IsFrozenRow(r); ++r)
            pt.y += m_pGrid->GetRowHeight(r);
        const ROWCOL left = m_pGrid->GetLeftCol();
        for (ROWCOL c = m_nCol; c < left && !m_pGrid->IsFrozenCol(c); ++c)
            pt.x += m_pGrid->GetColWidth(c);
        int hit = -1;
        if (CDC* pDC = m_pGrid->GetGridDC(); pDC != nullptr) {
            CFont* oldFont = LoadFont(pDC, style, nullptr);
            const std::vector<CString> items = CGXRadioButton::SplitItems(style.GetChoicesList());
            const std::vector<CItemPlace> places = Layout(pDC, rect, items, style);
            for (std::size_t i = 0; i < places.size() && hit < 0; ++i)
                if (places[i].button.PtInRect(pt) || places[i].text.PtInRect(pt))
                    hit = static_cast<int>(i);
            if (oldFont != nullptr)
                pDC->SelectObject(oldFont);
            m_pGrid->ReleaseGridDC();
        }
        m_pGrid->SetSkipScrollInView(TRUE);
        if (hit >= 0) {
            // OnStartEditing can refuse, and then the control stays inactive and the choice does
            // not change, though the click is still reported below.
            if (!IsActive() && OnStartEditing())
                SetActive(TRUE);
            if (IsActive()) {
                const CGXStyle* cached = LoadStyle();
                // The comparison is with the cached value, not the grid's, because an earlier
                // choice may still be waiting there. Clicking the pending item again changes
                // nothing.
                if (cached != nullptr && hit != CGXRadioButton::ChosenIndex(cached->GetValue())) {
                    CString value;
                    value.Format("%d", hit);
                    Choose(value);
                }
            }
            m_pGrid->OnClickedButton(m_nRow, m_nCol);
        }
    }
    CGXControl::LButtonUp(nFlags, point, nHitState);
    return TRUE;
}

BOOL CGXRadioButtonEx::KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    if (CGXControl::KeyPressed(nMessage, nChar, nRepCnt, flags))
        return TRUE;
    if (nMessage == WM_CHAR && nChar == ' ') {
        // The space key may start editing by itself, like a click. If that is refused the key is
        // returned as not handled.
        if (!IsActive() && OnStartEditing())
            SetActive(TRUE);
        if (IsReadOnly() || !IsActive())
            return FALSE;
        const CGXStyle* cached = LoadStyle();
        int next = (cached != nullptr ? CGXRadioButton::ChosenIndex(cached->GetValue()) : -1) + 1;
        // No choice reads as -1, so the first press picks item 0; a press on the last item returns
        // to it.
        if (next >= m_nItems)
            next = 0;
        CString value;
        value.Format("%d", next);
        Choose(value);
        return TRUE;
    }
    // Delete clears the choice, but only once the control is active; it does not start editing.
    // The next space key then begins again at item 0.
    if (nMessage == WM_KEYDOWN && nChar == VK_DELETE && IsActive() && !IsReadOnly()) {
        Choose(CString());
        return TRUE;
    }
    return FALSE;
}

void CGXRadioButtonEx::AddUserAttributes(CGXStylesMap* pStylesMap)
{
    CGXStyle orientation;
    // The order of the entries matters: counted from zero, Horizontal and Right stand at place 1,
    // which is the case AttributeIsOne looks for.
    orientation.SetControl(kGXControlComboBoxIndexText).SetChoicesList("Vertical\nHorizontal");
    pStylesMap->AddUserAttributeInfo(kOrientationAttribute, &orientation);
    CGXStyle side;
    side.SetControl(kGXControlComboBoxIndexText).SetChoicesList("Left\nRight");
    pStylesMap->AddUserAttributeInfo(kTextSideAttribute, &side);
}
