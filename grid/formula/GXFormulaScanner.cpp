/*
 * Turns formula text into tokens, one per ScanToken call, and converts string contents between
 * their escaped, plain and markup forms. BeginScan must come first: it points the single shared
 * state at the caller's text, and ScanToken then moves that state forward until it reports
 * GX_TOK_END. At each position the matchers offer a length, the longest offer wins, and the
 * winning rule decides the kind and text of the token. String tokens keep their escape sequences;
 * UnescapeStringLiteral resolves them, and EscapeStringLiteral writes text in a form that it and
 * the string matcher can read back.
 */
#include "grid/formula/GXFormulaScanner.h"

#include "grid/formula/GXEngineCells.h"
#include "platform/core/Exception.h"
#include "platform/core/TextCodec.h"

#include <cstring>
#include <new>
#include <string>

IMPLEMENT_DYNAMIC(GX_PARSE_STATE, CObject)

namespace {

// Created on first use by GetParseState. Since there is just one, a scan begun while another is
// unfinished takes over its position.
GX_PARSE_STATE* g_parseState = nullptr;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// Rule matchers: each returns the length it accepts at s (0 for none).
int MatchCellName(const char* s)
{
    // Accepts an optional dollar sign before the letters and another before the digits, so $AB$12
    // gives 6. With no letters, more than three, or no digits the result is 0 and the text is left
    // to MatchName.
    int i = 0;
    if (s[i] == '$') ++i;
    int letters = 0;
    while (IsLetter(s[i + letters])) ++letters;
    if (letters < 1 || letters > 3) return 0;
    i += letters;
    if (s[i] == '$') ++i;
    // The count stops at seven digits. With an eighth, MatchName offers a longer match and wins,
    // so A12345678 is not split after the seventh digit.
    int digits = 0;
    while (IsDigit(s[i + digits]) && digits < 7) ++digits;
    return digits == 0 ? 0 : i + digits;
}

// Dots belong to a name, so A1..B2 matches as one piece of 6 characters; ScanToken cuts it apart
// again when it reads as a cell reference.
int MatchName(const char* s)
{
    if (!(IsLetter(s[0]) || s[0] == '_' || s[0] == '$')) return 0;
    int i = 1;
    while (IsLetter(s[i]) || IsDigit(s[i]) || s[i] == '_' || s[i] == '$' || s[i] == '.') ++i;
    return i;
}

// A lone @ already counts as a match of length 1, which ScanToken turns into a function name with
// empty text.
int MatchFunctionName(const char* s)
{
    if (s[0] != '@') return 0;
    int i = 1;
    while (IsLetter(s[i]) || IsDigit(s[i]) || s[i] == '_' || s[i] == '@') ++i;
    return i;
}

// Longest match of '"' (non-quote | '\"')* '"': walk the reachable offsets.
int MatchString(const char* s, int available)
{
    if (s[0] != '"') return 0;
    // Holds the end of the last closing quote found so far. In "a\"b" the quote at offset 3 first
    // sets it to 4, then the one at offset 5 raises it to 6. Without that final quote the result
    // stays 4 and the string ends at the escaped quote.
    int best = 0;
    // reach[i]: offset i inside the string can be reached; at most two steps ahead matter.
    std::string reach(static_cast<std::size_t>(available) + 2, '\0');
    // Offset 0 is the opening quote, so the contents start at 1. The two spare bytes in reach keep
    // the writes one and two steps ahead inside the buffer.
    reach[1] = 1;
    for (int i = 1; i < available; ++i) {
        if (!reach[static_cast<std::size_t>(i)]) continue;
        if (s[i] == '"') {
            best = i + 1;
            continue;
        }
        // A backslash can stand for itself, so the next offset is reachable even when a quote
        // follows; the step of two adds the reading as an escaped quote.
        reach[static_cast<std::size_t>(i) + 1] = 1;
        if (s[i] == '\\' && i + 1 < available && s[i + 1] == '"')
            reach[static_cast<std::size_t>(i) + 2] = 1;
    }
    return best;
}

// Takes a lower-case e and needs at least one digit after the optional sign: e+3 gives 3, while e+
// gives 0, so that 2e+ ends as the number 2.
int MatchExponent(const char* s)
{
    if (s[0] != 'e') return 0;
    int i = 1;
    if (s[i] == '+' || s[i] == '-') ++i;
    int digits = 0;
    while (IsDigit(s[i + digits])) ++digits;
    return digits == 0 ? 0 : i + digits;
}

int MatchHex(const char* s)
{
    if (s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return 0;
    int i = 2;
    while (IsHexDigit(s[i])) ++i;
    // Without a digit after the x this is no hex number, and MatchInteger takes just the 0.
    return i == 2 ? 0 : i;
}

int MatchInteger(const char* s)
{
    int i = 0;
    while (IsDigit(s[i])) ++i;
    return i == 0 ? 0 : i + MatchExponent(s + i);
}

int MatchDecimal(const char* s)
{
    int i = 0;
    while (IsDigit(s[i])) ++i;
    if (i == 0 || s[i] != '.') return 0;
    ++i;
    while (IsDigit(s[i])) ++i;
    return i + MatchExponent(s + i);
}

int MatchFraction(const char* s)
{
    if (s[0] != '.' || !IsDigit(s[1])) return 0;
    int i = 1;
    while (IsDigit(s[i])) ++i;
    return i + MatchExponent(s + i);
}

// Ends before the line feed, which ScanToken then skips by itself. Two slashes make at least 2
// characters, so a comment beats the single slash token.
int MatchComment(const char* s)
{
    if (s[0] != '/' || s[1] != '/') return 0;
    int i = 2;
    while (s[i] != '\0' && s[i] != '\n') ++i;
    return i;
}

// Failure is -1 and not 0 because GX_TOK_SEMICOLON has the value 0; callers must test for >= 0.
int SingleKind(char c)
{
    switch (c) {
    case ';': return GX_TOK_SEMICOLON; case ':': return GX_TOK_COLON;
    case ',': return GX_TOK_COMMA;     case '?': return GX_TOK_QUESTION;
    case '#': return GX_TOK_HASH;      case '\\': return GX_TOK_BACKSLASH;
    case '+': return GX_TOK_PLUS;      case '-': return GX_TOK_MINUS;
    case '*': return GX_TOK_STAR;      case '/': return GX_TOK_SLASH;
    case '%': return GX_TOK_PERCENT;   case '|': return GX_TOK_BAR;
    case '&': return GX_TOK_AMP;       case '!': return GX_TOK_BANG;
    case '~': return GX_TOK_TILDE;     case '<': return GX_TOK_LT;
    case '>': return GX_TOK_GT;        case '(': return GX_TOK_LPAREN;
    case ')': return GX_TOK_RPAREN;    case '{': return GX_TOK_LBRACE;
    case '}': return GX_TOK_RBRACE;    case '=': return GX_TOK_EQUAL;
    case '^': return GX_TOK_CARET;
    default: return -1;
    }
}

// Reading s[1] is within bounds even at the last character, where it is the terminating zero and
// matches no pair.
int PairKind(const char* s)
{
    static const struct { const char* text; int kind; } pairs[] = {
        {"**", GX_TOK_POWER}, {"&&", GX_TOK_ANDAND}, {"||", GX_TOK_OROR}, {"<<", GX_TOK_SHL},
        {">>", GX_TOK_SHR},   {"<=", GX_TOK_LE},     {">=", GX_TOK_GE},   {"!=", GX_TOK_NE},
        {"<>", GX_TOK_NE},    {"==", GX_TOK_EQEQ},   {"..", GX_TOK_DOTDOT},
        {"??", GX_TOK_ERRLITERAL}};
    for (const auto& p : pairs)
        if (s[0] == p.text[0] && s[1] == p.text[1])
            return p.kind;
    return -1;
}

int WordKind(const char* s, int& length)
{
    static const struct { const char* text; int kind; } words[] = {
        {"#AND#", GX_TOK_ANDAND}, {"#OR#", GX_TOK_OROR}, {"#NOT#", GX_TOK_BANG}};
    for (const auto& w : words) {
        const int n = static_cast<int>(std::strlen(w.text));
        int i = 0;
        for (; i < n; ++i) {
            char c = s[i];
            // Folding to upper case lets #and# match #AND#. The terminating zero differs from each
            // word's characters, so the loop stops at the end of the text.
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != w.text[i]) break;
        }
        if (i == n) {
            // Written on a match alone; callers must look at the returned kind before they use the
            // length.
            length = n;
            return w.kind;
        }
    }
    return -1;
}

int CountLineFeeds(const char* s, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (s[i] == '\n') ++count;
    return count;
}

} // namespace

GX_PARSE_STATE* GetParseState()
{
    if (g_parseState == nullptr)
        g_parseState = new GX_PARSE_STATE;
    return g_parseState;
}

// Pointers obtained from GetParseState are dead after this. The next call to it builds a new state
// with empty text.
void ReleaseParseState()
{
    delete g_parseState;
    g_parseState = nullptr;
}

void BeginScan(const char* text)
{
    GX_PARSE_STATE* st = GetParseState();
    // The text is not copied, so the caller must keep it alive and unchanged until scanning ends.
    // Null scans as empty text.
    st->m_pszText = text == nullptr ? "" : text;
    st->m_nLength = static_cast<int>(std::strlen(st->m_pszText));
    st->m_nOffset = 0;
    st->m_nPos = 0;
    st->m_bStarted = TRUE;
}

GX_TOKEN ScanToken()
try {
    GX_PARSE_STATE* st = GetParseState();
    GX_TOKEN token;
    for (;;) {
        const char* s = st->m_pszText + st->m_nOffset;
        const int available = st->m_nLength - st->m_nOffset;
        // Positions leave out line feeds, whereas m_nOffset counts them. In "1+\n2" the token 2
        // starts at offset 3 but reports position 2.
        token.nPos = st->m_nPos;
        if (available <= 0) {
            // The state is not moved here, so further calls keep returning the end token.
            token.nKind = GX_TOK_END;
            return token;
        }
        if (s[0] == ' ' || s[0] == '\t') {
            int n = 0;
            while (s[n] == ' ' || s[n] == '\t') ++n;
            st->m_nOffset += n;
            st->m_nPos += n;
            continue;
        }
        if (s[0] == '\n') {
            ++st->m_nOffset;
            continue;
        }
        // Longest match; the earliest rule wins a tie.
        int best = 0, rule = 0;
        auto offer = [&](int length, int r) {
            // The strict comparison keeps the earlier rule on equal lengths: A1 matches both as
            // cell name and as name with length 2, and rule 1 holds it.
            if (length > best) {
                best = length;
                rule = r;
            }
        };
        offer(MatchCellName(s), 1);
        offer(MatchName(s), 2);
        offer(MatchFunctionName(s), 3);
        offer(MatchString(s, available), 4);
        offer(MatchHex(s), 5);
        offer(MatchInteger(s), 6);
        offer(MatchDecimal(s), 7);
        offer(MatchFraction(s), 8);
        offer(MatchComment(s), 9);
        if (s[0] == '.') offer(1, 10);
        if (SingleKind(s[0]) >= 0) offer(1, 11);
        if (PairKind(s) >= 0) offer(2, 12);
        int wordLength = 0;
        const int wordKind = WordKind(s, wordLength);
        if (wordKind >= 0) offer(wordLength, 13);
        if (best == 0) {
            token.nKind = GX_TOK_ERROR;
            token.nError = 223;
            // One character is consumed even though no rule matched; otherwise the next call would
            // stop at the same place for good.
            best = 1;
        }
        int consumed = best;
        switch (rule) {
        case 1: {
            // The shape alone does not make a cell: letters that ParseColumnLetters rejects with a
            // negative result turn the token into an ordinary name.
            token.strValue = CString(s, best);
            const char* p = token.strValue.GetString();
            if (*p == '$') ++p;
            CString letters;
            while (IsLetter(*p)) letters += *p++;
            token.nKind = ParseColumnLetters(letters.GetString()) >= 0 ? GX_TOK_CELLNAME
                                                                       : GX_TOK_NAME;
            break;
        }
        case 2: {
            CString whole(s, best);
            GX_ENGINE_RANGE range;
            if (ParseCellReference(whole.GetString(), range)) {
                const char* dot = std::strchr(whole.GetString(), '.');
                // The name rule has swallowed the dots of a range. For A1..B2 just the 2
                // characters before the first dot are consumed, so the next calls deliver the dots
                // and B2 as tokens of their own.
                if (dot != nullptr)
                    consumed = static_cast<int>(dot - whole.GetString());
                token.strValue = CString(s, consumed);
                token.nKind = GX_TOK_CELLNAME;
            } else {
                token.strValue = whole;
                token.nKind = GX_TOK_NAME;
            }
            break;
        }
        case 3:
            token.nKind = GX_TOK_FUNCNAME;
            token.strValue = CString(s + 1, best - 1);
            break;
        case 4:
            token.nKind = GX_TOK_STRING;
            // The quotes are dropped but escape sequences stay as written.
            token.strValue = CString(s + 1, best - 2);
            break;
        case 5:
            token.nKind = GX_TOK_HEXNUMBER;
            token.strValue = CString(s + 2, best - 2);
            break;
        case 6: case 7: case 8:
            token.nKind = GX_TOK_NUMBER;
            token.strValue = CString(s, best);
            break;
        case 9:
            token.nKind = GX_TOK_COMMENT;
            token.strValue = CString(s + 2, best - 2);
            break;
        case 10: token.nKind = GX_TOK_DOT; break;
        case 11: token.nKind = SingleKind(s[0]); break;
        case 12: token.nKind = PairKind(s); break;
        case 13: token.nKind = wordKind; break;
        default: break;
        }
        // Uses consumed, not best, because a range read as a name gives back its tail. Line feeds
        // inside a string move the offset but not the position.
        st->m_nOffset += consumed;
        st->m_nPos += consumed - CountLineFeeds(s, consumed);
        return token;
    }
} catch (const std::bad_alloc&) {
    // Standard containers and strings fail like every engine allocation.
    AfxThrowMemoryException();
}

void UnescapeStringLiteral(CString& out, const char* text)
try {
    std::string result;
    const char* p = text == nullptr ? "" : text;
    while (*p != '\0') {
        char c = *p++;
        if (c == '\\') {
            // A single backslash at the very end has nothing to escape and is dropped.
            if (*p == '\0')
                break;
            const char e = *p++;
            switch (e) {
            case 'a': c = 7; break;
            case 'b': c = 8; break;
            case 'f': c = 12; break;
            case 'n': c = 10; break;
            case 'r': c = 13; break;
            case 't': c = 9; break;
            case 'v': c = 11; break;
            case 'x':
                if (IsHexDigit(*p)) {
                    int value = 0;
                    // Takes at most two hex digits: \x41 gives 4 * 16 + 1 = 65, the letter A. The
                    // 0x20 bit folds A to F into lower case.
                    for (int i = 0; i < 2 && IsHexDigit(*p); ++i, ++p)
                        value = value * 16 + (IsDigit(*p) ? *p - '0' : ((*p | 0x20) - 'a' + 10));
                    c = static_cast<char>(value);
                } else {
                    c = 'x';
                }
                break;
            default:
                if (IsOctal(e)) {
                    // Up to three octal digits including the first: \101 goes 1, 8, 65. The mask
                    // below keeps the low byte of values above 255, so \777 becomes 255.
                    int value = e - '0';
                    for (int i = 0; i < 2 && IsOctal(*p); ++i, ++p)
                        value = value * 8 + (*p - '0');
                    c = static_cast<char>(value & 0xFF);
                } else {
                    c = e;
                }
                break;
            }
        }
        result += c;
    }
    out = Utf8CutToBytes(CString(result.data(), static_cast<int>(result.size())), 511);
} catch (const std::bad_alloc&) {
    // Standard containers and strings fail like every engine allocation.
    AfxThrowMemoryException();
}

void EscapeStringLiteral(CString& out, const char* text, BOOL bQuotes)
try {
    std::string result;
    const char* p = text == nullptr ? "" : text;
    const std::size_t length = std::strlen(p);
    for (std::size_t i = 0; i < length;) {
        const BYTE c = static_cast<BYTE>(p[i]);
        if (c >= 0x80) {
            // A valid multi-byte character is copied whole. A byte that belongs to none falls
            // through and is written in octal.
            const std::size_t seq =
                Utf8ValidSequenceLength(reinterpret_cast<const BYTE*>(p + i), length - i);
            if (seq > 1) {
                result.append(p + i, seq);
                i += seq;
                continue;
            }
        }
        static const char controls[] = "abtnvfr";
        if (c >= 7 && c <= 13) {
            result += '\\';
            // The table is indexed from code 7, so 10 picks its fourth letter and becomes \n.
            result += controls[c - 7];
        } else if (c == '\\') {
            // The scanner could pair a final backslash with the closing quote and run on to a
            // later quote; \134 leaves no backslash next to it.
            result += (bQuotes && i + 1 == length) ? "\\134" : "\\\\";
        } else if (c == '"') {
            result += bQuotes ? "\\\"" : "\"";
        } else if (c >= 32 && c <= 126) {
            result += static_cast<char>(c);
        } else {
            char buffer[8];
            // UnescapeStringLiteral takes up to three octal digits, so a following digit would be
            // absorbed. Byte 1 before the character 2 is written \0012, because \12 would read
            // back as 10.
            const bool nextOctal = i + 1 < length && IsOctal(p[i + 1]);
            if (c >= 64 || nextOctal)
                std::snprintf(buffer, sizeof buffer, "\\%03o", c);
            else if (c >= 8)
                std::snprintf(buffer, sizeof buffer, "\\%02o", c);
            else
                std::snprintf(buffer, sizeof buffer, "\\%o", c);
            result += buffer;
        }
        ++i;
    }
    out = CString(result.data(), static_cast<int>(result.size()));
} catch (const std::bad_alloc&) {
    // Standard containers and strings fail like every engine allocation.
    AfxThrowMemoryException();
}

void EscapeMarkupText(CString& out, const char* text)
try {
    std::string result;
    const char* p = text == nullptr ? "" : text;
    const std::size_t length = std::strlen(p);
    for (std::size_t i = 0; i < length;) {
        const BYTE c = static_cast<BYTE>(p[i]);
        if (c == '\n' || c == '\r') { result += "<BR>"; ++i; continue; }
        if (c == '"') { result += "&quot;"; ++i; continue; }
        if (c == '&') { result += "&amp;"; ++i; continue; }
        if (c == '<') { result += "&lt;"; ++i; continue; }
        if (c == '>') { result += "&gt;"; ++i; continue; }
        if (c >= 32 && c <= 126) { result += static_cast<char>(c); ++i; continue; }
        char32_t code = c;
        std::size_t seq = c >= 0x80
            ? Utf8ValidSequenceLength(reinterpret_cast<const BYTE*>(p + i), length - i) : 1;
        if (seq > 1) {
            // The mask strips the length bits of the lead byte. For C3 A9 the length is 2, the
            // mask 1F leaves 3, and (3 << 6) | 29 hex gives 233, written as &#233;.
            code = c & (0xFFu >> (seq + 1));
            for (std::size_t k = 1; k < seq; ++k)
                code = (code << 6) | (static_cast<BYTE>(p[i + k]) & 0x3Fu);
        } else {
            // A byte outside any valid sequence is written with its own value, and the loop moves
            // on by one.
            seq = 1;
        }
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "&#%u;", static_cast<unsigned>(code));
        result += buffer;
        i += seq;
    }
    out = CString(result.data(), static_cast<int>(result.size()));
} catch (const std::bad_alloc&) {
    // Standard containers and strings fail like every engine allocation.
    AfxThrowMemoryException();
}

// Counts line feeds plus one, so null and empty text have one line and text ending in a line feed
// counts the empty line after it.
int CountTextLines(const char* text)
{
    int lines = 1;
    for (const char* p = text == nullptr ? "" : text; *p != '\0'; ++p)
        if (*p == '\n') ++lines;
    return lines;
}
