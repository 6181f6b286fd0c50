/*
 * Fills a cell with a single button child that takes its caption from the style's choice list. The
 * constructor makes or accepts the button and registers it as a child; OnInitChildren then places
 * and captions it for a given cell. Draw prepares font, background and text colour before it hands
 * over to the base class, and CalcSize measures the same caption.
 */
#include "grid/controls/GXPushbutton.h"

#include "grid/controls/GXButton.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"

const GXControlClass CGXPushbutton::classCGXPushbutton = {"CGXPushbutton",
                                                          &CGXControl::classCGXControl};

CGXPushbutton::CGXPushbutton(CGXGridCore* pGrid) : CGXPushbutton(pGrid, nullptr) {}

// A null button asks for one made here, so m_pButton is set after construction and the other
// methods use it without a test.
CGXPushbutton::CGXPushbutton(CGXGridCore* pGrid, CGXButton* pButton)
    : CGXControl(pGrid), m_pButton(pButton != nullptr ? pButton : new CGXButton(this))
{
    AddChild(m_pButton);
}

CGXPushbutton::~CGXPushbutton() = default;

void CGXPushbutton::Init(ROWCOL nRow, ROWCOL nCol)
{
    CGXControl::Init(nRow, nCol);
    // The grid may not have a window yet, and then there is nothing to invalidate.
    if (CWnd* grid = GridWnd(); grid != nullptr && grid->GetSafeHwnd() != nullptr) {
        const CRect button = m_pButton->GetRect();
        grid->InvalidateRect(&button);
    }
}

void CGXPushbutton::OnInitChildren(ROWCOL nRow, ROWCOL nCol, const CRect& rect)
{
    // Captured, the button draws the focus frame while its cell is current.
    SetCapturedChild(m_pButton);
    m_pButton->SetRect(rect);
    const CGXStyle& style = m_pGrid->GetComposedStyle(nRow, nCol);
    // Without a choice list the text is set to empty, so a caption left from another cell does not
    // stay on the button.
    m_pButton->SetText(style.GetIncludeChoicesList() ? style.GetChoicesList() : CString());
}

void CGXPushbutton::DrawCellFrame(CDC* /*pDC*/, const CRect& /*rect*/) {}

void CGXPushbutton::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                         const CGXStyle* pStandardStyle)
{
    // Returns before the font is selected, so there is nothing to put back.
    if (rect.Width() < 2 || rect.Height() < 2)
        return;
    CFont* oldFont = LoadFont(pDC, style, pStandardStyle);
    DrawBackground(pDC, rect, style, TRUE);
    pDC->SetTextColor(style.GetTextColor());
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}

CSize CGXPushbutton::CalcSize(CDC* pDC, ROWCOL /*nRow*/, ROWCOL /*nCol*/, const CGXStyle& style,
                              const CGXStyle* pStandardStyle, BOOL /*bVert*/)
{
    // The cell's font must be selected before the caption is measured, or the size would belong to
    // whatever font the DC held. A caption of 40 by 13 becomes 48 by 17 before the borders are
    // added.
    CFont* oldFont = LoadFont(pDC, style, pStandardStyle);
    const CString caption = style.GetIncludeChoicesList() ? style.GetChoicesList() : CString();
    const CSize text = pDC->GetTextExtent(caption);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
    return AddBorders(CSize(text.cx + 8, text.cy + 4), style);
}
