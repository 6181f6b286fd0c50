/*
 * Breaks text into lines, draws them with optional overflow marks, and maps a point back to a text
 * position. BreakTextLines is the shared core: it fills arrays of line starts and lengths and
 * moves the rectangle's top for vertical alignment. Drawing, counting and hit testing all call it
 * with the font already selected in the DC. PlaceLine then settles the horizontal position of each
 * line, and DrawLine clips only the lines that need it.
 */
#include "grid/engine/GXDrawingAndFormatting.h"

#include "grid/engine/GXAbstractDrawRotatedTextImp.h"
#include "grid/engine/GXAppData.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinPaint.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Multi-line text layout and drawing of the drawing helpers. Indexes and lengths are in bytes
// of UTF-8; every step and every cut goes over whole characters.

namespace {

bool IsBreak(char c)
{
    return c == '\r' || c == '\n';
}

// The position must lie before length; the bytes left are passed on so that a character cut off at
// the end is not read past it.
std::size_t CharLength(const char* text, int at, int length)
{
    return Utf8CharLength(text + at, static_cast<std::size_t>(length - at));
}

int ExtentX(CDC* pDC, const char* text, int length)
{
    return length > 0 ? pDC->GetTextExtent(text, length).cx : 0;
}

// A font reporting a height of 0 still gives lines one pixel high: the layout divides by it.
int LineHeight(const TEXTMETRIC& tm)
{
    return std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
}

// If the DC gives no metrics, all values are 0 and LineHeight falls back to 1.
TEXTMETRIC MetricsOf(CDC* pDC)
{
    TEXTMETRIC tm{};
    if (!pDC->GetTextMetrics(&tm))
        tm = TEXTMETRIC{};
    return tm;
}

// The longest prefix of text[start, end) that fits the width, cut at a character boundary and
// holding at least one character.
int CutToWidth(CDC* pDC, const char* text, int start, int end, int width)
{
    // The first character is taken without measuring. This keeps BreakTextLines moving forward
    // even when the column is narrower than one character.
    int cut = start + static_cast<int>(CharLength(text, start, end));
    for (int next = cut; next < end;) {
        next += static_cast<int>(CharLength(text, next, end));
        // The whole prefix is measured each time, not the sum of single characters, because the
        // DC's extent of a string need not equal that sum.
        if (ExtentX(pDC, text + start, next - start) > width)
            break;
        cut = next;
    }
    return cut;
}

// Where DrawText starts a line of the given width; may clip it to the clip rectangle.
struct LinePlacement
{
    int x;
    bool clipped;
};

// The width is the measured width of the line. Alignment follows nFormat, but a line never starts
// left of the rectangle unless it is wider than it.
LinePlacement PlaceLine(const CRect& rect, const CRect& clip, UINT nFormat, int width,
                        bool oneChar)
{
    int x = rect.left;
    if (nFormat & DT_RIGHT)
        x = rect.right - width;
    else if (nFormat & DT_CENTER)
        x = rect.left + (rect.right - rect.left - width) / 2;
    x = std::max(x, static_cast<int>(rect.left));
    // A single character too wide even for the clip rectangle starts at its left edge, so that its
    // beginning shows.
    if (oneChar && width > clip.Width())
        return {clip.left, true};
    // A line too wide for its rectangle may use the room up to the clip edge, moving left if
    // needed. With a rectangle from 10 to 50 and a clip from 0 to 60, a width of 55 starts at 5,
    // while a width of 45 stays at 10.
    if (width > rect.Width())
        x = std::min(static_cast<int>(clip.right) - width, static_cast<int>(rect.left));
    return {x, x < clip.left || x + width > clip.right};
}

// Step 2: the line step is the font's line height less one above 19 pixels.
int LineStep(const TEXTMETRIC& tm)
{
    const int step = static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
    return step > 19 ? step - 1 : step;
}

void DrawLine(CDC* pDC, const std::string& line, int y, const CRect& rect, const CRect& clip,
              UINT nFormat, bool oneChar)
{
    const int count = static_cast<int>(line.size());
    const LinePlacement place = PlaceLine(rect, clip, nFormat, ExtentX(pDC, line.data(), count),
                                          oneChar);
    if (!place.clipped) {
        pDC->TextOut(place.x, y, line.data(), count);
        return;
    }
    // Deliberate: a preview DC here is a printing DC, so a clipped line is always drawn.
    const int saved = pDC->SaveDC();
    // This only narrows the clipping already in force, and RestoreDC brings the old region back
    // for the next line.
    pDC->IntersectClipRect(&clip);
    pDC->TextOut(place.x, y, line.data(), count);
    pDC->RestoreDC(saved);
}

// An empty line is not one character, which matters to callers that shorten a line until this
// holds.
bool IsOneChar(const std::string& line)
{
    return !line.empty() &&
           Utf8CharLength(line.data(), line.size()) == line.size();
}

} // namespace

// Returns the number of lines, at least one even for empty text as long as nMaxLines is positive.
// Both arrays need room for nMaxLines entries. Starts are byte offsets into the text, and lengths
// leave out the line break. Only the rectangle's top is changed, and callers draw from that new
// top.
int CGXDrawingAndFormatting::BreakTextLines(CDC* pDC, LPCTSTR lpszString, int nCount,
                                            LPRECT lpRect, UINT nFormat, int* anStart,
                                            int* anLength, int nMaxLines)
{
    const char* text = lpszString != nullptr ? lpszString : "";
    const int length = nCount < 0 ? static_cast<int>(std::strlen(text)) : nCount;
    // One pixel wider than the rectangle: from 0 to 100, a line of 101 pixels still fits.
    const int width = lpRect->right - lpRect->left + 1;
    const TEXTMETRIC tm = MetricsOf(pDC);
    const int lineHeight = LineHeight(tm);
    // How many lines may follow the first. With a line height of 15, a rectangle 20 high allows
    // none, since 15 is not less than 20 - 5, while one 50 high allows 50 / 15 = 3.
    const int furtherAllowed = lineHeight >= lpRect->bottom - lineHeight / 3 - lpRect->top
                                   ? 0
                                   : (lpRect->bottom - lpRect->top) / lineHeight;
    const bool wordWrap = (nFormat & DT_WORDBREAK) != 0;

    int lines = 0;
    int pos = 0;
    int textHeight = 0;
    while (lines < nMaxLines) {
        const int start = pos;
        // The last allowed line is filled character by character instead of stopping at a word, as
        // nothing will follow it.
        const bool lastAllowed = lines >= furtherAllowed;
        int words = 0;
        while (pos < length && !IsBreak(text[pos])) {
            // A word: blanks, then characters up to the next blank or line break.
            int end = pos;
            while (end < length && text[end] == ' ')
                ++end;
            while (end < length && text[end] != ' ' && !IsBreak(text[end]))
                end += static_cast<int>(CharLength(text, end, length));
            // Measured from the start of the line, so the words already taken count too.
            if (ExtentX(pDC, text + start, end - start) <= width) {
                pos = end;
                ++words;
                continue;
            }
            if (wordWrap && words > 0 && !lastAllowed) {
                // The blanks before the word that moves down stay on this line.
                while (pos < length && text[pos] == ' ')
                    ++pos;
            } else {
                // Reached for a first word wider than the line, without word wrap, or on the last
                // allowed line. The cut restarts from the line's start, so earlier words are kept.
                pos = CutToWidth(pDC, text, start, end, width);
            }
            break;
        }
        anStart[lines] = start;
        anLength[lines] = pos - start;
        textHeight += pDC->GetTextExtent(text + start, pos - start).cy + 1;
        ++lines;

        bool brokeAtEnd = false;
        if (pos < length && IsBreak(text[pos])) {
            // CR LF counts as one break. A break right after a full line is used up here and makes
            // no extra empty line.
            pos += text[pos] == '\r' && pos + 1 < length && text[pos + 1] == '\n' ? 2 : 1;
            brokeAtEnd = pos == length;
        }
        // Without word wrap there is only ever one line, even if the text holds line breaks.
        if (!wordWrap || lastAllowed || (pos >= length && !brokeAtEnd))
            break;
        if (brokeAtEnd && lines < nMaxLines) {
            // A break at the very end of the text leaves one more, empty line.
            anStart[lines] = length;
            anLength[lines] = 0;
            textHeight += pDC->GetTextExtent(text, 0).cy + 1;
            ++lines;
            break;
        }
    }

    const int textBottom = lpRect->top + textHeight;
    // Text as high as the rectangle or higher keeps the top, so its first line stays visible. With
    // a top of 0, a bottom of 50, a text height of 20 and no external leading, centring moves the
    // top to 15 and bottom alignment to 30.
    if (textHeight < lpRect->bottom - lpRect->top) {
        if (nFormat & DT_VCENTER)
            lpRect->top += (lpRect->bottom + tm.tmExternalLeading - textBottom) / 2;
        else if (nFormat & DT_BOTTOM)
            lpRect->top += lpRect->bottom - textBottom;
    }
    return lines;
}

// Works on a copy of the rectangle, so the alignment shift is lost on purpose of counting alone;
// the result stops at kGXMaxTextLines.
int CGXDrawingAndFormatting::CountTextLines(CDC* pDC, LPCTSTR lpszString, int nCount, int left,
                                            int top, int right, int bottom, UINT nFormat)
{
    int starts[kGXMaxTextLines];
    int lengths[kGXMaxTextLines];
    CRect rect(left, top, right, bottom);
    return BreakTextLines(pDC, lpszString, nCount, &rect, nFormat, starts, lengths,
                          kGXMaxTextLines);
}

int CGXDrawingAndFormatting::DrawText(CDC* pDC, LPCTSTR lpszString, int nCount, int left,
                                      int top, int right, int bottom, UINT nFormat,
                                      LPCRECT lpClipRect)
{
    return DrawTextWithOverflow(pDC, lpszString, nCount, left, top, right, bottom, nFormat,
                                lpClipRect, 0);
}

// Mode 1 ends cut-off text with dots, mode 2 replaces a cut-off single line with # signs, and
// other values draw the lines as they are. The return value is 0 in each case and says nothing
// about the height or the success.
int CGXDrawingAndFormatting::DrawTextWithOverflow(CDC* pDC, LPCTSTR lpszString, int nCount,
                                                  int left, int top, int right, int bottom,
                                                  UINT nFormat, LPCRECT lpClipRect,
                                                  int nOverflowMode)
{
    const char* text = lpszString != nullptr ? lpszString : "";
    const int length = nCount < 0 ? static_cast<int>(std::strlen(text)) : nCount;
    int starts[kGXMaxTextLines];
    int lengths[kGXMaxTextLines];
    CRect rect(left, top, right, bottom);
    const int lines = BreakTextLines(pDC, text, length, &rect, nFormat, starts, lengths,
                                     kGXMaxTextLines);
    const CRect clip = lpClipRect != nullptr ? CRect(*lpClipRect) : CRect(left, top, right,
                                                                           bottom);
    const TEXTMETRIC tm = MetricsOf(pDC);
    const int step = LineStep(tm);
    const int width = rect.Width();

    int y = rect.top;
    for (int i = 0; i < lines; ++i, y += step) {
        std::string line(text + starts[i], static_cast<std::size_t>(lengths[i]));
        const bool continues = starts[i] + lengths[i] < length;
        if (nOverflowMode == 1) {
            // With a step of 15 and an ascent of 12 the limit is 15 + 9 = 24: 20 pixels left make
            // this the last line, 30 leave room for another.
            const bool lastThatFits = bottom - y < step + tm.tmAscent * 3 / 4 || i == lines - 1;
            if (lastThatFits && continues && lengths[i] >= 2) {
                // Characters give way to the dots; with one character left the dots shrink.
                std::string dots = "...";
                auto fits = [&] {
                    const std::string shown = line + dots;
                    return ExtentX(pDC, shown.data(), static_cast<int>(shown.size())) <= width;
                };
                while (!fits() && !IsOneChar(line)) {
                    std::size_t cut = 0;
                    for (std::size_t at = 0; at < line.size();) {
                        cut = at;
                        at += Utf8CharLength(line.data() + at, line.size() - at);
                    }
                    line.erase(cut);
                }
                // Once one character is left, the dots go one by one, down to none if need be; the
                // character itself stays.
                while (!fits() && !dots.empty())
                    dots.pop_back();
                DrawLine(pDC, line + dots, y, rect, clip, nFormat, false);
                break;
            }
        } else if (nOverflowMode == 2 && (nFormat & DT_SINGLELINE) && continues) {
            // At least 1, because the next line divides by it. A width of 50 and signs 8 wide give
            // 6 signs.
            const int signWidth = std::max(1, ExtentX(pDC, "#", 1));
            const int signs = width / signWidth;
            // Not even one sign fits, so a single one is drawn as a lone character, which
            // PlaceLine may pin to the clip edge.
            if (signs == 0) {
                DrawLine(pDC, "#", y, rect, clip, nFormat, true);
            } else {
                DrawLine(pDC, std::string(static_cast<std::size_t>(signs), '#'), y, rect, clip,
                         nFormat, false);
            }
            break;
        }
        DrawLine(pDC, line, y, rect, clip, nFormat, IsOneChar(line));
    }
    return 0;
}

// The work belongs to the implementation registered in the application data; with none registered
// nothing is drawn and the result is 0.
int CGXDrawingAndFormatting::DrawRotatedText(CDC* pDC, LPCTSTR lpszString, int nCount, int left,
                                             int top, int right, int bottom, UINT nFormat,
                                             int nOrientation, LPCRECT lpClipRect)
{
    if (CGXAbstractDrawRotatedTextImp* imp = GXGetAppData()->m_pDrawRotatedTextImp)
        return imp->DrawRotatedText(pDC, lpszString, nCount, left, top, right, bottom, nFormat,
                                    nOrientation, lpClipRect);
    return 0;
}

// Returns a byte offset into the whole text, or -1 when the point hits no line or an empty one.
// The arguments should match those used for drawing, since the lines are broken again here.
int CGXDrawingAndFormatting::GetTextPosFromPoint(CDC* pDC, LPCTSTR lpszString, int nCount,
                                                 LPCRECT lpRect, UINT nFormat, int x, int y)
{
    const char* text = lpszString != nullptr ? lpszString : "";
    const int length = nCount < 0 ? static_cast<int>(std::strlen(text)) : nCount;
    int starts[kGXMaxTextLines];
    int lengths[kGXMaxTextLines];
    // BreakTextLines moves the top of this copy, so the point is tested against the aligned text
    // and the caller's rectangle stays as it was.
    CRect rect(*lpRect);
    const int lines = BreakTextLines(pDC, text, length, &rect, nFormat, starts, lengths,
                                     kGXMaxTextLines);
    const TEXTMETRIC tm = MetricsOf(pDC);
    const int lineHeight = LineHeight(tm);
    if (y < rect.top)
        return -1;
    const int i = (y - rect.top) / lineHeight;
    if (i >= lines || lengths[i] == 0)
        return -1;

    const char* line = text + starts[i];
    const int lineWidth = ExtentX(pDC, line, lengths[i]);
    const int xStart = (pDC->GetTextAlign() & TA_RTLREADING)
                           ? static_cast<int>(rect.right) - lineWidth
                           : PlaceLine(rect, rect, nFormat, lineWidth, false).x;
    // A near miss still counts: with a widest character of 15, up to 5 pixels left of the line
    // give its first character.
    const int slack = tm.tmMaxCharWidth / 3;
    if (x < xStart - slack || x >= xStart + lineWidth + slack)
        return -1;
    // Finds the first character whose right edge lies beyond x, measuring the whole prefix each
    // time.
    for (int at = 0; at < lengths[i];) {
        const int next = at + static_cast<int>(CharLength(line, at, lengths[i]));
        if (x < xStart + ExtentX(pDC, line, next))
            return starts[i] + at;
        at = next;
    }
    // In the slack to the right of the line, the position after its last character is returned.
    return starts[i] + lengths[i];
}
