/*
 * Paints a cell as a bar whose length follows the cell's value, and keeps stored values within the
 * cell's bounds. Draw reads the bounds and the value from the style as text, has BarRight turn
 * them into a pixel edge, fills both sides of that edge and centres the caption over them.
 * StoreStyle works on the way in: it clamps a new value before the base class stores it. Both
 * paths read numbers through ReadNumber, so a text means the same number when drawn and when
 * stored. The caption is a format typed by the user, so it must pass IsIntegerFormat before it is
 * used for formatting.
 */
#include "grid/controls/GXProgressCtrl.h"

#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXBrush.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinPaint.h"

#include <algorithm>
#include <cstring>

const GXControlClass CGXProgressCtrl::classCGXProgressCtrl = {"CGXProgressCtrl",
                                                              &CGXControl::classCGXControl};

namespace {

int32_t AttributeNumber(const CGXStyle& style, WORD nId)
{
    return CGXProgressCtrl::ReadNumber(style.GetUserAttribute(nId).GetValue());
}

// The format was checked to take one int at most.
void FormatCaption(CString& text, const CString& format, int value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // The format is known only at run time, so the compiler cannot check it against the argument.
    // GetProgressText has to test it with IsIntegerFormat first.
    text.Format(static_cast<LPCTSTR>(format), value);
#pragma GCC diagnostic pop
}

// Steps over a width or precision; false when it asks for more than a cell can show. A
// format such as "%411202044d" would otherwise build a text of 411 million characters.
bool SkipFieldSize(const char*& p)
{
    // The limit is tested after each digit, so size cannot overflow however long the run of digits
    // is. "255" passes; "2560" stops at its third digit, when size reaches 256. With no digits the
    // size stays 0 and the call succeeds, which makes the field optional.
    int size = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        size = size * 10 + (*p - '0');
        if (size > CGXProgressCtrl::kMaxCaptionField)
            return false;
    }
    return true;
}

} // namespace

CGXProgressCtrl::CGXProgressCtrl(CGXGridCore* pGrid) : CGXControl(pGrid) {}

CGXProgressCtrl::~CGXProgressCtrl() = default;

int32_t CGXProgressCtrl::ReadNumber(LPCTSTR psz)
{
    if (psz == nullptr)
        return 0;
    return static_cast<int32_t>(ReadLongText(psz));
}

// Divides the distance from L by the value units per pixel and cuts the result down to whole
// pixels. For a cell from 10 to 110 with bounds 0 and 200, the scale is 2 units per pixel, so
// value 50 gives 25 pixels and an edge at 35. A value below L is raised to L and gives an empty
// bar.
int CGXProgressCtrl::BarRight(int left, int right, int32_t nLower, int32_t nUpper,
                              int32_t nValue)
{
    const int width = right - left;
    if (width <= 0)
        return left;
    // Bounds that leave no range give no scale: the bar is empty up to L and full above it.
    if (nUpper <= nLower)
        return nValue <= nLower ? left : right;
    // The subtraction is done in 64 bits because the distance between two 32-bit bounds may not
    // fit in 32: from -2000000000 to 2000000000 it is 4000000000.
    const double scale =
        static_cast<double>(static_cast<int64_t>(nUpper) - nLower) / static_cast<double>(width);
    const int64_t units = static_cast<int64_t>(std::max(nValue, nLower)) - nLower;
    const double pixels = static_cast<double>(units) / scale;
    // A value above H (one that did not pass through StoreStyle) stops at the cell's edge.
    if (pixels >= static_cast<double>(width))
        return right;
    return left + static_cast<int>(pixels);
}

// Walks the format once and follows each "%" through flags, width, precision and conversion
// letter. "%d%%" and "%05.2x" pass, and so does text with no conversion at all. "%s", "%ld",
// "%*d", a lone "%" at the end and a second conversion are refused, since each would need an
// argument other than the single int that is passed.
bool CGXProgressCtrl::IsIntegerFormat(const CString& format)
{
    const char* p = static_cast<LPCTSTR>(format);
    int conversions = 0;
    while (*p != '\0') {
        if (*p++ != '%')
            continue;
        if (*p == '%') {
            ++p;
            continue;
        }
        // The end of the string is tested first because strchr also finds the terminating zero, so
        // without the test the loop would run past the end. The test before the conversion letter
        // is there for the same reason.
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr)
            ++p;
        if (!SkipFieldSize(p))
            return false;
        if (*p == '.') {
            ++p;
            if (!SkipFieldSize(p))
                return false;
        }
        if (*p == '\0' || std::strchr("diuxXo", *p) == nullptr)
            return false;
        ++p;
        if (++conversions > 1)
            return false;
    }
    return true;
}

// With value 40 the format "%d%%" gives "40%". The format "50%" ends in an unfinished conversion,
// so it appears unchanged.
void CGXProgressCtrl::GetProgressText(CString& text, ROWCOL /*nRow*/, ROWCOL /*nCol*/,
                                      const CGXStyle& style)
{
    const CString format = style.GetUserAttribute(kCaptionAttribute).GetValue();
    // The format is the user's text: anything but one integer conversion would read arguments
    // that are not there, so it is shown as written.
    if (!IsIntegerFormat(format)) {
        text = format;
        return;
    }
    FormatCaption(text, format, ReadNumber(style.GetValue()));
}

COLORREF CGXProgressCtrl::GetBarColor(BOOL bBar, const CGXStyle& style)
{
    return bBar ? style.GetTextColorValue() : style.GetInterior().GetColor();
}

// Mirrors GetBarColor: text on the bar takes the interior colour and text beside it takes the text
// colour, so each part stands out from what lies under it. An override that changes one of the two
// usually needs the other changed to match.
COLORREF CGXProgressCtrl::GetBarTextColor(BOOL bOnBar, const CGXStyle& style)
{
    return bOnBar ? style.GetInterior().GetColor() : style.GetTextColorValue();
}

void CGXProgressCtrl::AddUserAttributes(CGXStylesMap* pStylesMap)
{
    pStylesMap->AddUserAttributeInfo(kUpperAttribute);
    pStylesMap->AddUserAttributeInfo(kLowerAttribute);
    pStylesMap->AddUserAttributeInfo(kCaptionAttribute);
}

void CGXProgressCtrl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                           const CGXStyle* pStandardStyle)
{
    const BOOL blackWhite = m_pGrid->IsPrintingBlackWhite();
    const int32_t lower = AttributeNumber(style, kLowerAttribute);
    const int32_t upper = AttributeNumber(style, kUpperAttribute);
    const int width = rect.Width();
    // A cell of zero width gets 1.0 to avoid dividing by zero. BarRight does not read this member;
    // it works out its own scale.
    m_dScale = width == 0 ? 1.0
                          : static_cast<double>(static_cast<int64_t>(upper) - lower) / width;

    // These fixed colours hold for black and white printing, where the style's colours and the
    // virtual colour methods are not consulted.
    COLORREF barColor = RGB(0, 0, 0);
    COLORREF restColor = RGB(255, 255, 255);
    COLORREF onBarText = RGB(255, 255, 255);
    COLORREF offBarText = RGB(0, 0, 0);
    if (!blackWhite) {
        barColor = GetBarColor(TRUE, style);
        restColor = GetBarColor(FALSE, style);
        onBarText = GetBarTextColor(TRUE, style);
        offBarText = GetBarTextColor(FALSE, style);
    }

    CString caption;
    GetProgressText(caption, nRow, nCol, style);

    const int32_t value = ReadNumber(style.GetValue());
    CRect bar = rect;
    bar.right = BarRight(rect.left, rect.right, lower, upper, value);
    CRect rest;
    // The bar spans the full height from the left edge, so what is left is one rectangle on its
    // right. It is the whole cell when the bar is empty, and empty when the bar fills the cell.
    rest.SubtractRect(&rect, &bar);

    BOOL themed = FALSE;
    // A theme is opened for a window, so a DC without one, such as a printer's, takes the plain
    // fill below. So does a window for which no theme data opens.
    if (GXVisualStylesInUse() && pDC->GetWindow() != nullptr) {
        const HTHEME theme = VsOpenThemeData(pDC->GetWindow()->m_hWnd, u"PROGRESS");
        if (theme != nullptr) {
            VsDrawThemeBackground(theme, pDC->GetSafeHdc(), 1, 0, &rect, nullptr);
            VsDrawThemeBackground(theme, pDC->GetSafeHdc(), 3, 0, &bar, nullptr);
            VsCloseThemeData(theme);
            themed = TRUE;
        }
    }
    if (!themed) {
        GridFillRect(pDC, &rest, restColor);
        GridFillRect(pDC, &bar, barColor);
        const WORD frame = style.GetIncludeDraw3dFrame() ? style.GetDraw3dFrame() : 0;
        if (bar.Width() > 1 && (frame == 1 || frame == 2)) {
            // The edge is drawn on a copy because the caption code below still needs the bar as it
            // was computed.
            CRect edge = bar;
            GridDrawEdge(pDC, &edge, frame == 1 ? EDGE_RAISED : EDGE_SUNKEN, FALSE);
        }
    }

    CFont* oldFont = LoadFont(pDC, style, pStandardStyle);
    const CSize extent = pDC->GetTextExtent(caption);
    // A caption as wide as the cell or wider is left out rather than cut.
    if (!caption.IsEmpty() && extent.cx < width) {
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        const int x = rect.left + (width - extent.cx) / 2;
        const int y = rect.top + (rect.Height() - extent.cy) / 2;
        const bool startsOnBar = x < bar.right;
        const bool reachesPast = x + extent.cx >= bar.right;
        const COLORREF oldColor = pDC->GetTextColor();
        // A caption that crosses the bar's edge is drawn twice: whole in the colour for the rest,
        // then again clipped to the bar. In a cell from 0 to 100 a caption 40 wide runs from 30 to
        // 70. A bar ending at 50 needs both passes, one ending at 80 only the on-bar colour, and
        // one ending at 20 only the other.
        if (reachesPast) {
            pDC->SetTextColor(offBarText);
            pDC->TextOut(x, y, caption);
        }
        if (startsOnBar) {
            pDC->SetTextColor(onBarText);
            if (reachesPast) {
                // Only the part over the bar is drawn again, in the inverse colour.
                CRect saved;
                pDC->GetClipBox(&saved);
                pDC->SelectClipRgn(nullptr);
                pDC->IntersectClipRect(&bar);
                pDC->TextOut(x, y, caption);
                pDC->SelectClipRgn(nullptr);
                pDC->IntersectClipRect(&saved);
            } else {
                pDC->TextOut(x, y, caption);
            }
        }
        pDC->SetTextColor(oldColor);
        pDC->SetBkMode(oldMode);
    }
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}

// Deletions, null styles and styles that carry no value have nothing to clamp and go straight to
// the base class.
BOOL CGXProgressCtrl::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                                 int nType, const CGXStyle* pOldStyle)
{
    if (mode == CGXStyle::mergeDelete || pStyle == nullptr || !pStyle->GetIncludeValue())
        return CGXControl::StoreStyle(nRow, nCol, pStyle, mode, nType, pOldStyle);
    // A bound in the incoming style wins over the one already in the cell, so a value and new
    // bounds stored together are checked against each other. Without an old style a missing bound
    // counts as 0.
    auto bound = [&](WORD nId) -> int32_t {
        if (pStyle->HasUserAttribute(nId))
            return AttributeNumber(*pStyle, nId);
        return pOldStyle != nullptr ? AttributeNumber(*pOldStyle, nId) : 0;
    };
    const int32_t upper = bound(kUpperAttribute);
    const int32_t lower = bound(kLowerAttribute);
    const int32_t value = ReadNumber(pStyle->GetValue());
    if (value >= lower && value <= upper)
        return CGXControl::StoreStyle(nRow, nCol, pStyle, mode, nType, pOldStyle);
    // L wins when the bounds are crossed.
    const int32_t clamped = std::max(std::min(upper, value), lower);
    // The caller's style is const, so the clamped value goes into a clone, which is given back to
    // the grid after the store. With bounds 0 and 100, value 150 becomes 100; with L 50 and H 10,
    // value 30 becomes 50.
    CGXStyle* copy = pStyle->Clone();
    if (copy == nullptr)
        return FALSE;
    // The unsigned setter would store a negative bound as a huge number.
    if (clamped >= 0)
        copy->SetValue(static_cast<DWORD>(clamped));
    else
        copy->SetValue(static_cast<LONG>(clamped));
    const BOOL stored = CGXControl::StoreStyle(nRow, nCol, copy, mode, nType, pOldStyle);
    m_pGrid->FreeStyle(copy);
    return stored;
}
