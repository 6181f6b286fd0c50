/*
 * Lays out and paints text in a rectangle, and paints the rings that make up 3-D borders. DrawText
 * cuts its input into paragraphs, expands tabs, strips prefixes, wraps, shortens with an ellipsis
 * and then places the lines, so each stage sees the text as the one before left it. The byte index
 * of the underlined character travels with the text and is rebased or dropped when the text is
 * cut. Widths come from the font selected in the device context, so it must be in place before the
 * call. DrawEdge works inwards, shrinking its rectangle ring by ring.
 */
#include "platform/ui/window/WinPaint.h"

#include <algorithm>
#include <string>
#include <vector>

// Text and edges drawn with the window system's rules: DrawText's line breaking, prefixes,
// alignment and return value, and DrawEdge's classic 3-D borders. Both draw through the GDI
// functions, so they work on any device context (and show in a recording one).

namespace {

int Extent(HDC hdc, const std::string& s)
{
    SIZE size{0, 0};
    GetTextExtentPoint32(hdc, s.data(), static_cast<int>(s.size()), &size);
    return size.cx;
}

struct Line
{
    std::string text;
    int underline = -1;    // byte index of the prefixed character in `text`, or −1
};

// Removes '&' prefixes: "&&" stands for '&', '&' before a character underlines it.
Line StripPrefix(const std::string& s, bool noPrefix)
{
    Line out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!noPrefix && s[i] == '&' && i + 1 < s.size()) {
            ++i;
            // Only the first prefix counts: "&Save &As" becomes "Save As" with the underline at 0.
            if (s[i] != '&' && out.underline < 0)
                out.underline = static_cast<int>(out.text.size());
        }
        out.text += s[i];
    }
    return out;
}

// Tab stops lie every 8 bytes, counted from the start of the paragraph: "ab\tc" gets 6 spaces,
// which puts 'c' at 8. A tab that is already on a stop adds a full 8.
std::string ExpandTabs(const std::string& s, HDC hdc)
{
    std::string out;
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    (void)tm;
    for (char c : s) {
        if (c == '\t')
            out.append(8 - out.size() % 8, ' ');
        else
            out += c;
    }
    return out;
}

// Breaks a paragraph into lines no wider than `width`; a word wider than the line stays whole
// and overflows, as on the design's platform.
std::vector<Line> WrapParagraph(HDC hdc, const Line& para, int width)
{
    const std::string& t = para.text;
    // Words as [begin, end) byte ranges, split at spaces.
    std::vector<std::pair<std::size_t, std::size_t>> words;
    for (std::size_t i = 0; i < t.size();) {
        // Spaces at a break and at either end of the paragraph are dropped, while those between
        // two words of one line are kept, because a line is cut as one range.
        while (i < t.size() && t[i] == ' ')
            ++i;
        const std::size_t begin = i;
        while (i < t.size() && t[i] != ' ')
            ++i;
        if (i > begin)
            words.emplace_back(begin, i);
    }
    std::vector<Line> lines;
    auto emitLine = [&](std::size_t begin, std::size_t end) {
        Line line;
        line.text = t.substr(begin, end - begin);
        // The underline index counts from the start of the paragraph, so the line that holds the
        // character makes it relative to its own start: 12 in a line of bytes 10 to 20 becomes 2.
        if (para.underline >= static_cast<int>(begin) && para.underline < static_cast<int>(end))
            line.underline = para.underline - static_cast<int>(begin);
        lines.push_back(line);
    };
    // An empty or blank paragraph still takes up one line, which keeps its height in the result.
    if (words.empty()) {
        lines.push_back(Line{});
        return lines;
    }
    // The first word of a line is taken without measuring it, so each line holds at least one word
    // however narrow the width is.
    std::size_t lineBegin = words[0].first, lineEnd = words[0].second;
    for (std::size_t w = 1; w < words.size(); ++w) {
        if (Extent(hdc, t.substr(lineBegin, words[w].second - lineBegin)) <= width) {
            lineEnd = words[w].second;
        } else {
            emitLine(lineBegin, lineEnd);
            lineBegin = words[w].first;
            lineEnd = words[w].second;
        }
    }
    emitLine(lineBegin, lineEnd);
    return lines;
}

// Text that fits comes back unchanged, which tells the caller that nothing was cut. Otherwise
// bytes go from the end until the rest plus "..." fits; if nothing does, the result is "..."
// alone, even if that is wider than `width`.
std::string WithEllipsis(HDC hdc, const std::string& s, int width)
{
    if (Extent(hdc, s) <= width)
        return s;
    std::string cut = s;
    while (!cut.empty()) {
        cut.pop_back();
        // Never leave half a UTF-8 sequence.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80)
            cut.pop_back();
        if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0xC0) {
            cut.pop_back();
            continue;
        }
        if (Extent(hdc, cut + "...") <= width)
            break;
    }
    return cut + "...";
}

} // namespace

int DrawText(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    if (hdc == nullptr || lpchText == nullptr || lprc == nullptr)
        return 0;
    const std::string all = cchText < 0 ? std::string(lpchText) : std::string(lpchText, cchText);
    TEXTMETRIC tm{};
    if (!GetTextMetrics(hdc, &tm))
        return 0;
    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const bool single = (format & DT_SINGLELINE) != 0;
    const int width = lprc->right - lprc->left;

    std::vector<Line> lines;
    std::vector<std::string> paragraphs;
    if (single) {
        paragraphs.push_back(all);
    } else {
        // A break at the end opens one more, empty paragraph: "a\r\n" gives "a" and "", so two
        // lines.
        std::size_t start = 0;
        while (true) {
            const std::size_t nl = all.find('\n', start);
            std::string p = all.substr(start, nl == std::string::npos ? std::string::npos
                                                                      : nl - start);
            if (!p.empty() && p.back() == '\r')
                p.pop_back();
            paragraphs.push_back(p);
            if (nl == std::string::npos)
                break;
            start = nl + 1;
        }
    }
    for (std::string& p : paragraphs) {
        if (format & DT_EXPANDTABS)
            p = ExpandTabs(p, hdc);
        const Line stripped = StripPrefix(p, (format & DT_NOPREFIX) != 0);
        if ((format & DT_WORDBREAK) && !single) {
            for (const Line& l : WrapParagraph(hdc, stripped, width))
                lines.push_back(l);
        } else {
            lines.push_back(stripped);
        }
    }
    if (format & DT_END_ELLIPSIS)
        for (Line& l : lines) {
            const std::string shortened = WithEllipsis(hdc, l.text, width);
            if (shortened != l.text) {
                // The last 3 bytes are the dots: "Sav..." keeps bytes 0 to 2, so an underline at 3
                // or beyond has lost its character.
                if (l.underline >= static_cast<int>(shortened.size()) - 3)
                    l.underline = -1;
                l.text = shortened;
            }
        }

    const int textHeight = lineHeight * static_cast<int>(lines.size());
    int maxWidth = 0;
    for (const Line& l : lines)
        maxWidth = std::max(maxWidth, Extent(hdc, l.text));

    // Vertical placement applies to a single line only: without DT_SINGLELINE the text stays
    // at the top.
    int y = lprc->top;
    // For text placed by DT_VCENTER or DT_BOTTOM the result counts from the rectangle's top to the
    // bottom of the text. With top 10, bottom 40 and a text height of 16, centring gives y = 17
    // and the result 23; DT_BOTTOM gives y = 24 and the result 30.
    int result = textHeight;
    if (single && (format & DT_VCENTER)) {
        y = lprc->top + (lprc->bottom - lprc->top - textHeight) / 2;
        result = y - lprc->top + textHeight;
    } else if (single && (format & DT_BOTTOM)) {
        y = lprc->bottom - textHeight;
        result = y - lprc->top + textHeight;
    }

    // Only the right and bottom edges change, and nothing is drawn. An overflowing word can make
    // the rectangle wider than it came in.
    if (format & DT_CALCRECT) {
        lprc->right = lprc->left + maxWidth;
        lprc->bottom = lprc->top + textHeight;
        return result;
    }

    const int saved = SaveDC(hdc);
    if (!(format & DT_NOCLIP))
        IntersectClipRect(hdc, lprc->left, lprc->top, lprc->right, lprc->bottom);
    SetTextAlign(hdc, TA_LEFT | TA_TOP);
    HBRUSH underlineBrush = CreateSolidBrush(GetTextColor(hdc));
    for (const Line& l : lines) {
        const int w = Extent(hdc, l.text);
        int x = lprc->left;
        if (format & DT_CENTER)
            x = lprc->left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = lprc->right - w;
        if (!l.text.empty())
            TextOut(hdc, x, y, l.text.data(), static_cast<int>(l.text.size()));
        if (l.underline >= 0 && !(format & DT_HIDEPREFIX)) {
            // Counts the bytes of the underlined character, so a multi-byte UTF-8 character is
            // measured whole.
            std::size_t n = 1;
            while (static_cast<std::size_t>(l.underline) + n < l.text.size() &&
                   (static_cast<unsigned char>(l.text[static_cast<std::size_t>(l.underline) + n]) &
                    0xC0) == 0x80)
                ++n;
            const int ux = x + Extent(hdc, l.text.substr(0, static_cast<std::size_t>(l.underline)));
            const int uw = Extent(hdc, l.text.substr(static_cast<std::size_t>(l.underline), n));
            // One pixel high, since the bottom edge is exclusive: with y = 10 and an ascent of 13
            // it fills row 24.
            const RECT bar{ux, y + tm.tmAscent + 1, ux + uw, y + tm.tmAscent + 2};
            FillRect(hdc, &bar, underlineBrush);
        }
        y += lineHeight;
    }
    DeleteObject(underlineBrush);
    RestoreDC(hdc, saved);
    return result;
}

namespace {

void Line1(HDC hdc, int x, int y, int w, int h, int color)
{
    const RECT r{x, y, x + w, y + h};
    FillRect(hdc, &r, GetSysColorBrush(color));
}

// One ring of an edge: top and left in one colour, bottom and right in another.
void Ring(HDC hdc, RECT& r, UINT flags, int topLeft, int bottomRight)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    // Right and bottom are drawn last, so their colour takes the top-right and bottom-left
    // corners.
    if (flags & BF_LEFT)
        Line1(hdc, r.left, r.top, 1, h, topLeft);
    if (flags & BF_TOP)
        Line1(hdc, r.left, r.top, w, 1, topLeft);
    if (flags & BF_RIGHT)
        Line1(hdc, r.right - 1, r.top, 1, h, bottomRight);
    if (flags & BF_BOTTOM)
        Line1(hdc, r.left, r.bottom - 1, w, 1, bottomRight);
    // Only the sides that were drawn move inwards, and only after all four have used the same
    // rectangle; the next ring then fits exactly inside this one.
    if (flags & BF_LEFT)
        ++r.left;
    if (flags & BF_TOP)
        ++r.top;
    if (flags & BF_RIGHT)
        --r.right;
    if (flags & BF_BOTTOM)
        --r.bottom;
}

} // namespace

BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags)
{
    if (hdc == nullptr || qrc == nullptr)
        return FALSE;
    // Works on a copy, so the caller's rectangle changes only with BF_ADJUST. Two full rings on 0,
    // 0, 20, 20 leave 2, 2, 18, 18 for the middle and the caller.
    RECT r = *qrc;
    const UINT outer = edge & BDR_OUTER;
    const UINT inner = edge & BDR_INNER;
    if (grfFlags & BF_MONO) {
        if (outer)
            Ring(hdc, r, grfFlags, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
        if (inner)
            Ring(hdc, r, grfFlags, COLOR_WINDOW, COLOR_WINDOW);
    } else if (grfFlags & BF_FLAT) {
        if (outer)
            Ring(hdc, r, grfFlags, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
        if (inner)
            Ring(hdc, r, grfFlags, COLOR_BTNFACE, COLOR_BTNFACE);
    } else {
        // BF_SOFT swaps the two light colours on the top and left of raised borders: the
        // brighter highlight goes outside, the light grey inside.
        const bool soft = (grfFlags & BF_SOFT) != 0;
        if (outer & BDR_RAISEDOUTER)
            Ring(hdc, r, grfFlags, soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        else if (outer & BDR_SUNKENOUTER)
            Ring(hdc, r, grfFlags, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        if (inner & BDR_RAISEDINNER)
            Ring(hdc, r, grfFlags, soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        else if (inner & BDR_SUNKENINNER)
            Ring(hdc, r, grfFlags, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    if (grfFlags & BF_MIDDLE)
        FillRect(hdc, &r, GetSysColorBrush((grfFlags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
    if (grfFlags & BF_ADJUST)
        *qrc = r;
    return TRUE;
}
