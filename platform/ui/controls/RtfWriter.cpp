/*
 * Writes a document of paragraphs and formatted runs as one RTF string, and escapes loose UTF-8
 * text for use inside RTF. Write walks the runs twice: the first pass gathers distinct fonts and
 * colours into tables, the second emits the body and finds each run's table position again. Both
 * passes must agree on which runs have a font or a colour, or a lookup would miss. Face names, run
 * text and escaped text go through PutChar, which keeps them 7-bit.
 */
#include "platform/ui/controls/Rtf.h"

#include <algorithm>
#include <tuple>

namespace {

// One character of text as 7-bit RTF; control characters other than tab and line break go.
void PutChar(std::string& out, char32_t c)
{
    // The space after \tab and \line ends the control word; without it a following letter would be
    // read as part of the word.
    switch (c) {
    case U'\\': out += "\\\\"; return;
    case U'{': out += "\\{"; return;
    case U'}': out += "\\}"; return;
    case U'\t': out += "\\tab "; return;
    case U'\v': out += "\\line "; return;
    default: break;
    }
    // CR and LF are dropped here as well, so EscapeText has to turn line breaks into \par before
    // it calls.
    if (c < 0x20)
        return;
    if (c < 0x7F) {
        out.push_back(static_cast<char>(c));
        return;
    }
    auto unit = [&out](char32_t u) {
        // \uN takes a signed 16-bit number; '?' is the one character that stands in for it.
        const int n = u >= 0x8000 ? static_cast<int>(u) - 0x10000 : static_cast<int>(u);
        out += "\\u" + std::to_string(n) + "?";
    };
    if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        c = 0xFFFD;
    if (c >= 0x10000) {
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        return;
    }
    unit(c);
}

// Runs share a font table entry only when all three fields match; one face in two character sets
// takes two entries.
struct CFontKey
{
    std::string face;
    BYTE charSet;
    BYTE pitchAndFamily;
    bool operator==(const CFontKey&) const = default;
};

CFontKey KeyOf(const CRtfCharFormat& f)
{
    return CFontKey{f.face, f.charSet, f.pitchAndFamily};
}

bool HasFont(const CRtfCharFormat& f)
{
    return !f.face.empty() || f.charSet != 0 || f.pitchAndFamily != 0;
}

// The high four bits choose the family: 0x22 gives \fswiss here, and its low bits give \fprq2 in
// Write.
const char* FamilyWord(BYTE pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case 0x10: return "\\froman";
    case 0x20: return "\\fswiss";
    case 0x30: return "\\fmodern";
    case 0x40: return "\\fscript";
    case 0x50: return "\\fdecor";
    default: return "\\fnil";
    }
}

} // namespace

namespace Rtf {

std::string Write(const CRtfDocument& document)
{
    std::vector<CFontKey> fonts;
    std::vector<COLORREF> colors;
    for (const CRtfParagraph& p : document.paragraphs)
        for (const CRtfRun& r : p.runs) {
            if (HasFont(r.format) &&
                std::find(fonts.begin(), fonts.end(), KeyOf(r.format)) == fonts.end())
                fonts.push_back(KeyOf(r.format));
            if (!r.format.autoColor &&
                std::find(colors.begin(), colors.end(), r.format.color) == colors.end())
                colors.push_back(r.format.color);
        }

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1";
    if (!fonts.empty()) {
        out += "{\\fonttbl";
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            const CFontKey& f = fonts[i];
            out += "{\\f" + std::to_string(i) + FamilyWord(f.pitchAndFamily) + "\\fcharset" +
                   std::to_string(f.charSet);
            if ((f.pitchAndFamily & 0x0F) != 0)
                out += "\\fprq" + std::to_string(f.pitchAndFamily & 0x03);
            out += " ";
            // A ';' would end the entry early.
            for (const char32_t c : FromUtf8(f.face))
                if (c != U';')
                    PutChar(out, c);
            out += ";}";
        }
        out += "}";
    }
    if (!colors.empty()) {
        // The leading ';' makes entry 0 the automatic colour, so the first gathered colour is
        // number 1; the body adds 1 to match.
        out += "{\\colortbl;";
        for (const COLORREF c : colors)
            out += "\\red" + std::to_string(GetRValue(c)) + "\\green" +
                   std::to_string(GetGValue(c)) + "\\blue" + std::to_string(GetBValue(c)) + ";";
        out += "}";
    }
    out += "\n";
    // An empty document is written as one empty paragraph.
    const std::vector<CRtfParagraph> none(1);
    const auto& paragraphs = document.paragraphs.empty() ? none : document.paragraphs;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const CRtfParagraph& p = paragraphs[i];
        if (i > 0)
            out += "\\par\n";
        out += "\\pard";
        switch (p.align) {
        case RtfAlign::Center: out += "\\qc"; break;
        case RtfAlign::Right: out += "\\qr"; break;
        case RtfAlign::Justify: out += "\\qj"; break;
        case RtfAlign::Left: out += "\\ql"; break;
        case RtfAlign::Default: break;
        }
        for (const CRtfRun& r : p.runs) {
            if (r.text.empty())
                continue;
            const CRtfCharFormat& f = r.format;
            // \plain drops the previous run's character format, so each run has to state its own
            // in full.
            out += "\\plain";
            if (HasFont(f)) {
                const auto at = std::find(fonts.begin(), fonts.end(), KeyOf(f));
                out += "\\f" + std::to_string(at - fonts.begin());
            }
            if (f.halfPoints > 0)
                out += "\\fs" + std::to_string(std::min(f.halfPoints, 3276));
            if (f.bold) out += "\\b";
            if (f.italic) out += "\\i";
            if (f.underline) out += "\\ul";
            if (f.strike) out += "\\strike";
            if (!f.bold && (f.cleared & kBold)) out += "\\b0";
            if (!f.italic && (f.cleared & kItalic)) out += "\\i0";
            if (!f.underline && (f.cleared & kUnderline)) out += "\\ulnone";
            if (!f.strike && (f.cleared & kStrike)) out += "\\strike0";
            if (!f.autoColor) {
                const auto at = std::find(colors.begin(), colors.end(), f.color);
                out += "\\cf" + std::to_string(at - colors.begin() + 1);
            }
            // This space ends the last control word and is not part of the text.
            out += " ";
            for (const char32_t c : r.text)
                PutChar(out, c);
        }
    }
    out += "}";
    return out;
}

std::string EscapeText(std::string_view utf8)
{
    const std::u32string text = FromUtf8(utf8);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // CR LF counts as one break: "a\r\nb" becomes "a\par b".
        if (c == U'\r' || c == U'\n') {
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
            out += "\\par ";
            continue;
        }
        PutChar(out, c);
    }
    return out;
}

} // namespace Rtf
