#pragma once

// The rich edit's own Rich Text Format subset: a reader that turns RTF bytes into paragraphs of
// formatted runs and a writer that turns them back into 7-bit RTF. Text is kept as Unicode code
// points: '\t' for a tab, '\v' for a line break inside a paragraph (as the rich edit's text
// has them). What lies outside the subset (tables, pictures, lists, styles) keeps its text and
// loses its formatting. No Qt here: the reader also runs on bytes from anywhere.

#include "platform/core/Types.h"
#include "platform/win32/SysColors.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CRtfCharFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // Effects the text turns off itself (\b0 …), Rtf::kBold…: off even where the control's
    // default format has them on.
    DWORD cleared = 0;
    std::string face;                  // empty: the control's default font
    BYTE charSet = 0;                  // of the font table entry (\fcharset)
    BYTE pitchAndFamily = 0;           // LOGFONT's: family FF_* | pitch (\fprq)
    std::int32_t halfPoints = 0;       // \fs; 0: the control's default size
    bool autoColor = true;
    COLORREF color = 0;                // when not autoColor

    bool operator==(const CRtfCharFormat&) const = default;
};

struct CRtfRun
{
    std::u32string text;
    CRtfCharFormat format;

    bool operator==(const CRtfRun&) const = default;
};

// Default: the paragraph says nothing (\pard alone); the control's own alignment applies.
enum class RtfAlign : std::uint8_t { Default, Left, Center, Right, Justify };

struct CRtfParagraph
{
    RtfAlign align = RtfAlign::Default;
    std::vector<CRtfRun> runs;

    bool operator==(const CRtfParagraph&) const = default;
};

// At least one paragraph once read.
struct CRtfDocument
{
    std::vector<CRtfParagraph> paragraphs;

    bool operator==(const CRtfDocument&) const = default;
};

namespace Rtf {

// The effects' bits in CRtfCharFormat::cleared (the rich edit's CFE_ values).
constexpr DWORD kBold = 0x1;
constexpr DWORD kItalic = 0x2;
constexpr DWORD kUnderline = 0x4;
constexpr DWORD kStrike = 0x8;

// Groups nested deeper than this are read as part of the deepest one kept.
constexpr int kMaxDepth = 256;

// Reads RTF: "{\rtf1 …}" or a plain "{…}" group; 8-bit bytes and \'hh are Windows-1252.
// Input that does not start with "{" (after white space) is plain text, UTF-8 when it is valid
// UTF-8 and Windows-1252 otherwise, lines broken by CR LF, CR or LF. Never fails:
// unknown words are skipped, unbalanced braces tolerated, \binN bounded by the bytes left, and
// the text never holds more characters than the input has bytes.
CRtfDocument Read(const char* data, std::size_t size);
inline CRtfDocument Read(std::string_view rtf)
{
    return Read(rtf.data(), rtf.size());
}

// Writes the document as RTF in 7-bit ASCII: what Read gives back unchanged.
std::string Write(const CRtfDocument& document);

// The document's text: paragraphs joined by `paragraphBreak`, as UTF-8 ('\v' stays '\v').
std::string PlainText(const CRtfDocument& document, std::string_view paragraphBreak = "\r\n");

// UTF-8 text (invalid bytes read as U+FFFD) made safe inside an RTF group: '\', '{' and '}'
// escaped, non-ASCII as \uN?, CR LF, CR or LF as \par, a tab as \tab.
std::string EscapeText(std::string_view utf8);

// UTF-8 to code points and back (invalid bytes read as U+FFFD).
std::u32string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u32string_view text);

} // namespace Rtf
