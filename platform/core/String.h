#pragma once

#include "platform/core/Types.h"

#include <cstdarg>
#include <string>
#include <string_view>

// The framework's narrow string: a value type over UTF-8 bytes. Lengths and indexes are in
// bytes, as the design's byte limits expect. Text crosses into external byte formats only
// through the file-text codec (TextCodec.h).
class CString
{
public:
    CString() = default;
    CString(const char* text) : m_str(text ? text : "") {}
    CString(const char* text, int length) : m_str(text ? std::string(text, static_cast<std::size_t>(length)) : std::string()) {}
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

    CString& operator=(const char* text) { m_str = text ? text : ""; return *this; }
    CString& operator+=(const CString& other) { m_str += other.m_str; return *this; }
    CString& operator+=(const char* text) { if (text) m_str += text; return *this; }
    CString& operator+=(char ch) { m_str += ch; return *this; }

    void Format(const char* format, ...);
    void FormatV(const char* format, va_list args);

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_str <=> b.m_str; }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
    friend CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }

private:
    std::string m_str;
};
