/*
 * Implements CString over the std::string m_str, whose text is taken as UTF-8. Lengths and
 * positions count bytes, while the set scans, the trims by set and MakeReverse step over whole
 * characters through CharLengthAt. Slices go through Mid, formatted text ends up in AppendFormatV,
 * and the resource-based AfxFormatString functions load a template and hand it to
 * AfxFormatStrings. Mid, Insert and Delete clamp positions that are out of range, whereas GetAt,
 * SetAt and Truncate assert on them. Letter case is mapped for ASCII only.
 */
#include "platform/core/String.h"

#include "platform/core/StringTable.h"
#include "platform/core/TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Compares literally instead of calling isspace, which depends on the locale and is undefined for
// negative char values.
bool IsAsciiSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

char AsciiLower(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

char AsciiUpper(char ch)
{
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// Comparison functions promise only the sign of their result; this narrows it to -1, 0 or 1.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// The scans below advance by this value, so they end only if it is at least 1 while text remains.
std::size_t CharLengthAt(const std::string& text, std::size_t pos)
{
    return Utf8CharLength(text.data() + pos, text.size() - pos);
}

// Whether the character of `text` at pos (length bytes) is one of the characters of set.
// Characters, not bytes: a multi-byte character of the set never matches part of another.
bool CharInSet(const std::string& text, std::size_t pos, std::size_t length, const char* set)
{
    if (set == nullptr)
        return false;
    const std::size_t setLength = std::strlen(set);
    for (std::size_t i = 0; i < setLength;) {
        const std::size_t step = Utf8CharLength(set + i, setLength - i);
        if (step == length && text.compare(pos, length, set + i, step) == 0)
            return true;
        i += step;
    }
    return false;
}

// Byte length of the leading run of characters that are (or, with inSet false, are not) in
// the set.
std::size_t SpanOf(const std::string& text, std::size_t from, const char* set, bool inSet)
{
    std::size_t pos = from;
    while (pos < text.size()) {
        const std::size_t step = CharLengthAt(text, pos);
        // A null set contains no character: the run is then empty with inSet true and the whole
        // rest with inSet false.
        if (CharInSet(text, pos, step, set) != inSet)
            break;
        pos += step;
    }
    return pos - from;
}

// Byte offset where the trailing run of characters that satisfy `matches` begins.
template <typename Predicate>
std::size_t TrailingRunStart(const std::string& text, Predicate matches)
{
    // Walks forwards because character boundaries are followed from the front, and drops the run
    // at each character that does not match. In "a b" followed by two spaces the run opens at 1,
    // is dropped at b, and finally starts at 3.
    std::size_t runStart = text.size();
    bool inRun = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t step = CharLengthAt(text, pos);
        if (matches(pos, step)) {
            if (!inRun)
                runStart = pos;
            inRun = true;
        } else {
            inRun = false;
            runStart = text.size();
        }
        pos += step;
    }
    return inRun ? runStart : text.size();
}

template <typename Predicate>
std::size_t LeadingRunEnd(const std::string& text, Predicate matches)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t step = CharLengthAt(text, pos);
        if (!matches(pos, step))
            break;
        pos += step;
    }
    return pos;
}

} // namespace

char CString::GetAt(int index) const
{
    ASSERT(index >= 0 && index < GetLength());
    return m_str[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    ASSERT(index >= 0 && index < GetLength());
    m_str[static_cast<std::size_t>(index)] = ch;
}

void CString::SetString(const char* text, int length)
{
    if (text == nullptr || length <= 0)
        m_str.clear();
    else
        m_str.assign(text, static_cast<std::size_t>(length));
}

void CString::Append(const char* text, int length)
{
    if (text != nullptr && length > 0)
        m_str.append(text, static_cast<std::size_t>(length));
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::Format(UINT nFormatID, ...)
{
    // The template is loaded into its own string, so this string's text is still intact if an
    // argument points into it.
    CString format;
    format.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    FormatV(format.GetString(), args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    // Starting from an empty string means that a null format or a formatting error leaves this
    // string empty instead of keeping the old text.
    CString result;
    result.AppendFormatV(format, args);
    m_str = std::move(result.m_str);
}

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::AppendFormatV(const char* format, va_list args)
{
    if (format == nullptr)
        return;
    // vsnprintf uses up the list it is given, so the measuring pass works on a copy and args stays
    // fresh for the second pass.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0)
        return;
    // Formatted apart and appended afterwards: an argument may point into this very string
    // (s.Format("%s!", s.GetString())), which growing it in place would leave dangling.
    std::string text(static_cast<std::size_t>(needed), '\0');
    // The string's own terminator slot takes vsnprintf's NUL.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    m_str += text;
}

BOOL CString::LoadString(UINT nID)
{
    const char* text = AfxFindStringResource(nID);
    // A missing resource and an empty one end alike: the string is empty and the result is FALSE.
    m_str = text ? text : "";
    return m_str.empty() ? FALSE : TRUE;
}

CString CString::Mid(int iFirst) const
{
    // The max keeps a negative iFirst from enlarging the count. A start beyond the end makes the
    // count negative, which the other Mid clamps to 0.
    return Mid(iFirst, GetLength() - std::max(iFirst, 0));
}

CString CString::Mid(int iFirst, int nCount) const
{
    const int length = GetLength();
    // The start is clamped first so that length - iFirst cannot be negative. Mid(4, 10) on
    // "abcdef" takes 2 bytes, "ef".
    iFirst = std::clamp(iFirst, 0, length);
    nCount = std::clamp(nCount, 0, length - iFirst);
    return CString(m_str.substr(static_cast<std::size_t>(iFirst), static_cast<std::size_t>(nCount)));
}

CString CString::Left(int nCount) const
{
    return Mid(0, nCount);
}

CString CString::Right(int nCount) const
{
    nCount = std::clamp(nCount, 0, GetLength());
    return Mid(GetLength() - nCount, nCount);
}

CString CString::SpanIncluding(const char* pszCharSet) const
{
    return CString(m_str.substr(0, SpanOf(m_str, 0, pszCharSet, true)));
}

CString CString::SpanExcluding(const char* pszCharSet) const
{
    return CString(m_str.substr(0, SpanOf(m_str, 0, pszCharSet, false)));
}

CString CString::Tokenize(const char* pszTokens, int& iStart) const
{
    if (iStart >= 0 && iStart < GetLength()) {
        const auto start = static_cast<std::size_t>(iStart);
        if (pszTokens == nullptr || *pszTokens == '\0') {
            // The rest is one token. The framework leaves iStart where it was here, so a
            // caller's loop until -1 would never end; step past the end instead.
            iStart = GetLength();
            return CString(m_str.substr(start));
        }
        // Leading delimiters are skipped, so empty tokens do not appear. With "a,,b" and ",", the
        // first call returns "a" and sets iStart to 2; the second skips the other comma, returns
        // "b" and sets iStart to 5; the third returns an empty string and -1.
        const std::size_t from = start + SpanOf(m_str, start, pszTokens, true);
        if (from < m_str.size()) {
            const std::size_t length = SpanOf(m_str, from, pszTokens, false);
            // Past the token and the one delimiter after it; the next call skips the rest.
            iStart = static_cast<int>(from + length + CharLengthAt(m_str, from + length));
            // A token that reaches the end leaves iStart past the text but not at -1, so a loop
            // that tests for -1 still handles this last token.
            if (from + length == m_str.size())
                iStart = static_cast<int>(m_str.size()) + 1;
            return CString(m_str.substr(from, length));
        }
    }
    // Also reached when only delimiters were left. Further calls with -1 come straight back here.
    iStart = -1;
    return CString();
}

int CString::Find(char ch, int iStart) const
{
    if (iStart < 0 || iStart >= GetLength())
        return -1;
    const std::size_t found = m_str.find(ch, static_cast<std::size_t>(iStart));
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

int CString::Find(const char* pszSub, int iStart) const
{
    // Unlike the search for a single char, a start equal to the length is allowed: an empty pszSub
    // is found there.
    if (pszSub == nullptr || iStart < 0 || iStart > GetLength())
        return -1;
    const std::size_t found = m_str.find(pszSub, static_cast<std::size_t>(iStart));
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

int CString::ReverseFind(char ch) const
{
    const std::size_t found = m_str.rfind(ch);
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

int CString::FindOneOf(const char* pszCharSet) const
{
    // Skips the characters outside the set; reaching the end means that none was found, as with a
    // null set.
    const std::size_t pos = SpanOf(m_str, 0, pszCharSet, false);
    return pos == m_str.size() ? -1 : static_cast<int>(pos);
}

CString& CString::Trim()
{
    // Trimming the right end first leaves fewer bytes for TrimLeft to move down.
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}

CString& CString::Trim(const char* pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

CString& CString::TrimLeft()
{
    m_str.erase(0, LeadingRunEnd(m_str, [this](std::size_t pos, std::size_t length) {
                    // The length test keeps a byte of a multi-byte character from being looked at
                    // as a space.
                    return length == 1 && IsAsciiSpace(m_str[pos]);
                }));
    return *this;
}

CString& CString::TrimLeft(char chTarget)
{
    // Works on bytes, which suits an ASCII chTarget because multi-byte UTF-8 characters contain no
    // ASCII bytes. If nothing but chTarget is found, the whole string goes.
    const std::size_t end = m_str.find_first_not_of(chTarget);
    m_str.erase(0, end == std::string::npos ? m_str.size() : end);
    return *this;
}

CString& CString::TrimLeft(const char* pszTargets)
{
    m_str.erase(0, SpanOf(m_str, 0, pszTargets, true));
    return *this;
}

CString& CString::TrimRight()
{
    m_str.erase(TrailingRunStart(m_str, [this](std::size_t pos, std::size_t length) {
        return length == 1 && IsAsciiSpace(m_str[pos]);
    }));
    return *this;
}

CString& CString::TrimRight(char chTarget)
{
    // For "a--" and '-', last is 0 and the erase begins at 1; npos means the string holds nothing
    // else and is emptied.
    const std::size_t last = m_str.find_last_not_of(chTarget);
    m_str.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::TrimRight(const char* pszTargets)
{
    m_str.erase(TrailingRunStart(m_str, [this, pszTargets](std::size_t pos, std::size_t length) {
        return CharInSet(m_str, pos, length, pszTargets);
    }));
    return *this;
}

CString& CString::MakeUpper()
{
    // Bytes outside a to z pass unchanged, so multi-byte characters stay whole and the length
    // stays the same.
    std::transform(m_str.begin(), m_str.end(), m_str.begin(), AsciiUpper);
    return *this;
}

CString& CString::MakeLower()
{
    std::transform(m_str.begin(), m_str.end(), m_str.begin(), AsciiLower);
    return *this;
}

CString& CString::MakeReverse()
{
    // Character by character: reversing the bytes would turn every multi-byte character
    // into garbage.
    std::string reversed(m_str.size(), '\0');
    // The write position runs down from the end while pos runs up. A one-byte character followed
    // by a two-byte one is written at 2 and then at 0, each with its own bytes in order.
    std::size_t out = m_str.size();
    for (std::size_t pos = 0; pos < m_str.size();) {
        const std::size_t step = CharLengthAt(m_str, pos);
        out -= step;
        m_str.copy(reversed.data() + out, step, pos);
        pos += step;
    }
    m_str = std::move(reversed);
    return *this;
}

int CString::Compare(const char* psz) const
{
    return Sign(m_str.compare(psz ? psz : ""));
}

int CString::CompareNoCase(const char* psz) const
{
    const std::string_view other(psz ? psz : "");
    const std::size_t common = std::min(m_str.size(), other.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned, bytes from 0x80 up sort after ASCII whether or not char is signed,
        // which is also the order std::string uses in Compare.
        const auto a = static_cast<unsigned char>(AsciiLower(m_str[i]));
        const auto b = static_cast<unsigned char>(AsciiLower(other[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    // With the common part equal, the shorter text sorts first: "ab" against "ABC" gives -1.
    return Sign(static_cast<int>(m_str.size() > other.size()) -
                static_cast<int>(m_str.size() < other.size()));
}

int CString::Collate(const char* psz) const
{
    // The order follows the current C locale. strcoll stops at the first NUL, so text behind an
    // embedded one does not count here, though it does in Compare.
    return Sign(std::strcoll(m_str.c_str(), psz ? psz : ""));
}

int CString::CollateNoCase(const char* psz) const
{
    CString a(*this);
    CString b(psz);
    return a.MakeLower().Collate(b.MakeLower());
}

int CString::Replace(char chOld, char chNew)
{
    int count = 0;
    for (char& ch : m_str) {
        if (ch == chOld) {
            ch = chNew;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* pszOld, const char* pszNew)
{
    // An empty pszOld would match at every position without moving pos forward, and the loop would
    // not end.
    if (pszOld == nullptr || *pszOld == '\0')
        return 0;
    const std::string_view oldText(pszOld);
    const std::string_view newText(pszNew ? pszNew : "");
    std::string result;
    int count = 0;
    std::size_t pos = 0;
    for (std::size_t found = m_str.find(oldText); found != std::string::npos;
         found = m_str.find(oldText, pos)) {
        result.append(m_str, pos, found - pos);
        result.append(newText);
        // The search resumes behind the match in the old text, so inserted text is not searched
        // again: replacing "a" by "aa" in "aaa" gives six letters and a count of 3. Matches do not
        // overlap: "aa" by "b" in "aaa" gives "ba".
        pos = found + oldText.size();
        ++count;
    }
    // Without a match m_str is left untouched. Until this point it is only read, so pszOld and
    // pszNew may point into it.
    if (count > 0) {
        result.append(m_str, pos);
        m_str = std::move(result);
    }
    return count;
}

int CString::Remove(char chRemove)
{
    const auto newEnd = std::remove(m_str.begin(), m_str.end(), chRemove);
    // Counted before the erase, which changes m_str.end().
    const auto count = static_cast<int>(m_str.end() - newEnd);
    m_str.erase(newEnd, m_str.end());
    return count;
}

int CString::Insert(int iIndex, char ch)
{
    // A NUL ch makes an empty text, so nothing is inserted.
    const char text[2] = {ch, '\0'};
    return Insert(iIndex, text);
}

int CString::Insert(int iIndex, const char* psz)
{
    // A negative index inserts at the front and one beyond the end appends.
    iIndex = std::clamp(iIndex, 0, GetLength());
    if (psz != nullptr)
        m_str.insert(static_cast<std::size_t>(iIndex), psz);
    return GetLength();
}

int CString::Delete(int iIndex, int nCount)
{
    // Raising a negative index does not shorten the count: Delete(-2, 3) on "abcdef" removes
    // "abc". A count that runs past the end is cut by erase.
    iIndex = std::max(iIndex, 0);
    nCount = std::max(nCount, 0);
    if (iIndex < GetLength() && nCount > 0)
        m_str.erase(static_cast<std::size_t>(iIndex), static_cast<std::size_t>(nCount));
    return GetLength();
}

void CString::Truncate(int nNewLength)
{
    ASSERT(nNewLength >= 0 && nNewLength <= GetLength());
    m_str.resize(static_cast<std::size_t>(nNewLength));
}

char* CString::GetBuffer()
{
    return m_str.data();
}

char* CString::GetBuffer(int nMinBufferLength)
{
    // The string itself grows, so GetLength includes the NUL padding until ReleaseBuffer cuts it
    // off. A smaller minimum leaves the text as it is. The pointer holds only until the string is
    // next changed or reallocated.
    if (nMinBufferLength > GetLength())
        m_str.resize(static_cast<std::size_t>(nMinBufferLength), '\0');
    return m_str.data();
}

char* CString::GetBufferSetLength(int nNewLength)
{
    m_str.resize(static_cast<std::size_t>(std::max(nNewLength, 0)), '\0');
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // A negative length means up to the first NUL: after GetBuffer(10) and writing "hello", the
    // length becomes 5. The search is bounded by the size, so a completely filled buffer keeps all
    // its bytes. A given length can only shorten the string.
    if (nNewLength < 0)
        m_str.resize(::strnlen(m_str.c_str(), m_str.size()));
    else
        m_str.resize(std::min(static_cast<std::size_t>(nNewLength), m_str.size()));
}

void CString::ReleaseBufferSetLength(int nNewLength)
{
    // A negative length has to mean empty here, not the search for a NUL that ReleaseBuffer would
    // make of it.
    ReleaseBuffer(std::max(nNewLength, 0));
}

void AfxFormatStrings(CString& rString, const char* lpszFormat, const char* const* rglpsz,
                      int nString)
{
    // Built apart from rString, because the format or an insert may point into it.
    CString result;
    for (const char* p = lpszFormat ? lpszFormat : ""; *p != '\0'; ++p) {
        // One digit is read, so "%12" is insert 1 followed by "2". Placeholders beyond nString are
        // copied as they stand: "%1 of %2" with the single insert "3" gives "3 of %2". Inserted
        // text is not scanned for placeholders.
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && p[1] - '1' < nString) {
            const char* insert = rglpsz[p[1] - '1'];
            result += insert ? insert : "";
            ++p;
        } else {
            result += *p;
        }
    }
    rString = result;
}

void AfxFormatString1(CString& rString, UINT nIDS, const char* lpsz1)
{
    // The null second insert makes AfxFormatString2 pass a count of 1, so a "%2" in the text stays
    // visible.
    AfxFormatString2(rString, nIDS, lpsz1, nullptr);
}

void AfxFormatString2(CString& rString, UINT nIDS, const char* lpsz1, const char* lpsz2)
{
    CString format;
    // If the resource is not found, the format is empty and rString ends up empty.
    format.LoadString(nIDS);
    const char* inserts[2] = {lpsz1, lpsz2};
    AfxFormatStrings(rString, format, inserts, lpsz2 == nullptr ? 1 : 2);
}
