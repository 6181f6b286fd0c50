/*
 * Paints a check box with an optional caption into a grid cell and turns mouse and Space input
 * into a new cell value. Draw reduces the cell's value to state bits with GetState, and
 * DrawCheckBox then uses the visual style or copies one image out of a recoloured bitmap strip.
 * Painting and hit testing both place the box with CalcBoxRect, so a click lands where the box was
 * drawn. m_bPressed carries a press from button down to release, which ends in OnClickedButton and
 * Toggle, where the grid stores the value. A shared colour generation tells each control when its
 * strips are out of date.
 */
#include "grid/controls/GXCheckBox.h"

#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDIBPool.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/gdi/DibLayout.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SystemMetrics.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

// These are the placeholder colours in the strips' colour tables. MapColor swaps exactly these
// four; an entry of another colour keeps it.
constexpr COLORREF kKeyMark = RGB(0, 0, 0);
constexpr COLORREF kKeyBox = RGB(255, 0, 0);
constexpr COLORREF kKeyFrame = RGB(0, 255, 0);
constexpr COLORREF kKeyFace = RGB(192, 192, 192);

// The library-wide colours of every check box; a change makes each control adapt its strips
// again at its next paint.
struct SharedColors
{
    // While unset, MapColor falls back to the system colour.
    std::optional<COLORREF> frame;
    std::optional<COLORREF> box;
    // Compared only for inequality with a control's m_nColorGeneration. Both start at 0, so the
    // first load is triggered by the null strip handle and not by this counter.
    unsigned generation = 0;
};

// The static lives inside the function so that it is constructed at first use, even when a colour
// is set during another file's static initialisation.
SharedColors& Shared()
{
    static SharedColors colors;
    return colors;
}

} // namespace

const GXControlClass CGXCheckBox::classCGXCheckBox = {"CGXCheckBox",
                                                      &CGXControl::classCGXControl};

// No strip is loaded here; the first paint without a theme does that. Ids are cut to 16 bits, and
// a zero print id takes the flat strip even for a 3-D box.
CGXCheckBox::CGXCheckBox(CGXGridCore* pGrid, BOOL b3dLook, UINT nBitmapResourceId,
                         UINT nPrintResourceId)
    : CGXControl(pGrid), m_b3dLook(b3dLook),
      // The older 3-D strip served systems before version 4; this platform reports 10.
      m_nBitmapResourceId(static_cast<WORD>(
          nBitmapResourceId != 0 ? nBitmapResourceId : (b3dLook ? kBitmap3d : kBitmapFlat))),
      m_nPrintResourceId(
          static_cast<WORD>(nPrintResourceId != 0 ? nPrintResourceId : kBitmapFlat))
{
}

CGXCheckBox::~CGXCheckBox()
{
    // The control owns both strips as global memory, which is why the class cannot be copied.
    FreeBitmaps();
}

void CGXCheckBox::AddUserAttributes(CGXStylesMap* pStylesMap)
{
    pStylesMap->AddUserAttributeInfo(kCheckedAttribute);
    pStylesMap->AddUserAttributeInfo(kUncheckedAttribute);
}

// An empty attribute counts as not set, so the result is never empty. That keeps the empty value
// free to mean indeterminate on a tri-state cell.
CString CGXCheckBox::CheckedText(const CGXStyle& style)
{
    const CString text = style.HasUserAttribute(kCheckedAttribute)
                             ? style.GetUserAttribute(kCheckedAttribute).GetValue()
                             : CString();
    return text.IsEmpty() ? CString("1") : text;
}

CString CGXCheckBox::UncheckedText(const CGXStyle& style)
{
    const CString text = style.HasUserAttribute(kUncheckedAttribute)
                             ? style.GetUserAttribute(kUncheckedAttribute).GetValue()
                             : CString();
    return text.IsEmpty() ? CString("0") : text;
}

// With the default texts a tri-state cell cycles "1", "0", empty, "1", and a two-state cell goes
// "1", "0", "1". A value that matches neither text, such as "7", becomes the checked text. The
// comparison is exact, including case.
CString CGXCheckBox::NextValue(const CString& sValue, const CGXStyle& style)
{
    const CString checked = CheckedText(style);
    const CString unchecked = UncheckedText(style);
    if (sValue == checked)
        return unchecked;
    if (style.GetIncludeTriState() && style.GetTriState() && sValue == unchecked)
        return CString();
    return checked;
}

// Nothing is invalidated here: cells on the screen keep the old colour until something repaints
// them. Boxes drawn by a theme do not use it.
void CGXCheckBox::SetFrameColor(COLORREF rgb)
{
    Shared().frame = rgb;
    ++Shared().generation;
}

void CGXCheckBox::SetBoxColor(COLORREF rgb)
{
    Shared().box = rgb;
    ++Shared().generation;
}

// The generation must advance here too, or strips made in the custom colours would stay in use.
void CGXCheckBox::UseSystemColors()
{
    Shared().frame.reset();
    Shared().box.reset();
    ++Shared().generation;
}

// Printing forces a black mark on a white box, whatever the shared box colour is, while frame and
// face are mapped the same way for both targets. For example, an entry of RGB(255, 0, 0) turns
// white for the printer and takes the shared box colour or COLOR_WINDOW on the screen.
COLORREF CGXCheckBox::MapColor(COLORREF rgb, BOOL bPrint)
{
    const CGXAppData* app = GXGetAppData();
    switch (rgb) {
    case kKeyMark:
        return bPrint ? RGB(0, 0, 0) : app->GetSysColorCached(COLOR_WINDOWTEXT);
    case kKeyBox:
        if (bPrint)
            return RGB(255, 255, 255);
        return Shared().box ? *Shared().box : app->GetSysColorCached(COLOR_WINDOW);
    case kKeyFrame:
        return Shared().frame ? *Shared().frame : app->GetSysColorCached(COLOR_WINDOWFRAME);
    case kKeyFace:
        return app->GetSysColorCached(COLOR_BTNFACE);
    default:
        return rgb;
    }
}

// The handles go back to null so that a second call frees nothing twice and DrawCheckBox sees that
// it has to load again.
void CGXCheckBox::FreeBitmaps()
{
    if (m_hbmScreen != nullptr)
        ::GlobalFree(m_hbmScreen);
    if (m_hbmPrint != nullptr)
        ::GlobalFree(m_hbmPrint);
    m_hbmScreen = nullptr;
    m_hbmPrint = nullptr;
}

// Recolouring overwrites the key colours in place, so a strip cannot be adapted twice: each change
// of colours starts from a fresh copy of the resource.
BOOL CGXCheckBox::LoadBitmaps()
{
    FreeBitmaps();
    m_nColorGeneration = Shared().generation;
    m_hbmScreen = LoadDIBResource(MAKEINTRESOURCE(m_nBitmapResourceId));
    if (m_hbmScreen == nullptr)
        return FALSE;
    // A missing print strip is no failure; DrawCheckBox then prints with the screen strip.
    m_hbmPrint = LoadDIBResource(MAKEINTRESOURCE(m_nPrintResourceId));
    for (const auto& [handle, print] : {std::pair{m_hbmScreen, FALSE}, std::pair{m_hbmPrint, TRUE}}) {
        if (handle == nullptr)
            continue;
        auto* dib = static_cast<BYTE*>(::GlobalLock(handle));
        CDibLayout layout;
        // When the layout cannot be read, the strip is kept with its colour table untouched.
        if (dib != nullptr && ReadPackedDibLayout(dib, ::GlobalSize(handle), layout)) {
            BYTE* entry = dib + layout.colorTable;
            for (std::size_t i = 0; i < layout.colors; ++i, entry += 4) {
                // RGBQUAD: blue, green, red, reserved
                const COLORREF to = MapColor(RGB(entry[2], entry[1], entry[0]), print);
                // The bytes are stored in reverse of the COLORREF order, and the fourth, reserved
                // byte stays as it was.
                entry[0] = GetBValue(to);
                entry[1] = GetGValue(to);
                entry[2] = GetRValue(to);
            }
        }
        if (dib != nullptr)
            ::GlobalUnlock(handle);
    }
    return TRUE;
}

// Places the box by the alignment bits and clips it to the cell. DT_LEFT and DT_TOP are zero, so
// they cannot be tested for: the starting values of x and y, a margin of up to 3 pixels, stand for
// them.
void CGXCheckBox::CalcBoxRect(CRect& rectBox, CDC* pDC, const CRect& rect, LPCTSTR lpszString,
                              UINT nAlign)
{
    int w = m_nCheckBoxSize;
    int h = m_nCheckBoxSize;
    // With a caption, the width covers box, gap and text, so that they are centred or
    // right-aligned as one group. A 40-pixel caption gives 19 + 40 = 59; centred in a cell 100
    // wide, the box starts 20 pixels in.
    if (lpszString != nullptr && *lpszString != '\0' && pDC != nullptr) {
        TEXTMETRIC tm{};
        pDC->GetTextMetrics(&tm);
        w = m_nCheckBoxSize * 3 / 2 + pDC->GetTextExtent(CString(lpszString)).cx;
        h = std::min(static_cast<int>(tm.tmHeight + tm.tmInternalLeading), m_nCheckBoxSize);
    }
    // The spare height sets the top margin: 7 spare pixels give 3, 2 give 2, and a cell lower than
    // the box gives 0.
    const int g = rect.Height() - h;
    const int topMargin = g > 3 ? 3 : std::max(g, 0);
    const int l = rect.Width() - w;
    int x = rect.left + 3;
    if (nAlign & DT_CENTER)
        x = rect.left + std::max(0, l / 2);
    else if (nAlign & DT_RIGHT)
        x = rect.left + std::max(0, l);
    int y = rect.top + topMargin;
    // Clamping at zero keeps the top of the box visible in a cell that is too low for it; the
    // bottom is what gets cut.
    if (nAlign & DT_VCENTER)
        y = rect.top + std::max(0, g / 2);
    else if (nAlign & DT_BOTTOM)
        y = g <= 0 ? rect.top : rect.bottom - h;
    // A cell 10 pixels high leaves a box of 13 by 10. If nothing of the box lies in the cell the
    // result is empty, so nothing is copied from the strip and no point hits it.
    rectBox.SetRect(x, y, x + m_nCheckBoxSize, y + m_nCheckBoxSize);
    rectBox.IntersectRect(&rectBox, &rect);
}

// Neither the checked nor the unchecked bit means indeterminate, which only a tri-state cell can
// give. On a two-state cell a value other than the checked text, the empty one included, counts as
// unchecked.
UINT CGXCheckBox::GetState(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
{
    UINT state = 0;
    if (m_bInit && m_pGrid->IsCurrentCell(nRow, nCol))
        state |= kStateCurrent;
    const BOOL disabled = style.GetIncludeEnabled() && !style.GetEnabled();
    // One control paints many cells, so the pressed look is limited to the current cell that the
    // control is bound to. A disabled cell shares the bit and looks the same.
    if (disabled || ((state & kStateCurrent) && m_bPressed && IsInitAt(nRow, nCol)))
        state |= kStatePressedOrDisabled;
    const CString& value = style.GetValue();
    if (value == CheckedText(style))
        state |= kStateChecked;
    else if (!(style.GetIncludeTriState() && style.GetTriState()) ||
             value == UncheckedText(style))
        state |= kStateUnchecked;
    return state;
}

namespace {

// An alignment the style does not include adds no bits, which DrawText and CalcBoxRect both take
// as left and top.
UINT Alignment(const CGXStyle& style)
{
    UINT align = 0;
    if (style.GetIncludeHorizontalAlignment())
        align |= style.GetHorizontalAlignment();
    if (style.GetIncludeVerticalAlignment())
        align |= style.GetVerticalAlignment();
    return align;
}

CString Caption(const CGXStyle& style)
{
    return style.GetIncludeChoicesList() ? style.GetChoicesList() : CString();
}

} // namespace

// The cell's font has to be selected before DrawCheckBox, because CalcBoxRect measures the caption
// with whatever font the DC holds. The background goes first, since it would cover the box and the
// text.
void CGXCheckBox::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                       const CGXStyle* pStandardStyle)
{
    const UINT state = GetState(nRow, nCol, style);
    const UINT align = Alignment(style);
    CFont* oldFont = LoadFont(pDC, style, pStandardStyle);
    DrawBackground(pDC, rect, style);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(style.GetInterior().GetColor());
    pDC->SetTextColor(style.GetTextColor());
    CRect cell = GetCellRect(nRow, nCol, &rect, &style);
    const CString caption = Caption(style);
    DrawCheckBox(pDC, cell, state, align, caption);
    const int indent = m_nCheckBoxSize * 3 / 2;
    // The text is indented from the cell's left edge by one and a half boxes, 13 * 3 / 2 = 19
    // pixels, and is dropped when the cell is not wider than that.
    if (!caption.IsEmpty() && cell.left + indent < cell.right) {
        CRect text = cell;
        text.left += indent;
        const BOOL wrap = style.GetIncludeWrapText() && style.GetWrapText();
        // DT_NOPREFIX keeps an ampersand in the caption as a plain character. DrawText honours
        // vertical centring and bottom alignment only together with DT_SINGLELINE, so a wrapped
        // caption starts at the top.
        pDC->DrawText(caption, &text,
                      align | DT_NOPREFIX | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
    }
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}

void CGXCheckBox::DrawCheckBox(CDC* pDC, CRect rect, UINT nState, UINT nAlign,
                               LPCTSTR lpszString)
{
    // Themes draw through the window's theme data: a memory DC has none.
    if (GXVisualStylesInUse() && pDC->GetWindow() != nullptr) {
        // If no theme handle can be opened, drawing falls through to the strips.
        if (HTHEME theme = VsOpenThemeData(pDC->GetWindow()->m_hWnd, u"BUTTON")) {
            DrawThemedCheckBox(theme, pDC, rect, nState, nAlign, lpszString);
            VsCloseThemeData(theme);
            return;
        }
    }
    CalcBoxRect(m_rectBox, pDC, rect, lpszString, nAlign);
    // After a failed load the box is left out, and the handle stays null so that the next paint
    // tries again.
    if (m_hbmScreen == nullptr || m_nColorGeneration != Shared().generation) {
        if (!LoadBitmaps())
            return;
    }
    // The strip holds unchecked, checked, the same two pressed or disabled, then indeterminate. A
    // checked, disabled box is 1 + 2 = 3 and is copied from x = 39. Indeterminate has no pressed
    // variant, hence the test for image < 4.
    int image = (nState & kStateChecked) ? 1 : (nState & kStateUnchecked) ? 0 : 4;
    if (image < 4 && (nState & kStatePressedOrDisabled))
        image += 2;
    HGLOBAL strip = m_pGrid->IsPrinting() && m_hbmPrint != nullptr ? m_hbmPrint : m_hbmScreen;
    const auto* dib = static_cast<const BYTE*>(::GlobalLock(strip));
    if (dib == nullptr)
        return;
    CDibLayout layout;
    if (ReadPackedDibLayout(dib, ::GlobalSize(strip), layout)) {
        // Source and target have the same size, so the image is cut and not scaled. If 10 rows
        // remain of a bottom-up strip 13 rows high, ySrc is 3 and the lowest three rows are left
        // out.
        const int w = std::min(m_rectBox.Width(), m_nCheckBoxSize);
        const int h = std::min(m_rectBox.Height(), m_nCheckBoxSize);
        // The top rows of the image when the box is cut; a bottom-up DIB counts from below.
        const int ySrc = layout.bottomUp ? layout.height - h : 0;
        const BYTE* bits = dib + layout.headerBytes;
        // The header goes through an aligned copy before it is read as one.
        const std::size_t infoSize = layout.headerBytes;
        // The byte count is rounded up to whole 32-bit words, so 106 bytes take 27 words and the
        // copy below fits.
        std::vector<std::uint32_t> aligned((infoSize + 3) / 4);
        std::memcpy(aligned.data(), dib, infoSize);
        if (w > 0 && h > 0)
            ::StretchDIBits(pDC->GetSafeHdc(), m_rectBox.left, m_rectBox.top, w, h,
                            image * m_nCheckBoxSize, ySrc, w, h, bits,
                            reinterpret_cast<const BITMAPINFO*>(aligned.data()), DIB_RGB_COLORS,
                            SRCCOPY);
    }
    ::GlobalUnlock(strip);
}

void CGXCheckBox::DrawThemedCheckBox(HTHEME hTheme, CDC* pDC, const CRect& rect, UINT nState,
                                     UINT nAlign, LPCTSTR lpszString)
{
    CalcBoxRect(m_rectBox, pDC, rect, lpszString, nAlign);
    // GetState folds pressed and disabled into one bit, so both get the same theme state: 3 for an
    // unchecked box, 7 for a checked one.
    const BOOL greyed = (nState & kStatePressedOrDisabled) != 0;
    int themeState = 8;    // indeterminate
    if (nState & kStateChecked)
        themeState = greyed ? 7 : 5;
    else if (nState & kStateUnchecked)
        themeState = greyed ? 3 : 1;
    constexpr int kCheckBoxPart = 3;
    VsDrawThemeBackground(hTheme, pDC->GetSafeHdc(), kCheckBoxPart, themeState, &m_rectBox,
                          nullptr);
}

const CGXStyle& CGXCheckBox::ClickStyle()
{
    return m_pGrid->GetComposedStyle(m_nRow, m_nCol);
}

// A read-only grid overrides the cell: either of the two is enough to block the edit.
BOOL CGXCheckBox::IsCellReadOnly(const CGXStyle& style)
{
    return m_pGrid->IsReadOnly() || (style.GetIncludeReadOnly() && style.GetReadOnly());
}

// Measures the box again instead of using the last painted one, because m_rectBox is overwritten
// by each cell this control paints. The cell's font matters, as the caption's width moves a
// centred or right-aligned box. Without a grid window the result is an empty rectangle, which no
// point hits.
CRect CGXCheckBox::HitBoxRect(const CGXStyle& style)
{
    CWnd* wnd = GridWnd();
    if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr)
        return CRect(0, 0, 0, 0);
    CClientDC dc(wnd);
    m_pGrid->PrepareDC(&dc);
    CFont* oldFont = LoadFont(&dc, style);
    CalcBoxRect(m_rectBox, &dc, GetCellRect(m_nRow, m_nCol, nullptr, &style), Caption(style),
                Alignment(style));
    if (oldFont != nullptr)
        dc.SelectObject(oldFont);
    return m_rectBox;
}

// The grid may refuse the edit in OnStartEditing, and a read-only cell stops it after that; in
// both cases the value stays as it was.
void CGXCheckBox::Toggle()
{
    if (!OnStartEditing())
        return;
    const CGXStyle& style = ClickStyle();
    if (IsCellReadOnly(style))
        return;
    const CString value = NextValue(style.GetValue(), style);
    // Stored and shown at once: the click is the edit.
    m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value, CGXStyle::mergeOverride, 0,
                           kGXUpdateNow);
    // The base class is named explicitly: a virtual call would come back through this class's
    // OnClickedButton into Toggle without end.
    CGXControl::OnClickedButton(nullptr);
}

// Release, double click and Space all come through this virtual method, so a derived class can
// change how a toggle is stored by overriding it alone.
void CGXCheckBox::OnClickedButton(CGXChild* /*pChild*/)
{
    Toggle();
}

// The press only changes the look; the value waits for LButtonUp. A read-only cell does not get
// the pressed look.
BOOL CGXCheckBox::LButtonDown(UINT nFlags, CPoint point, UINT nHitState)
{
    const CGXStyle& style = ClickStyle();
    if (!IsCellReadOnly(style) && HitBoxRect(style).PtInRect(point)) {
        m_bPressed = TRUE;
        Refresh();
    }
    CGXControl::LButtonDown(nFlags, point, nHitState);
    return TRUE;
}

// While the button is held, the box is shown released when the pointer leaves it and pressed when
// it is over it. The cell is repainted only when that changes, not on each mouse message.
BOOL CGXCheckBox::MouseMove(UINT nFlags, CPoint point, UINT nHitState)
{
    const BOOL tracking = (nFlags & MK_LBUTTON) != 0 && !IsCellReadOnly(ClickStyle());
    if (tracking) {
        constexpr UINT kOverPressedCell = 64;
        const BOOL pressed =
            (nHitState & kOverPressedCell) != 0 && HitBoxRect(ClickStyle()).PtInRect(point);
        if (pressed != m_bPressed) {
            m_bPressed = pressed;
            Refresh();
        }
    }
    return CGXControl::MouseMove(nFlags, point, nHitState) || tracking;
}

BOOL CGXCheckBox::LButtonUp(UINT nFlags, CPoint point, UINT nHitState)
{
    // Only a press that began on the box toggles: a release after a double click or a drag
    // from elsewhere does not.
    const BOOL wasPressed = m_bPressed;
    // Cleared before the base class and Refresh run, so that the box is painted released.
    m_bPressed = FALSE;
    const BOOL childTook = CGXControl::LButtonUp(nFlags, point, nHitState);
    constexpr UINT kOverPressedCell = 64;
    if (wasPressed) {
        Refresh();
        // A release that a child of the control took, or one outside the cell or the box, ends the
        // press without a toggle.
        if (!childTook && (nHitState & kOverPressedCell) != 0 &&
            HitBoxRect(ClickStyle()).PtInRect(point))
            OnClickedButton(nullptr);
    }
    return TRUE;
}

// Windows sends the second press of a double click as this message instead of a button down, so it
// toggles here. m_bPressed stays FALSE, so the release that follows does not toggle again. Two
// quick clicks therefore take a two-state cell from "0" to "1" and back.
BOOL CGXCheckBox::LButtonDblClk(UINT nFlags, CPoint point)
{
    m_bPressed = FALSE;
    const BOOL childTook = CGXControl::LButtonDblClk(nFlags, point);
    if (!childTook && HitBoxRect(ClickStyle()).PtInRect(point))
        OnClickedButton(nullptr);
    return TRUE;
}

BOOL CGXCheckBox::KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    if (CGXControl::KeyPressed(nMessage, nChar, nRepCnt, flags))
        return TRUE;
    // VK_SPACE equals the character code of a space, so it can be compared with a WM_CHAR code.
    // The repeat count is ignored: one message makes one toggle.
    if (nMessage == WM_CHAR && nChar == VK_SPACE) {
        OnClickedButton(nullptr);
        return TRUE;
    }
    return FALSE;
}

void CGXCheckBox::OnGridSysColorChange()
{
    CGXControl::OnGridSysColorChange();
    // System colours are written into the strips, and the shared generation does not count their
    // changes, so loaded strips are rebuilt here. Strips not loaded yet pick up the colours at
    // their first use.
    if (m_hbmScreen != nullptr)
        LoadBitmaps();
}

// Dropping the press without a toggle means that a release arriving later finds nothing to
// complete.
void CGXCheckBox::OnGridCancelMode()
{
    CGXControl::OnGridCancelMode();
    if (m_bPressed) {
        m_bPressed = FALSE;
        Refresh();
    }
}

// On a tri-state cell with the default texts, "maybe" becomes empty while "1" and "0" pass
// through. A two-state cell keeps the text as it came.
BOOL CGXCheckBox::ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                            const CGXStyle* pOldStyle)
{
    const CGXStyle& style = pOldStyle != nullptr ? *pOldStyle
                                                 : m_pGrid->GetComposedStyle(nRow, nCol);
    if (style.GetIncludeTriState() && style.GetTriState() &&
        str.CompareNoCase(CheckedText(style)) != 0 && str.CompareNoCase(UncheckedText(style)) != 0)
        str.Empty();
    return TRUE;
}

CSize CGXCheckBox::CalcSize(CDC* pDC, ROWCOL /*nRow*/, ROWCOL /*nCol*/, const CGXStyle& style,
                            const CGXStyle* pStandardStyle, BOOL /*bVert*/)
{
    const int half = ::GetSystemMetrics(SM_CXFRAME) / 2;
    // The margin is at least 3: a frame 4 pixels wide gives 3, one 8 pixels wide gives 4.
    const int margin = half < 4 ? 3 : half;
    CFont* oldFont = LoadFont(pDC, style, pStandardStyle);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const CString caption = Caption(style);
    int textWidth = 0;
    int lines = 0;
    // Without a caption, room for one widest character is kept and lines stays 0, so the box alone
    // decides the height: 13 + 4 = 17.
    if (caption.IsEmpty()) {
        textWidth = tm.tmMaxCharWidth;
    } else {
        int start = 0;
        // Cuts the caption at line breaks and keeps the widest part. The last part has no break
        // after it and ends the loop, so "ab\ncd" counts two lines.
        for (;;) {
            const int end = caption.Find('\n', start);
            const CString part = caption.Mid(start, end < 0 ? caption.GetLength() - start
                                                            : end - start);
            textWidth = std::max(textWidth, static_cast<int>(pDC->GetTextExtent(part).cx));
            ++lines;
            if (end < 0)
                break;
            start = end + 1;
        }
        // Draw puts an unwrapped caption on a single line, so only one line of height is asked
        // for.
        if (!(style.GetIncludeWrapText() && style.GetWrapText()))
            lines = 1;
    }
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
    const int lineHeight = static_cast<int>(tm.tmHeight + tm.tmExternalLeading) + 1;
    // A caption 40 pixels wide with a margin of 3 needs 40 + 6 + 13 + 6 = 65 pixels before the
    // borders are added.
    const CSize size(textWidth + 2 * margin + m_nCheckBoxSize + 6,
                     std::max(m_nCheckBoxSize + 4, lineHeight * lines));
    return AddBorders(size, style);
}
