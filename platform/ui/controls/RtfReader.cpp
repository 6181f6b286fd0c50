/*
 * Turns RTF or plain text bytes into paragraphs of formatted runs, and converts text between UTF-8
 * and code points. Read looks at the first byte that is not white space: a "{" sends the input to
 * CReader, anything else to ReadPlain. CReader makes one pass, keeping a stack with one CState per
 * open group. Characters, however they are spelled, meet in Char, which drops them, feeds them to
 * the font or color table, or adds them to the current paragraph. Fonts and colors are looked up
 * as each character is added, so the tables have to come before the text that uses them.
 */
#include "platform/ui/controls/Rtf.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

// Windows-1252 bytes 0x80–0x9F; the rest are Latin-1. Unassigned bytes keep their value.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80 to 0x9F go through the table; the other bytes already equal their code point. Byte
// 0x93 takes index 0x13 (19) and gives U+201C, while 0xE9 stays U+00E9.
char32_t FromCp1252(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char32_t{byte};
}

// A font table entry's name is a LOGFONT face: at most 31 characters.
constexpr std::size_t kMaxFaceLength = 31;

// Where Char sends the characters of a group. The value sits in CState, so nested groups inherit
// it and it ends with the group that set it.
enum class Dest : std::uint8_t { Text, Skip, FontTable, ColorTable };

// A font collected between its \fN and its ';'. Once named is set, later characters no longer
// reach the name, so stray text between entries cannot extend it.
struct CFontEntry
{
    std::u32string name;
    bool named = false;    // its ';' came
    BYTE charSet = 0;
    BYTE pitchAndFamily = 0;
};

// An entry stays unset when no \red, \green or \blue came before its ';'. In
// "\colortbl;\red255\green0\blue0;" entry 0 is unset and reads as automatic, and entry 1 is red.
struct CColorEntry
{
    bool set = false;
    int red = 0, green = 0, blue = 0;
};

// Everything that a closing brace undoes. Open copies the top state and Close drops it, so a new
// property with group scope belongs here, while what must outlive a group (tables, pending
// fallback) belongs in CReader.
struct CState
{
    Dest dest = Dest::Text;
    bool bold = false, italic = false, underline = false, strike = false;
    DWORD cleared = 0;
    std::int32_t halfPoints = 0;
    std::int32_t font = -1;     // -1: the default font
    std::int32_t color = -1;    // -1: automatic
    RtfAlign align = RtfAlign::Default;
    std::int32_t uc = 1;        // characters after \uN that stand in for it
};

// Destinations whose text is not the document's.
bool IsSkippedDestination(std::string_view word)
{
    // The match is exact and case-sensitive, so each variant needs its own entry: "header" does
    // not cover "headerl". A word missing from the list has its text shown in the document, unless
    // \* or an enclosing group hides it.
    static constexpr std::string_view kSkipped[] = {
        "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "listtable",
        "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "filetbl",
        "themedata", "colorschememapping", "latentstyles", "datastore", "annotation", "atnid",
        "atnauthor", "bkmkstart", "bkmkend", "txe", "xe", "tc", "private", "pntext", "listtext",
        "pgdsctbl", "template", "userprops", "docvar", "shp", "nonshppict", "shppict",
        "background", "mmathPr", "author", "operator", "title", "subject", "keywords", "comment",
        "doccomm", "buptim", "creatim", "revtim", "printim", "objdata", "result"};
    return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

// Reads one input, once: Run moves the document out at its end. The bytes are borrowed and must
// stay alive until Run returns.
class CReader
{
public:
    CReader(const char* data, std::size_t size)
        : m_p(reinterpret_cast<const unsigned char*>(data)),
          m_end(reinterpret_cast<const unsigned char*>(data) + size)
    {
    }

    CRtfDocument Run()
    {
        // Keeps Top() valid before the first group is opened. Close ends the reading instead of
        // popping when two states are left, so the stack does not run empty.
        m_stack.push_back(CState{});    // outside every group
        while (m_p < m_end && !m_done) {
            const unsigned char c = *m_p++;
            switch (c) {
            case '{': Open(); break;
            case '}': Close(); break;
            case '\\': Control(); break;
            // Raw line ends are only layout in RTF source; paragraphs come from \par and its like.
            // They do not count as fallback characters either.
            case '\r':
            case '\n':
            case '\0':
                break;
            default:
                Byte(c);
                break;
            }
        }
        // Input that stops with groups still open ends its last paragraph here, with the alignment
        // of the innermost state. When Close ended the document, it has already done so.
        if (!m_done)
            EndParagraph(Top().align);
        // Pushed even when empty, which guarantees at least one paragraph. "{a\par}" therefore
        // gives two: "a" and an empty one.
        m_doc.paragraphs.push_back(std::move(m_paragraph));
        return std::move(m_doc);
    }

private:
    CState& Top() { return m_stack.back(); }

    void Open()
    {
        m_skipChars = 0;
        // The stack holds the outer state plus kMaxDepth groups. Deeper braces are only counted,
        // so that Close can match them without popping a state that belongs to a kept group.
        if (m_stack.size() > static_cast<std::size_t>(Rtf::kMaxDepth)) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(Top());
    }

    void Close()
    {
        m_skipChars = 0;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        // Two states are the outer one and the document's group. Its closing brace stops the loop
        // in Run, so bytes after it are not read.
        if (m_stack.size() <= 2) {
            // The document's own group ends: its last paragraph keeps the group's alignment.
            EndParagraph(Top().align);
            m_done = true;
            return;
        }
        // Taken before the pop, as the parent's destination may differ. Inside a font table, both
        // being FontTable means "{\f0 Arial;}" has ended and the table goes on; with no current
        // entry, characters are ignored until the next \f.
        const Dest closing = Top().dest;
        m_stack.pop_back();
        if (closing == Dest::FontTable && Top().dest == Dest::FontTable)
            m_fontNumber = -1;    // an entry's own group ended
    }

    void EndParagraph(RtfAlign align) { m_paragraph.align = align; }

    // The alignment is the one in force at the break, not at the paragraph's first character. It
    // stays in the state, so following paragraphs keep it until \pard or another alignment word.
    void Paragraph()
    {
        // A \par inside a skipped group such as \header must not split the document's own
        // paragraph.
        if (Top().dest != Dest::Text)
            return;
        EndParagraph(Top().align);
        m_doc.paragraphs.push_back(std::move(m_paragraph));
        // The move leaves the old alignment behind, so the next paragraph starts from a fresh
        // object.
        m_paragraph = CRtfParagraph{};
    }

    // A text byte of the input: Windows-1252.
    void Byte(unsigned char c)
    {
        if (c == '\t') {
            Char(U'\t');
            return;
        }
        if (c < 0x20)
            return;
        Char(FromCp1252(c));
    }

    // The fallback test comes first on purpose: a skipped character returns before m_highSurrogate
    // is cleared, so the "?" between the two halves of a pair does not break the pair.
    void Char(char32_t ch)
    {
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        m_highSurrogate = 0;    // a first half followed by anything but its second half
        CState& s = Top();
        switch (s.dest) {
        case Dest::Skip:
            return;
        case Dest::FontTable: {
            if (m_fontNumber < 0)
                return;
            CFontEntry& f = m_fonts[m_fontNumber];
            if (f.named)
                return;
            if (ch == U';')
                f.named = true;
            else if (f.name.size() < kMaxFaceLength)
                f.name.push_back(ch);
            return;
        }
        case Dest::ColorTable:
            // The ';' stores the entry even when it is unset, because \cfN counts positions. Other
            // characters in the table mean nothing.
            if (ch == U';') {
                m_colors.push_back(m_color);
                m_color = CColorEntry{};
            }
            return;
        case Dest::Text:
            break;
        }
        // Control characters other than a tab and a line break are no text.
        if (ch < 0x20 && ch != U'\t' && ch != U'\v')
            return;
        const CRtfCharFormat format = Resolve(s);
        // Formats are compared after lookup, so characters share a run when they look the same,
        // even if they came from different groups or from font numbers with equal entries.
        if (m_paragraph.runs.empty() || !(m_paragraph.runs.back().format == format))
            m_paragraph.runs.push_back(CRtfRun{{}, format});
        m_paragraph.runs.back().text.push_back(ch);
    }

    // Copies the table entries' values into the format, so a run does not depend on the tables
    // afterwards. An unknown font number leaves the face empty, and a color number past the table
    // or an unset entry leaves the color automatic.
    CRtfCharFormat Resolve(const CState& s) const
    {
        CRtfCharFormat f;
        f.bold = s.bold;
        f.italic = s.italic;
        f.underline = s.underline;
        f.strike = s.strike;
        f.cleared = s.cleared;
        f.halfPoints = s.halfPoints;
        const std::int32_t number = s.font >= 0 ? s.font : m_defaultFont;
        if (const auto it = m_fonts.find(number); number >= 0 && it != m_fonts.end()) {
            f.face = Rtf::ToUtf8(it->second.name);
            f.charSet = it->second.charSet;
            f.pitchAndFamily = it->second.pitchAndFamily;
        }
        if (s.color >= 0 && static_cast<std::size_t>(s.color) < m_colors.size() &&
            m_colors[static_cast<std::size_t>(s.color)].set) {
            const CColorEntry& c = m_colors[static_cast<std::size_t>(s.color)];
            f.autoColor = false;
            f.color = RGB(c.red, c.green, c.blue);
        }
        return f;
    }

    static bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static int HexValue(unsigned char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Runs with m_p just after the backslash. A letter starts a word with an optional number; any
    // other byte is a one-character symbol.
    void Control()
    {
        if (m_p >= m_end)
            return;
        const unsigned char c = *m_p;
        if (!IsLetter(c)) {
            ++m_p;
            Symbol(c);
            return;
        }
        std::string word;
        while (m_p < m_end && IsLetter(*m_p)) {
            // Excess letters are consumed but not kept, which bounds the string. The words known
            // here are all shorter than 32 letters, so a cut word matches none of them.
            if (word.size() < 32)
                word.push_back(static_cast<char>(*m_p));
            ++m_p;
        }
        bool hasParam = false;
        bool negative = false;
        std::int64_t value = 0;
        // A '-' belongs to the word only when a digit follows; otherwise it is left in the input
        // and read as text.
        if (m_p < m_end && *m_p == '-' && m_p + 1 < m_end && *(m_p + 1) >= '0' &&
            *(m_p + 1) <= '9') {
            negative = true;
            ++m_p;
        }
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            hasParam = true;
            // Saturates: a parameter is a 32-bit number.
            value = std::min<std::int64_t>(value * 10 + (*m_p - '0'), 0x7FFFFFFF);
            ++m_p;
        }
        // One space ends the word and is not text. In "\b  x" the second space is kept.
        if (m_p < m_end && *m_p == ' ')
            ++m_p;
        const auto param = static_cast<std::int32_t>(negative ? -value : value);
        Word(word, hasParam, param);
    }

    void Symbol(unsigned char c)
    {
        switch (c) {
        case '\\': case '{': case '}':
            Char(c);
            return;
        case '~': Char(U'\u00A0'); return;
        case '_': Char(U'\u2011'); return;
        case '\t': Char(U'\t'); return;
        case '\r':
        case '\n':
            // A backslash before a line end acts as \par, but inside a fallback it counts as one
            // character and makes no break.
            if (m_skipChars > 0) { --m_skipChars; return; }
            Paragraph();
            return;
        case '*':
            // An optional destination: skipped whole, as this reader knows none of them.
            Top().dest = Dest::Skip;
            return;
        case '\'': {
            int hi = m_p < m_end ? HexValue(*m_p) : -1;
            if (hi < 0) return;
            ++m_p;
            int lo = m_p < m_end ? HexValue(*m_p) : -1;
            if (lo < 0) return;
            ++m_p;
            Char(FromCp1252(static_cast<unsigned char>(hi * 16 + lo)));
            return;
        }
        default:
            // \- (optional hyphen), \| and the rest: nothing to show.
            if (m_skipChars > 0)
                --m_skipChars;
            return;
        }
    }

    void Word(const std::string& w, bool hasParam, std::int32_t param)
    {
        CState& s = Top();
        const bool on = !hasParam || param != 0;
        // Handled before the fallback and destination tests, since the raw data may contain braces
        // or backslashes that would upset the parsing even in a skipped group. A negative or
        // missing length skips nothing.
        if (w == "bin") {
            // Binary data: skipped, and never past the input's end.
            const auto left = static_cast<std::size_t>(m_end - m_p);
            m_p += std::min(left, static_cast<std::size_t>(std::max<std::int32_t>(param, 0)));
            return;
        }
        if (w == "u") {
            UnicodeChar(param);
            return;
        }
        // A control word within a fallback counts as one character and has no effect.
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        if (w == "fonttbl") { s.dest = Dest::FontTable; m_fontNumber = -1; return; }
        if (w == "colortbl") { s.dest = Dest::ColorTable; m_color = CColorEntry{}; return; }
        if (IsSkippedDestination(w)) { s.dest = Dest::Skip; return; }
        // Must come before the formatting words, because \f defines an entry in the font table but
        // selects one in text.
        if (s.dest == Dest::FontTable) {
            FontWord(w, hasParam, param);
            return;
        }
        if (s.dest == Dest::ColorTable) {
            const int v = std::clamp(param, 0, 255);
            if (w == "red") { m_color.red = v; m_color.set = true; }
            else if (w == "green") { m_color.green = v; m_color.set = true; }
            else if (w == "blue") { m_color.blue = v; m_color.set = true; }
            return;
        }
        // Table layout is lost but its text stays readable: cells end in a tab and rows in a
        // paragraph break, so "A\cell B\cell\row" gives "A", tab, "B", tab and a new paragraph.
        if (w == "par" || w == "sect" || w == "page" || w == "row") Paragraph();
        else if (w == "line") Char(U'\v');
        else if (w == "tab" || w == "cell") Char(U'\t');
        else if (w == "pard") s.align = RtfAlign::Default;
        else if (w == "ql") s.align = RtfAlign::Left;
        else if (w == "qc") s.align = RtfAlign::Center;
        else if (w == "qr") s.align = RtfAlign::Right;
        else if (w == "qj") s.align = RtfAlign::Justify;
        else if (w == "plain") {
            s.bold = s.italic = s.underline = s.strike = false;
            s.cleared = 0;
            s.halfPoints = 0;
            s.font = -1;
            s.color = -1;
        }
        else if (w == "b") Effect(s.bold, s.cleared, Rtf::kBold, on);
        else if (w == "i") Effect(s.italic, s.cleared, Rtf::kItalic, on);
        else if (w == "strike") Effect(s.strike, s.cleared, Rtf::kStrike, on);
        else if (w == "ulnone") Effect(s.underline, s.cleared, Rtf::kUnderline, false);
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" ||
                 w == "ulwave" || w == "ulth")
            Effect(s.underline, s.cleared, Rtf::kUnderline, on);
        else if (w == "f") s.font = hasParam ? std::max(param, 0) : 0;
        else if (w == "fs") s.halfPoints = param > 0 ? std::min(param, 3276) : 0;
        else if (w == "cf") s.color = hasParam ? std::max(param, 0) : 0;
        else if (w == "deff") m_defaultFont = std::max(param, 0);
        else if (w == "uc") s.uc = std::clamp(param, 0, 16);
        else if (w == "emdash") Char(U'\u2014');
        else if (w == "endash") Char(U'\u2013');
        else if (w == "bullet") Char(U'\u2022');
        else if (w == "lquote") Char(U'\u2018');
        else if (w == "rquote") Char(U'\u2019');
        else if (w == "ldblquote") Char(U'\u201C');
        else if (w == "rdblquote") Char(U'\u201D');
        else if (w == "emspace") Char(U'\u2003');
        else if (w == "enspace") Char(U'\u2002');
        // \rtf, \ansi, \ansicpg, \fldrslt, \field and the words outside the subset: nothing.
    }

    // Keeps the flag and its cleared bit opposite: \b sets bold and removes kBold, \b0 does the
    // reverse. Neither is set at the start or after \plain, which means the text says nothing
    // about the effect.
    static void Effect(bool& effect, DWORD& cleared, DWORD bit, bool on)
    {
        effect = on;
        cleared = on ? (cleared & ~bit) : (cleared | bit);
    }

    void FontWord(const std::string& w, bool hasParam, std::int32_t param)
    {
        if (w == "f") {
            m_fontNumber = hasParam ? std::max(param, 0) : 0;
            // A repeated number starts its entry over, dropping the earlier name and character
            // set.
            m_fonts[m_fontNumber] = CFontEntry{};
            return;
        }
        if (m_fontNumber < 0)
            return;
        CFontEntry& f = m_fonts[m_fontNumber];
        static constexpr std::pair<std::string_view, BYTE> kFamilies[] = {
            {"fnil", 0x00}, {"froman", 0x10}, {"fswiss", 0x20}, {"fmodern", 0x30},
            {"fscript", 0x40}, {"fdecor", 0x50}, {"ftech", 0x00}, {"fbidi", 0x00}};
        // Family fills the high four bits and pitch the low ones, each keeping the other's part,
        // so their order is free: \fswiss\fprq2 gives 0x20 | 0x02 = 0x22.
        for (const auto& [name, family] : kFamilies)
            if (w == name)
                f.pitchAndFamily = static_cast<BYTE>((f.pitchAndFamily & 0x0F) | family);
        if (w == "fcharset")
            f.charSet = static_cast<BYTE>(std::clamp(param, 0, 255));
        else if (w == "fprq")
            f.pitchAndFamily = static_cast<BYTE>((f.pitchAndFamily & 0xF0) | std::clamp(param, 0, 2));
    }

    void UnicodeChar(std::int32_t param)
    {
        const auto unit = static_cast<char32_t>(param < 0 ? param + 65536 : param) & 0xFFFF;
        const std::int32_t skip = Top().uc;
        if (unit >= 0xD800 && unit < 0xDC00) {
            m_highSurrogate = unit;
            m_skipChars = skip;
            return;
        }
        char32_t ch = unit;
        if (unit >= 0xDC00 && unit < 0xE000) {
            if (m_highSurrogate == 0) {
                ch = 0xFFFD;
            } else {
                ch = 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00);
            }
        }
        m_highSurrogate = 0;
        // What is left of an earlier fallback count would make Char swallow this character. The
        // new count is set only afterwards, for the characters that follow.
        m_skipChars = 0;
        Char(ch);
        m_skipChars = skip;
    }

    const unsigned char* m_p;
    const unsigned char* m_end;
    std::vector<CState> m_stack;
    int m_overflow = 0;    // groups opened beyond the depth kept
    bool m_done = false;
    CRtfDocument m_doc;
    CRtfParagraph m_paragraph;
    std::map<std::int32_t, CFontEntry> m_fonts;
    std::int32_t m_fontNumber = -1;    // the font table entry being read
    std::int32_t m_defaultFont = -1;
    // Indexed by the \cf number, in the order of the table's ';' marks.
    std::vector<CColorEntry> m_colors;
    CColorEntry m_color;
    std::int32_t m_skipChars = 0;      // fallback characters after \uN still to skip
    char32_t m_highSurrogate = 0;
};

// Decides between the two encodings for plain text. A Windows-1252 "café" ends in 0xE9, which as a
// UTF-8 lead byte asks for two more bytes; they are not there, so the text is read as
// Windows-1252.
bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

// Gives one run in the default format per paragraph that has text, and none for an empty line.
// Empty input gives one empty paragraph, and a line break at the end adds an empty one.
CRtfDocument ReadPlain(std::string_view bytes)
{
    const std::u32string text = IsValidUtf8(bytes) ? Rtf::FromUtf8(bytes) : [&] {
        std::u32string t;
        for (const char b : bytes)
            t.push_back(FromCp1252(static_cast<unsigned char>(b)));
        return t;
    }();
    CRtfDocument doc;
    doc.paragraphs.emplace_back();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n') {
            // CR LF is one break, so the LF is stepped over here; LF CR would make two.
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
            doc.paragraphs.emplace_back();
            continue;
        }
        if (c < 0x20 && c != U'\t' && c != U'\v')
            continue;
        auto& runs = doc.paragraphs.back().runs;
        if (runs.empty())
            runs.emplace_back();
        runs.back().text.push_back(c);
    }
    return doc;
}

} // namespace

namespace Rtf {

CRtfDocument Read(const char* data, std::size_t size)
{
    std::size_t start = 0;
    while (start < size && (data[start] == ' ' || data[start] == '\t' || data[start] == '\r' ||
                            data[start] == '\n'))
        ++start;
    // Leading white space is skipped only for this test. Plain text gets the whole input, so its
    // own indentation and blank lines survive.
    if (start >= size || data[start] != '{')
        return ReadPlain(std::string_view(data, size));
    return CReader(data + start, size - start).Run();
}

// The lead byte gives the length, and each continuation byte adds six bits: E2 82 AC gives 2, then
// 0x82, then U+20AC.
std::u32string FromUtf8(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = n != 0 && i + n <= s.size();
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; ok && k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // Only one byte is given up, so a good character right after a broken sequence is not
            // lost: E2 82 41 reads as U+FFFD, U+FFFD, "A".
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::string ToUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Surrogates and values above U+10FFFF have no UTF-8 form, so they are replaced before the
        // length is chosen.
        if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
            c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string PlainText(const CRtfDocument& document, std::string_view paragraphBreak)
{
    std::string out;
    for (std::size_t i = 0; i < document.paragraphs.size(); ++i) {
        // The break goes between paragraphs, not after the last, so a single paragraph comes back
        // without one.
        if (i > 0)
            out += paragraphBreak;
        for (const CRtfRun& run : document.paragraphs[i].runs)
            out += ToUtf8(run.text);
    }
    return out;
}

} // namespace Rtf
