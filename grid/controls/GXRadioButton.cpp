/*
 * Shows a choice list as a column of radio buttons and stores the index of the chosen one as the
 * cell's value. SplitItems, LineHeight and ChosenIndex turn the style into rows and a choice;
 * drawing and clicking both use them, so a click lands on the row that was painted. A click or the
 * space key writes the new index to the grid at once, and no pending choice is kept here. Draw
 * also records the number of items, which KeyPressed later uses to wrap around, so the key depends
 * on an earlier drawing.
 */
#include "grid/controls/GXRadioButton.h"

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXRadioButtonImages.h"
#include "grid/engine/GXBrush.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>

const GXControlClass CGXRadioButton::classCGXRadioButton = {"CGXRadioButton",
                                                            &CGXControl::classCGXControl};

CGXRadioButton::CGXRadioButton(CGXGridCore* pGrid, BOOL bDraw3d)
    : CGXControl(pGrid), m_bDraw3d(bDraw3d), m_pImages(std::make_unique<CGXRadioButtonImages>())
{
}

CGXRadioButton::~CGXRadioButton() = default;

// The terminating zero ends a piece just as CR and LF do, so a last line without a line break is
// kept. In "A\r\nB" the LF directly follows the start of a new piece and adds nothing, giving two
// items. Indexes count the kept items only: in "A\n\nB" the item "B" has index 1.
std::vector<CString> CGXRadioButton::SplitItems(LPCTSTR pszChoices)
{
    std::vector<CString> items;
    if (pszChoices == nullptr)
        return items;
    const char* start = pszChoices;
    for (const char* p = pszChoices;; ++p) {
        if (*p == '\r' || *p == '\n' || *p == '\0') {
            if (p > start)
                items.emplace_back(start, static_cast<int>(p - start));
            if (*p == '\0')
                break;
            start = p + 1;
        }
    }
    return items;
}

// The font of the cell must already be selected in the DC. The minimum of 12 equals the height of
// the button box in DrawButton, so a small font does not make the lines shorter than their
// buttons.
int CGXRadioButton::LineHeight(CDC* pDC)
{
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    return std::max(12, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
}

int CGXRadioButton::ChosenIndex(const CString& value)
{
    if (value.IsEmpty())
        return -1;
    CIntegerRead read;
    const LONG index = ReadLongText(value, &read);
    // The count of characters read tells a text without a number from a real "0". Numbers below -1
    // also mean no choice. There is no upper check here: "7" in a group of three comes back as 7
    // and matches no button.
    if (read.nChars == 0 || index < -1)
        return -1;
    return static_cast<int>(index);
}

BOOL CGXRadioButton::DrawButton(CDC* pDC, const CRect& rect, BOOL bChosen, BOOL bDraw3d,
                                CGXRadioButtonImages* pImages, COLORREF back)
{
    const CRect box(rect.left + 3, rect.top + (rect.Height() - 12) / 2,
                    rect.left + 15, rect.top + (rect.Height() - 12) / 2 + 12);
    if (GXVisualStylesInUse() && pDC->GetWindow() != nullptr) {
        const HTHEME theme = VsOpenThemeData(pDC->GetWindow()->m_hWnd, u"BUTTON");
        if (theme != nullptr) {
            VsDrawThemeBackground(theme, pDC->GetSafeHdc(), 2, bChosen ? 5 : 1, &box, nullptr);
            VsCloseThemeData(theme);
            return TRUE;
        }
    }
    if (bDraw3d) {
        CBitmap* strip = GXGetButtonStripBitmap();
        if (strip == nullptr)
            return FALSE;
        CDC memory;
        if (!memory.CreateCompatibleDC(pDC))
            return FALSE;
        CBitmap* old = memory.SelectObject(strip);
        if (old == nullptr)
            return FALSE;
        pDC->BitBlt(box.left, box.top, 14, 13, &memory, bChosen ? 14 : 0, 13, SRCCOPY);
        // The strip is put back out of the memory DC before that DC goes away, because GDI lets a
        // bitmap be selected into only one DC at a time and the strip is needed again for the next
        // button.
        memory.SelectObject(old);
        return TRUE;
    }
    // Ellipses are drawn directly when there are no images or the images cannot serve, so the
    // plain style does not report failure.
    if (pImages == nullptr || !pImages->Draw(pDC, box.left, box.top, bChosen, back))
        CGXRadioButtonImages::DrawPlain(pDC, box, bChosen);
    return TRUE;
}

void CGXRadioButton::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                          const CGXStyle* pStandardStyle)
{
    CFont* oldFont = LoadFont(pDC, style, pStandardStyle);
    const BOOL blackWhite = m_pGrid->IsPrintingBlackWhite();
    const COLORREF back = blackWhite ? RGB(255, 255, 255) : style.GetInterior().GetColor();
    const COLORREF text = blackWhite ? RGB(0, 0, 0) : style.GetTextColorValue();
    // The state is saved after the cell's font is selected. RestoreDC therefore drops the clipping
    // and colours but keeps that font for the base class, and the caller's font comes back last.
    const int saved = pDC->SaveDC();
    GridFillRect(pDC, &rect, back);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(text);
    pDC->IntersectClipRect(&rect);
    const std::vector<CString> items = SplitItems(style.GetChoicesList());
    const int chosen = ChosenIndex(style.GetValue());
    const int line = LineHeight(pDC);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int top = rect.top + static_cast<int>(i) * line;
        const CRect item(rect.left, top, rect.right, top + line);
        // Without the strip the whole 3-D group stays blank rather than half drawn.
        if (!DrawButton(pDC, item, chosen == static_cast<int>(i), m_bDraw3d, m_pImages.get(),
                        back))
            break;
        CRect textRect(rect.left + kButtonWidth, top, rect.right, top + line);
        pDC->DrawText(items[i], &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    // The full count is kept even when the loop stopped early or lines fell below the cell.
    m_nItems = static_cast<int>(items.size());
    pDC->RestoreDC(saved);
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}

CSize CGXRadioButton::CalcSize(CDC* pDC, ROWCOL /*nRow*/, ROWCOL /*nCol*/,
                               const CGXStyle& style, const CGXStyle* pStandardStyle,
                               BOOL /*bVert*/)
{
    CFont* oldFont = LoadFont(pDC, style, pStandardStyle);
    const std::vector<CString> items = SplitItems(style.GetChoicesList());
    int widest = 0;
    for (const CString& item : items)
        widest = std::max(widest, static_cast<int>(pDC->GetTextExtent(item).cx));
    const CSize size(widest + 22, LineHeight(pDC) * static_cast<int>(items.size()) + 4);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
    return AddBorders(size, style);
}

// Pressing the button chooses nothing; the choice is made on release, in LButtonUp.
BOOL CGXRadioButton::LButtonDown(UINT nFlags, CPoint point, UINT nHitState)
{
    return CGXControl::LButtonDown(nFlags, point, nHitState);
}

BOOL CGXRadioButton::LButtonUp(UINT nFlags, CPoint point, UINT nHitState)
{
    // The position is copied so that the store and the click notification name the same cell even
    // if the control is bound to another one in between.
    const ROWCOL row = m_nRow;
    const ROWCOL col = m_nCol;
    if ((nHitState & kHitOverCell) != 0 && !IsReadOnly()) {
        const CGXStyle& style = m_pGrid->GetComposedStyle(row, col);
        const CRect rect = CGXControl::GetCellRect(row, col, nullptr, &style);
        // A cell that starts above or left of the scrolled area is drawn from its hidden
        // top-left corner: count the hidden rows and columns into the point.
        CPoint pt = point;
        // If the cell starts at row 3, the top row is 5 and rows 3 and 4 are 20 high each, a click
        // at y 10 counts as y 50.
        const ROWCOL top = m_pGrid->GetTopRow();
        for (ROWCOL r = row; r < top && !m_pGrid->IsFrozenRow(r); ++r)
            pt.y += m_pGrid->GetRowHeight(r);
        const ROWCOL left = m_pGrid->GetLeftCol();
        for (ROWCOL c = col; c < left && !m_pGrid->IsFrozenCol(c); ++c)
            pt.x += m_pGrid->GetColWidth(c);

        const std::vector<CString> items = SplitItems(style.GetChoicesList());
        int hit = -1;
        CDC* pDC = m_pGrid->GetGridDC();
        if (pDC != nullptr) {
            CFont* oldFont = LoadFont(pDC, style, nullptr);
            const int line = LineHeight(pDC);
            for (std::size_t i = 0; i < items.size() && hit < 0; ++i) {
                const int lineTop = rect.top + static_cast<int>(i) * line;
                const CRect button(rect.left, lineTop, rect.left + kButtonWidth, lineTop + line);
                CRect text(rect.left + kButtonWidth, lineTop, rect.right, lineTop + line);
                // DT_CALCRECT shrinks the rectangle to the text, so a click in the blank space to
                // the right of a short item misses it. The call may change the height too, which
                // is why top and bottom are set back to the full line.
                pDC->DrawText(items[i], &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
                text.top = lineTop;
                text.bottom = lineTop + line;
                if (button.PtInRect(pt) || text.PtInRect(pt))
                    hit = static_cast<int>(i);
            }
            if (oldFont != nullptr)
                pDC->SelectObject(oldFont);
            m_pGrid->ReleaseGridDC();
        }
        m_pGrid->SetSkipScrollInView(TRUE);
        if (hit >= 0) {
            // Clicking the item already chosen neither starts editing nor stores anything, but the
            // click is still reported. OnStartEditing is asked only when the value would change,
            // and can refuse it.
            if (hit != ChosenIndex(style.GetValue()) && OnStartEditing()) {
                CString value;
                value.Format("%d", hit);
                m_pGrid->SetValueRange(CGXRange(row, col), value, CGXStyle::mergeOverride, 0,
                                       kGXUpdateNow);
            }
            m_pGrid->OnClickedButton(row, col);
        }
    }
    CGXControl::LButtonUp(nFlags, point, nHitState);
    return TRUE;
}

BOOL CGXRadioButton::KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    // The base class sees the key first, and a key it handles goes no further.
    if (CGXControl::KeyPressed(nMessage, nChar, nRepCnt, flags))
        return TRUE;
    if (nMessage != WM_CHAR || nChar != ' ' || IsReadOnly())
        return FALSE;
    const CGXStyle& style = m_pGrid->GetComposedStyle(m_nRow, m_nCol);
    // The count of the last drawing, as the group on screen shows it.
    int next = ChosenIndex(style.GetValue()) + 1;
    // In a group of three the space key moves from no choice to 0, then 1, 2 and back to 0. An
    // index beyond the last item also goes to 0.
    if (next >= m_nItems)
        next = 0;
    CString value;
    value.Format("%d", next);
    m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value, CGXStyle::mergeOverride, 0,
                           kGXUpdateNow);
    return TRUE;
}
