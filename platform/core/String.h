#pragma once

#include "platform/core/Types.h"

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

// The framework's narrow string: a value type over UTF-8 bytes. Lengths and indexes are in
// bytes, as the design's byte limits expect. Text crosses into external byte formats only
// through the file-text codec (TextCodec.h). Operations that look at characters (trimming a
// set, FindOneOf, spans, tokens, MakeReverse) step over whole UTF-8 sequences, as the
// framework steps over a lead byte and its trail byte; case operations touch ASCII only.
class CString
{
public:
    CString() = default;
    CString(const char* text) : m_str(text ? text : "") {}
    CString(const unsigned char* text) : CString(reinterpret_cast<const char*>(text)) {}
    CString(const char* text, int length)
        : m_str(text && length > 0 ? std::string(text, static_cast<std::size_t>(length))
                                   : std::string())
    {
    }
    CString(char ch, int repeat = 1) : m_str(repeat > 0 ? static_cast<std::size_t>(repeat) : 0u, ch) {}
    CString(std::string_view text) : m_str(text) {}
    explicit CString(std::string text) : m_str(std::move(text)) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    operator const char*() const { return m_str.c_str(); }
    const char* GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    char GetAt(int index) const;
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char ch);

    CString& operator=(const char* text) { m_str = text ? text : ""; return *this; }
    CString& operator=(char ch) { m_str.assign(1, ch); return *this; }
    CString& operator+=(const CString& other) { m_str += other.m_str; return *this; }
    CString& operator+=(const char* text) { if (text) m_str += text; return *this; }
    CString& operator+=(char ch) { m_str += ch; return *this; }
    void SetString(const char* text, int length);
    void Append(const char* text) { *this += text; }
    void Append(const char* text, int length);
    void AppendChar(char ch) { m_str += ch; }

    // printf semantics. A CString argument goes in as GetString() or (LPCTSTR); the format
    // attribute makes the compiler report one passed as an object.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Format(UINT nFormatID, ...);              // the format comes from the string table
    void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    // Empties the string and returns FALSE when the table has no text (or an empty text) for
    // the id.
    BOOL LoadString(UINT nID);

    // Out-of-range arguments are clamped as the framework does: a negative start or count
    // counts as 0, a count past the end stops at the end.
    CString Mid(int iFirst) const;
    CString Mid(int iFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* pszCharSet) const;
    CString SpanExcluding(const char* pszCharSet) const;
    // Returns the next token after skipping delimiters and moves iStart past it; at the end it
    // returns an empty string and sets iStart to -1.
    CString Tokenize(const char* pszTokens, int& iStart) const;

    // -1 when not found or when the start lies past the end.
    int Find(char ch, int iStart = 0) const;
    int Find(const char* pszSub, int iStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* pszCharSet) const;

    CString& Trim();
    CString& Trim(char chTarget);
    CString& Trim(const char* pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(const char* pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(const char* pszTargets);

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Negative, zero or positive as strcmp; CompareNoCase folds ASCII letters to lower case.
    int Compare(const char* psz) const;
    int CompareNoCase(const char* psz) const;
    int Collate(const char* psz) const;
    int CollateNoCase(const char* psz) const;

    // Each returns the number of replacements or removals; an empty old text replaces nothing.
    // Matches are taken left to right without overlap.
    int Replace(char chOld, char chNew);
    int Replace(const char* pszOld, const char* pszNew);
    int Remove(char chRemove);
    // Both return the new length; an index past the end inserts at the end.
    int Insert(int iIndex, char ch);
    int Insert(int iIndex, const char* psz);
    int Delete(int iIndex, int nCount = 1);
    void Truncate(int nNewLength);

    // A writable buffer of at least nMinBufferLength bytes plus the terminating NUL. Until
    // ReleaseBuffer, GetLength reports the buffer's size. ReleaseBuffer(-1) takes the length up
    // to the first NUL.
    char* GetBuffer();
    char* GetBuffer(int nMinBufferLength);
    char* GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength);

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }
    friend bool operator==(const CString& a, char b) { return a.m_str.size() == 1 && a.m_str[0] == b; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b)
    {
        return a.m_str.compare(b.m_str) <=> 0;
    }
    friend std::strong_ordering operator<=>(const CString& a, const char* b)
    {
        return a.Compare(b) <=> 0;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
    friend CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
    friend CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

private:
    std::string m_str;
};

// Loads the string-table text nIDS and replaces each "%1" in it with lpsz1 (and "%2" with
// lpsz2). Other '%' sequences stay as they are.
void AfxFormatString1(CString& rString, UINT nIDS, const char* lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, const char* lpsz1, const char* lpsz2);
// The same over an arbitrary text: "%1" to "%9" take rglpsz[0..nString-1]; a number beyond
// nString stays as it is.
void AfxFormatStrings(CString& rString, const char* lpszFormat, const char* const* rglpsz,
                      int nString);
