/*
 * Turns a mask text into parallel arrays indexed by position (mask character, literal flag,
 * character shown) and edits the shown text under those rules. Text enters by two routes:
 * PutInputText steps over literals, PutDataText expects to meet them. At input positions both pass
 * each character through IsValidChar, which may rewrite it before it is stored. Without a mask the
 * data array grows and shrinks as free text, bounded by m_nMaxLength. ClearData returns at once
 * while m_bCleared is set, so code that changes the data, the prompt or the positions has to drop
 * that flag.
 */
#include "grid/controls/GXMaskData.h"

#include "platform/win32/CharClass.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

IMPLEMENT_DYNCREATE(CGXMaskData, CObject)

namespace {

constexpr char kDefaultPrompt[] = "_";

// The bytes of the UTF-8 character at p (of `remaining` bytes): 1 to 4, and 1 for a byte that
// starts no complete character, so a broken text still splits into positions.
int CharBytes(const char* p, int remaining)
{
    const auto lead = static_cast<unsigned char>(p[0]);
    int length = 1;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms; such a byte keeps
    // length 1.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // A character cut off by the end of the text counts byte by byte: E2 82 with two bytes
    // remaining gives 1, and the next call gives 1 for 82.
    if (length > remaining)
        return 1;
    for (int i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

// The characters of a text, each as its own string.
std::vector<CString> SplitChars(LPCSTR text)
{
    std::vector<CString> chars;
    if (text == nullptr)
        return chars;
    const int length = static_cast<int>(std::strlen(text));
    for (int i = 0; i < length;) {
        const int n = CharBytes(text + i, length - i);
        chars.emplace_back(CString(text + i, n));
        i += n;
    }
    return chars;
}

// The code point of a text that is exactly one character; false otherwise.
bool SingleCodePoint(const CString& ch, char32_t& cp)
{
    const int length = ch.GetLength();
    if (length == 0)
        return false;
    const char* p = static_cast<LPCSTR>(ch);
    const int n = CharBytes(p, length);
    if (n != length)
        return false;
    const auto b0 = static_cast<unsigned char>(p[0]);
    if (n == 1) {
        cp = b0;
        // CharBytes also answers 1 for a stray byte, so length alone proves nothing here: E9 on
        // its own is refused although cp has been written.
        return b0 < 0x80;
    }
    // The lead byte keeps 5, 4 or 3 payload bits and each following byte adds 6. For C3 A9: 0x03,
    // then (0x03 << 6) | 0x29 = 0xE9.
    cp = b0 & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (int i = 1; i < n; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(p[i]) & 0x3F);
    return true;
}

// The inverse of SingleCodePoint, needed after a case change. 0xC9 lies below 0x800, so it becomes
// C3 (0xC0 | 3) and 89 (0x80 | 9).
CString EncodeUtf8(char32_t cp)
{
    char bytes[4];
    int n = 0;
    if (cp < 0x80) {
        bytes[n++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
        bytes[n++] = static_cast<char>(0xC0 | (cp >> 6));
        bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        bytes[n++] = static_cast<char>(0xE0 | (cp >> 12));
        bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        bytes[n++] = static_cast<char>(0xF0 | (cp >> 18));
        bytes[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return CString(bytes, n);
}

// Whether two position texts are equal; one byte each, the usual case, without a call.
bool SameChar(const CString& a, const CString& b)
{
    const int length = a.GetLength();
    if (length != b.GetLength())
        return false;
    if (length == 1)
        return a.GetString()[0] == b.GetString()[0];
    return a == b;
}

// Puts a character into a position; one byte over one byte, the usual case, in place.
void PutChar(CString& position, const CString& ch)
{
    if (position.GetLength() == 1 && ch.GetLength() == 1)
        position.SetAt(0, ch.GetString()[0]);
    else
        position = ch;
}

bool IsDigit(char32_t cp)
{
    return cp >= U'0' && cp <= U'9';
}

// The window system asks with one UTF-16 unit: a character beyond U+FFFF is no letter.
bool IsLetter(char32_t cp)
{
    return cp <= 0xFFFF && IsCharAlphaW(static_cast<WCHAR>(cp));
}

// Converts a single UTF-16 unit in place, so one character stays one character and still fits its
// position. The buffer functions take a count and need no terminator.
char32_t ChangeCase(char32_t cp, bool upper)
{
    if (cp > 0xFFFF)
        return cp;
    auto unit = static_cast<WCHAR>(cp);
    if (upper)
        CharUpperBuffW(&unit, 1);
    else
        CharLowerBuffW(&unit, 1);
    return unit;
}

} // namespace

CGXMaskData::CGXMaskData() : m_strPrompt(kDefaultPrompt), m_nMaxLength(INT_MAX) {}

// An empty mask alone is not enough: with m_bFreeText FALSE it leaves an object without positions,
// for which PutInputText and PutDataText answer -1.
BOOL CGXMaskData::IsFreeText() const
{
    return m_bFreeText && m_aMask.GetSize() == 0;
}

// Typed means different from the prompt, so a prompt character entered by hand counts as empty.
// The range test lets callers pass the -1 of a failed search directly.
BOOL CGXMaskData::IsTyped(int nPos) const
{
    return nPos >= 0 && nPos < GetDataCount() && !IsLiteral(nPos) &&
           !SameChar(m_aData[nPos], m_strPrompt);
}

// Searches back from one past the end. A mask made only of literals gives -1, which IsTyped
// answers with FALSE.
int CGXMaskData::LastInputPos() const
{
    return GetPrevInputPos(static_cast<int>(m_aMask.GetSize()));
}

// The prompt and the maximum length survive this call.
void CGXMaskData::ClearMask()
{
    m_aMask.RemoveAll();
    m_aLiteral.RemoveAll();
    m_aData.RemoveAll();
    m_bBuilt = FALSE;
    m_strBuiltFrom.Empty();
    m_bCleared = FALSE;
    m_bAnyCharsOnly = FALSE;
}

void CGXMaskData::SetMask(LPCSTR pszMask)
{
    ClearMask();
    const std::vector<CString> chars = SplitChars(pszMask);
    // Set for an empty mask too, so IsBuiltFrom can tell "built from nothing" from "cleared
    // since"; m_strBuiltFrom is empty in both cases.
    m_bBuilt = TRUE;
    m_strBuiltFrom = pszMask != nullptr ? pszMask : "";
    if (chars.empty()) {
        m_nMaxLength = INT_MAX;
        return;
    }
    // The mask \##-  gives three positions: "#" as a literal, "#" as an input and "-" as a
    // literal. The flag has to be stored because the first two have the same text in m_aMask.
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == "\\") {
            // A lone backslash at the end has nothing to make literal.
            if (++i == chars.size())
                break;
            m_aMask.Add(chars[i]);
            m_aLiteral.Add(1);
            continue;
        }
        m_aMask.Add(chars[i]);
        m_aLiteral.Add(IsMaskChar(chars[i]) ? 0 : 1);
    }
    // The literal flag is tested along with the text, since an escaped "&" is a fixed character
    // and takes no input.
    m_bAnyCharsOnly = m_aMask.GetSize() > 0;
    for (INT_PTR i = 0; i < m_aMask.GetSize() && m_bAnyCharsOnly; ++i)
        m_bAnyCharsOnly = m_aLiteral[i] == 0 && m_aMask[i] == "&";
    // Has to come after both arrays are filled, because ClearData takes the size and the content
    // of m_aData from them.
    ClearData();
}

BOOL CGXMaskData::FormatAsAnyChars(const CString& strText, CString& strResult) const
{
    // A column of "&" positions is how tables show free texts padded to a width: each ASCII
    // character goes to its position as it is, a blank as the prompt, the rest is prompt.
    if (!m_bAnyCharsOnly || m_strPrompt.GetLength() != 1)
        return FALSE;
    return FormatAsAnyChars(strText, static_cast<int>(m_aMask.GetSize()),
                            m_strPrompt.GetString()[0], strResult);
}

BOOL CGXMaskData::FormatAsAnyChars(const CString& strText, int nPositions, char prompt,
                                   CString& strResult)
{
    const char* text = strText.GetString();
    const int length = strText.GetLength();
    // The whole text is checked, even what lies beyond the positions, and before strResult is
    // touched. The copy below relies on one byte being one position, which a byte from 0x80 up
    // would break.
    for (int i = 0; i < length; ++i)
        if (static_cast<BYTE>(text[i]) >= 0x80 || text[i] == '\0')
            return FALSE;
    const int count = nPositions;
    // Surplus characters are dropped, as PutInputText stops at the last position. "ab c" with 6
    // positions and prompt "_" gives "ab_c__".
    const int taken = std::min(length, count);
    char* out = strResult.GetBufferSetLength(count);
    for (int i = 0; i < taken; ++i)
        out[i] = text[i] == ' ' ? prompt : text[i];
    std::memset(out + taken, prompt, static_cast<std::size_t>(count - taken));
    return TRUE;
}

BOOL CGXMaskData::IsBuiltFrom(LPCSTR pszMask) const
{
    return m_bBuilt && m_strBuiltFrom == (pszMask != nullptr ? pszMask : "");
}

void CGXMaskData::GetInputText(CString& strResult, int nFirst, int nLast, BOOL bTrim) const
{
    if (IsFreeText()) {
        GetDataText(strResult, nFirst, nLast);
        return;
    }
    strResult.Empty();
    const int count = GetDataCount();
    // With no data nLast becomes -1 and the loop does not run, leaving the result empty.
    if (nLast < 0 || nLast >= count)
        nLast = count - 1;
    for (int i = nFirst < 0 ? 0 : nFirst; i <= nLast; ++i) {
        if (IsLiteral(i))
            continue;
        strResult += m_aData[i] == m_strPrompt ? CString(" ") : m_aData[i];
    }
    // Only trailing blanks go; leading and inner ones keep later characters in their positions.
    // For mask ##-## showing "_1-2_" the result is " 12".
    if (bTrim)
        strResult.TrimRight(' ');
}

int CGXMaskData::PutInputText(LPCSTR pszText, int nPos, BOOL bInsert)
{
    // Free text has no literals, so both routes are the same there. Note that position 0 without
    // bInsert then replaces all the data.
    if (IsFreeText())
        return PutDataText(pszText, nPos, bInsert);
    const int count = static_cast<int>(m_aMask.GetSize());
    if (count == 0)
        return -1;
    if (nPos == -1) {
        ClearData();
        nPos = 0;
    }
    if (nPos < 0 || nPos >= count)
        return -1;
    // A start on a literal moves to the next input position. With mask (###) and text "12" from 0,
    // writing begins at 1 and the result is 3; were nothing placed, it would be 1.
    if (IsLiteral(nPos)) {
        nPos = GetNextInputPos(nPos);
        if (nPos < 0)
            return -1;
    }
    // ClearData above may just have set the flag, so it is dropped after that call and before the
    // first write.
    m_bCleared = FALSE;
    int reached = nPos;
    int at = nPos;
    // Every shown cell passes here: the characters are taken in place, not split first, one
    // after the other into one string (a byte over a byte without a call).
    const int length = pszText != nullptr ? static_cast<int>(std::strlen(pszText)) : 0;
    // Starts as one blank so that the first ASCII byte can already be set in place. IsValidChar
    // may later leave a longer prompt or letter in it, which is why the length is tested each
    // time.
    CString ch(' ');
    for (int i = 0; i < length;) {
        const bool ascii = static_cast<BYTE>(pszText[i]) < 0x80;
        const int bytes = ascii ? 1 : CharBytes(pszText + i, length - i);
        if (ascii && ch.GetLength() == 1)
            ch.SetAt(0, pszText[i]);
        else
            ch.SetString(pszText + i, bytes);
        i += bytes;
        // Literals are skipped before a character is placed, not after, so the result stays
        // directly behind the last one: "12" into ##-## returns 2, not 3.
        while (at < count && IsLiteral(at))
            ++at;
        if (at >= count)
            break;
        // Unlike PutDataText, this keeps the characters already placed and reports how far they
        // reached.
        if (!IsValidChar(at, ch))
            break;
        if (bInsert) {
            int next = 0;
            if (!InsertChar(at, ch, next))
                break;
        } else {
            PutChar(m_aData[at], ch);
        }
        reached = ++at;
    }
    return reached;
}

void CGXMaskData::GetDataText(CString& strResult, int nFirst, int nLast) const
{
    const int count = GetDataCount();
    if (nLast < 0 || nLast >= count)
        nLast = count - 1;
    const int first = nFirst < 0 ? 0 : nFirst;
    // Every formatted cell passes here: the positions are copied into one buffer.
    int bytes = 0;
    // Measured first so the buffer is sized once. When first lies beyond nLast, both loops are
    // skipped and the result is empty.
    for (int i = first; i <= nLast; ++i)
        bytes += m_aData[i].GetLength();
    char* out = strResult.GetBufferSetLength(bytes);
    for (int i = first; i <= nLast; ++i) {
        // A character is one to four bytes: copied byte by byte, not by a call.
        const CString& ch = m_aData[i];
        const char* in = ch.GetString();
        for (int n = ch.GetLength(); n > 0; --n)
            *out++ = *in++;
    }
}

int CGXMaskData::PutDataText(LPCSTR pszText, int nCount, BOOL bInsert)
{
    // A text that does not fit leaves the data as it was, cleared or not.
    CStringArray before;
    // Has to be copied before ClearData runs below, or a refused text could not bring the old data
    // back.
    before.Copy(m_aData);
    auto refuse = [this, &before]() {
        m_aData.Copy(before);
        return -1;
    };
    const std::vector<CString> chars = SplitChars(pszText);
    if (IsFreeText()) {
        // Count 0 without inserting: the text takes the place of all the data.
        if (nCount == -1 || (nCount == 0 && !bInsert)) {
            ClearData();
            nCount = 0;
        }
        m_bCleared = FALSE;
        if (nCount < 0 || nCount > GetDataCount())
            return -1;
        int at = nCount;
        // Deliberate: free text keeps what fits the maximum length, as typing would.
        for (const CString& ch : chars) {
            // Overwriting turns into appending at the end of the data: "XY" put at 2 into "abc"
            // gives "abXY" and returns 4.
            if (bInsert || at == GetDataCount()) {
                if (GetDataCount() >= m_nMaxLength)
                    break;
                m_aData.InsertAt(at, ch);
            } else {
                m_aData[at] = ch;
            }
            ++at;
        }
        return at;
    }
    const int count = static_cast<int>(m_aMask.GetSize());
    if (count == 0)
        return -1;
    if (nCount == -1) {
        ClearData();
        nCount = 0;
    }
    m_bCleared = FALSE;
    // nCount equal to count is allowed: an empty text there succeeds and returns count, while a
    // first character is refused in the loop.
    if (nCount < 0 || nCount > count)
        return refuse();
    int at = nCount;
    for (const CString& text : chars) {
        if (at >= count)
            return refuse();
        // A literal uses up one character of the text. For mask ##-## the text "12-34" returns 5,
        // while "1234" is refused because "3" meets the "-".
        if (IsLiteral(at)) {
            if (text != m_aMask[at])
                return refuse();
            ++at;
            continue;
        }
        CString ch = text;
        if (!IsValidChar(at, ch))
            return refuse();
        if (bInsert) {
            int next = 0;
            if (!InsertChar(at, ch, next))
                return refuse();
        } else {
            m_aData[at] = ch;
        }
        ++at;
    }
    return at;
}

BOOL CGXMaskData::IsValidChar(int nPos, CString& strChar) const
{
    char32_t cp = 0;
    // In free text the limit applies to the position, and the character is neither converted nor
    // replaced by the prompt.
    if (IsFreeText())
        return nPos >= 0 && nPos < m_nMaxLength && SingleCodePoint(strChar, cp);
    if (nPos < 0 || nPos >= m_aMask.GetSize() || IsLiteral(nPos))
        return FALSE;
    // Comes before the tests by mask character, so a blank empties a position of every kind, a '#'
    // one included.
    if (strChar == ' ') {
        strChar = m_strPrompt;
        return TRUE;
    }
    // The prompt is accepted even where its own kind would not be, so that PutDataText can take
    // back a displayed text with unfilled positions.
    if (SameChar(strChar, m_strPrompt))
        return TRUE;
    // A byte below 0x80 is its own character: most typed and stored texts are ASCII.
    if (strChar.GetLength() == 1 && static_cast<BYTE>(strChar.GetString()[0]) < 0x80)
        cp = static_cast<BYTE>(strChar.GetString()[0]);
    else if (!SingleCodePoint(strChar, cp))
        return FALSE;
    // Only input positions get this far, and SetMask marks as input just the one-byte characters
    // IsMaskChar knows, so the first byte decides.
    const char maskChar = m_aMask[nPos].GetString()[0];
    switch (maskChar) {
    case '#':
        return IsDigit(cp);
    case '&':
        return TRUE;
    case '?':
        return IsLetter(cp);
    case 'A':
        return IsLetter(cp) || IsDigit(cp);
    case 'L':
    case 'U':
        if (!IsLetter(cp))
            return FALSE;
        // The converted letter goes back through strChar; callers have to store that string, not
        // the one they passed in.
        strChar = EncodeUtf8(ChangeCase(cp, maskChar == 'U'));
        return TRUE;
    default:
        return FALSE;
    }
}

int CGXMaskData::GetNextInputPos(int nPos) const
{
    if (IsFreeText()) {
        // Positions up to the maximum length count as input positions, including those beyond the
        // present data.
        const int next = nPos < 0 ? 0 : nPos + 1;
        return next < m_nMaxLength ? next : -1;
    }
    const int count = static_cast<int>(m_aMask.GetSize());
    for (int i = nPos < 0 ? 0 : nPos + 1; i < count; ++i)
        if (!IsLiteral(i))
            return i;
    return -1;
}

int CGXMaskData::GetPrevInputPos(int nPos) const
{
    // Can be lower than -1 when nPos is negative, so callers should test for a negative result,
    // not for -1.
    if (IsFreeText())
        return (nPos < m_nMaxLength ? nPos : m_nMaxLength) - 1;
    const int count = static_cast<int>(m_aMask.GetSize());
    for (int i = (nPos < count ? nPos : count) - 1; i >= 0; --i)
        if (!IsLiteral(i))
            return i;
    return -1;
}

int CGXMaskData::GetEndOfInput(int nPos) const
{
    if (IsFreeText())
        return nPos < 0 ? 0 : nPos < GetDataCount() ? nPos : GetDataCount();
    const int count = static_cast<int>(m_aMask.GetSize());
    if (count == 0)
        return 0;
    // End on a full mask goes behind the last character; otherwise the search starts from the last
    // position. With mask ##-## showing "12-__", position 5 leads back to the "2" and returns 2.
    if (nPos >= count) {
        if (IsTyped(count - 1))
            return count;
        nPos = count - 1;
    }
    if (nPos < 0)
        nPos = 0;
    // A literal is judged by the input position after it: in "12-3_" a click on the "-" stays at 2
    // because the "3" is typed.
    const int input = IsLiteral(nPos) ? GetNextInputPos(nPos) : nPos;
    if (IsTyped(input))
        return nPos;
    for (int i = nPos - 1; i >= 0; --i)
        if (IsTyped(i))
            return i + 1;
    // Nothing is typed before nPos, so the caret goes to the first input position, which is 1 for
    // mask (###).
    const int first = GetNextInputPos(-1);
    return first >= 0 ? first : 0;
}

// Does not check strChar, so callers pass it through IsValidChar first.
BOOL CGXMaskData::InsertChar(int nPos, const CString& strChar, int& nNext)
{
    m_bCleared = FALSE;
    if (IsFreeText()) {
        if (nPos < 0 || nPos > GetDataCount() || GetDataCount() >= m_nMaxLength)
            return FALSE;
        m_aData.InsertAt(nPos, strChar);
        nNext = nPos + 1;
        return TRUE;
    }
    // A typed character in the last input position would be pushed out by the shift, so the
    // insertion is refused before anything moves.
    if (nPos < 0 || nPos >= m_aMask.GetSize() || IsLiteral(nPos) || IsTyped(LastInputPos()))
        return FALSE;
    // Listing only input positions lets contents jump over literals. Inserting "9" at 1 into
    // "12-3_" (mask ##-##) uses 1, 3 and 4, gives "19-23" and sets nNext to 3.
    std::vector<int> inputs;
    for (int i = nPos; i >= 0; i = GetNextInputPos(i))
        inputs.push_back(i);
    // Runs from the end so that each content is moved on before it is overwritten. The list holds
    // at least nPos, so size() - 1 cannot wrap.
    for (std::size_t k = inputs.size() - 1; k > 0; --k)
        m_aData[inputs[k]] = m_aData[inputs[k - 1]];
    m_aData[nPos] = strChar;
    nNext = GetNextInputPos(nPos);
    if (nNext < 0)
        nNext = nPos + 1;
    return TRUE;
}

// The end comes first in the parameter list, before the start.
void CGXMaskData::DeleteRange(int nEnd, int nStart)
{
    m_bCleared = FALSE;
    if (IsFreeText()) {
        const int count = GetDataCount();
        nStart = nStart < 0 ? 0 : nStart;
        nEnd = nEnd > count ? count : nEnd;
        if (nEnd > nStart)
            m_aData.RemoveAt(nStart, nEnd - nStart);
        return;
    }
    const int count = static_cast<int>(m_aMask.GetSize());
    if (nStart < 0)
        nStart = 0;
    if (nStart >= count)
        return;
    // Both ends move off literals to the next input position, so a range covering only a literal
    // becomes empty and deletes nothing.
    if (IsLiteral(nStart)) {
        nStart = GetNextInputPos(nStart);
        if (nStart < 0)
            return;
    }
    if (nEnd >= count) {
        nEnd = count;
    } else if (nEnd >= 0 && IsLiteral(nEnd)) {
        nEnd = GetNextInputPos(nEnd);
        if (nEnd < 0)
            nEnd = count;
    }
    // A negative nEnd also ends here, as nStart is at least 0 by now.
    if (nEnd <= nStart)
        return;
    // The kept input positions (from nEnd on) are a tail of those from nStart on, so copying
    // forwards never overwrites a source still to be read.
    std::vector<int> targets;
    std::vector<int> sources;
    // With mask ##-## showing "12-34", deleting from 1 up to 3 gives targets 1, 3, 4 and sources
    // 3, 4. The result is "13-4_", the last target having no source left.
    for (int i = nStart; i >= 0; i = GetNextInputPos(i)) {
        targets.push_back(i);
        if (i >= nEnd)
            sources.push_back(i);
    }
    for (std::size_t k = 0; k < targets.size(); ++k)
        m_aData[targets[k]] = k < sources.size() ? m_aData[sources[k]] : m_strPrompt;
}

BOOL CGXMaskData::IsValid() const
{
    if (IsFreeText())
        return GetDataCount() <= m_nMaxLength;
    if (m_aData.GetSize() != m_aMask.GetSize())
        return FALSE;
    for (int i = 0; i < GetDataCount(); ++i) {
        if (IsLiteral(i)) {
            if (m_aData[i] != m_aMask[i])
                return FALSE;
            continue;
        }
        // Tested on a copy because IsValidChar may rewrite its argument and this method must leave
        // the data alone.
        CString ch = m_aData[i];
        if (!IsValidChar(i, ch))
            return FALSE;
    }
    return TRUE;
}

BOOL CGXMaskData::IsMaskEmpty() const
{
    return m_aMask.GetSize() == 0;
}

int CGXMaskData::GetDataCount() const
{
    return static_cast<int>(m_aData.GetSize());
}

int CGXMaskData::PosToByteOffset(int nPos) const
{
    // Zero and negative values pass unchanged, so a -1 meaning "to the end" keeps its meaning;
    // ByteOffsetToPos does the same.
    if (nPos <= 0)
        return nPos;
    const int count = GetDataCount();
    int bytes = 0;
    // For the data "é-1" (2 + 1 + 1 bytes), position 2 is offset 3, and position 5 is 4 + 2 = 6.
    for (int i = 0; i < nPos && i < count; ++i)
        bytes += m_aData[i].GetLength();
    // Past the text, one byte per position, so the order of positions is kept.
    return nPos > count ? bytes + (nPos - count) : bytes;
}

int CGXMaskData::ByteOffsetToPos(int nOffset) const
{
    if (nOffset <= 0)
        return nOffset;
    const int count = GetDataCount();
    int bytes = 0;
    // For "é-1", offset 1 lies inside the "é" and gives 0, offset 2 gives 1, and offset 6 lies
    // past the text and gives 3 + (6 - 4) = 5.
    for (int i = 0; i < count; ++i) {
        bytes += m_aData[i].GetLength();
        // An offset inside a character belongs to that character's position.
        if (bytes > nOffset)
            return i;
        if (bytes == nOffset)
            return i + 1;
    }
    return count + (nOffset - bytes);
}

void CGXMaskData::ClearData()
{
    // Formatting clears the data of every cell, mostly data cleared before.
    if (m_bCleared)
        return;
    m_bCleared = TRUE;
    if (IsFreeText()) {
        m_aData.RemoveAll();
        return;
    }
    const INT_PTR count = m_aMask.GetSize();
    m_aData.SetSize(count);
    // Most positions hold what they should: comparing costs less than writing.
    for (INT_PTR i = 0; i < count; ++i) {
        const CString& clear = m_aLiteral[i] ? m_aMask[i] : m_strPrompt;
        if (!SameChar(m_aData[i], clear))
            PutChar(m_aData[i], clear);
    }
}

int CGXMaskData::GetMaxLength() const
{
    return m_nMaxLength;
}

// Limits free text only, and does not shorten data that is already longer; IsValid then answers
// FALSE. SetMask with an empty mask resets the limit, so set it after that call.
void CGXMaskData::SetMaxLength(int nMaxLength)
{
    m_nMaxLength = nMaxLength;
}

BOOL CGXMaskData::IsMaskChar(const CString& strChar) const
{
    return strChar.GetLength() == 1 && std::strchr("#&?ALU", strChar[0]) != nullptr;
}

// FALSE does not prove an input position: it is also the answer outside the mask and for free
// text, so callers check the range themselves.
BOOL CGXMaskData::IsLiteral(int nPos) const
{
    if (IsFreeText() || nPos < 0 || nPos >= m_aLiteral.GetSize())
        return FALSE;
    return m_aLiteral[nPos] != 0;
}

BOOL CGXMaskData::SetPromptChar(LPCSTR pszPrompt, BOOL bReplaceExisting)
{
    const bool given = pszPrompt != nullptr && *pszPrompt != '\0';
    if (given) {
        const int length = static_cast<int>(std::strlen(pszPrompt));
        // The first character has to span the whole text: "ab" gives 1 against a length of 2 and
        // is refused.
        if (CharBytes(pszPrompt, length) != length)
            return FALSE;
    }
    const CString prompt(given ? pszPrompt : kDefaultPrompt);
    // Data cleared with the old prompt is not what ClearData would make with the new one, so the
    // next call must do its work again.
    if (prompt != m_strPrompt)
        m_bCleared = FALSE;
    // Has to run before m_strPrompt changes, since the old prompt identifies the empty positions.
    // Without the replacement, old prompts left in the data differ from the new one and IsTyped
    // takes them for typed characters.
    if (bReplaceExisting && !IsFreeText()) {
        for (int i = 0; i < GetDataCount(); ++i)
            if (!IsLiteral(i) && m_aData[i] == m_strPrompt)
                m_aData[i] = prompt;
    }
    m_strPrompt = prompt;
    return TRUE;
}
