/*
 * Holds one attribute value as a kind and an eight-byte field, with a separate string for text
 * that does not fit, and converts it to text, integers or a double on request. The constructors,
 * SetValue and the loading half of Serialize choose the kind through Reset, which clears the old
 * contents before new ones are put in. The getters and comparisons then switch on that kind.
 * SetValue keeps a text as a double only if the double prints back as the same text, so GetValue
 * returns what was set.
 */
#include "grid/engine/GXUserAttribute.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDrawingAndFormatting.h"

#include "platform/core/Archive.h"
#include "platform/core/Endian.h"
#include "platform/core/LocaleInfo.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

IMPLEMENT_SERIAL(CGXUserAttribute, CGXAbstractUserAttribute, 0)

namespace {

constexpr int kShortTextBytes = 8;

// The double truncated toward zero into 64 bits; 0 for a value that is not a number, the
// nearest limit past the range (the bare conversion would be undefined there).
std::int64_t Truncate(double d)
{
    if (std::isnan(d))
        return 0;
    // The bound lies a little below 2^63, about 9.223e18, so whatever reaches the cast fits into
    // 64 bits.
    if (d >= 9.2e18)
        return INT64_MAX;
    if (d <= -9.2e18)
        return INT64_MIN;
    return static_cast<std::int64_t>(d);
}

}    // namespace

CGXUserAttribute::CGXUserAttribute(DWORD dwValue)
{
    // Reset comes first because it zeroes the whole field; the upper four bytes then stay 0, and
    // Serialize writes them along with the value.
    Reset(vtDWord);
    PutDWord(0, dwValue);
}

CGXUserAttribute::CGXUserAttribute(LONG lValue)
{
    Reset(vtLong);
    PutDWord(0, static_cast<DWORD>(lValue));
}

CGXUserAttribute::CGXUserAttribute(double dValue)
{
    Reset(vtDouble);
    PutDouble(dValue);
}

CGXUserAttribute::CGXUserAttribute(DWORD dw1, DWORD dw2)
{
    Reset(vtByte8);
    // The first word comes first in the text form too: the pair 1 and 2 reads as
    // "0000000100000002".
    PutDWord(0, dw1);
    PutDWord(4, dw2);
}

CGXUserAttribute::CGXUserAttribute(LPCTSTR pszValue)
{
    CGXUserAttribute::SetValue(pszValue);
}

CGXUserAttribute::CGXUserAttribute(const CString& strValue)
{
    CGXUserAttribute::SetValue(strValue.GetString());
}

CGXUserAttribute::CGXUserAttribute(const CGXUserAttribute& src) : CGXAbstractUserAttribute()
{
    *this = src;
}

CGXUserAttribute& CGXUserAttribute::operator=(const CGXUserAttribute& src)
{
    if (&src != this) {
        // The id is copied with the value, so a clone answers to the same attribute as its source.
        m_nId = src.m_nId;
        m_vtType = src.m_vtType;
        std::memcpy(m_value, src.m_value, sizeof m_value);
        m_strHeap = src.m_strHeap;
    }
    return *this;
}

CGXUserAttribute::~CGXUserAttribute() = default;

// Clears the field and the long text but leaves m_nId alone, so setting a new value keeps the
// attribute's identity.
void CGXUserAttribute::Reset(int kind)
{
    m_vtType = kind;
    std::memset(m_value, 0, sizeof m_value);
    m_strHeap = "";
}

// The byte order is fixed as little-endian whatever the machine, so the raw field can go into an
// archive as it is.
void CGXUserAttribute::PutDWord(int offset, DWORD v)
{
    WriteU32LE(m_value + offset, v);
}

DWORD CGXUserAttribute::GetDWord(int offset) const
{
    return ReadU32LE(m_value + offset);
}

void CGXUserAttribute::PutDouble(double d)
{
    // The low half goes to offset 0 and the high half to offset 4: 1.0 has the bits
    // 0x3FF0000000000000 and stores 0, then 0x3FF00000.
    const auto bits = std::bit_cast<std::uint64_t>(d);
    PutDWord(0, static_cast<DWORD>(bits));
    PutDWord(4, static_cast<DWORD>(bits >> 32));
}

double CGXUserAttribute::GetDouble() const
{
    return std::bit_cast<double>(std::uint64_t{GetDWord(0)} | std::uint64_t{GetDWord(4)} << 32);
}

// Meaningful for the two text kinds only; for the others the field holds binary data, so callers
// test the kind first.
CString CGXUserAttribute::GetText() const
{
    if (m_vtType == vtString)
        return m_strHeap;
    // Exactly 8 bytes of text fill the field without a terminator.
    const char* text = reinterpret_cast<const char*>(m_value);
    return CString(text, static_cast<int>(strnlen(text, kShortTextBytes)));
}

BOOL CGXUserAttribute::HoldsText(std::string_view text) const
{
    // The length must belong to the kind SetValue would choose for it; a match therefore means
    // that setting the text again would change nothing.
    const bool heap = text.size() > kShortTextBytes;
    if (m_vtType == vtString)
        return heap && m_strHeap.str() == text;
    if (m_vtType != vtShortString || heap)
        return FALSE;
    // Every byte as SetValue leaves it: the text, then zeros.
    BYTE expected[kShortTextBytes] = {};
    std::memcpy(expected, text.data(), text.size());
    return std::memcmp(m_value, expected, sizeof expected) == 0;
}

CGXAbstractUserAttribute& CGXUserAttribute::SetValue(LPCTSTR pszValue)
{
    const std::string_view text = pszValue != nullptr ? pszValue : "";
    if (text.empty()) {
        Reset(vtEmpty);
        return *this;
    }
    // A number only when it prints back as the very same text, so "012" or "1e3" stay text.
    // Without the number-formatting feature nothing is parsed and only "0" is a number.
    // A character the printed form never has settles it without parsing (masks, prompts).
    BOOL parsed = text.find_first_not_of("0123456789+-.einfa") == std::string_view::npos;
    // Such a text set again, as composed styles do cell after cell, is kept as it is.
    if (!parsed && HoldsText(text))
        return *this;
    // Without the feature d stays 0 and parsed stays true for a text of number characters, so the
    // comparison below passes for "0" alone.
    double d = 0;
    if (parsed && GXGetAppData()->m_pNumberFormattingImp != nullptr)
        parsed = GetDrawingAndFormatting()->ParseNumber(pszValue, d);
    if (parsed) {
        // "12" prints back as "12" and becomes a double; "1.50" would print as "1.5", so it is
        // stored as text and keeps its zero.
        if (text == FormatDoubleC('g', 13, d).str()) {
            Reset(vtDouble);
            PutDouble(d);
            return *this;
        }
    }
    // Eight bytes still fit the field: "ABCDEFGH" is a short string, "ABCDEFGHI" goes to the heap
    // string.
    if (text.size() > kShortTextBytes) {
        Reset(vtString);
        m_strHeap = CString(text);
    } else {
        Reset(vtShortString);
        std::memcpy(m_value, text.data(), text.size());
    }
    return *this;
}

const CString& CGXUserAttribute::GetValue() const
{
    // The result refers to shared text that a later call may overwrite, so a caller that needs it
    // longer must copy it.
    CString& out = SharedValueText();
    switch (m_vtType) {
    case vtEmpty: out = ""; break;
    case vtDWord: out.Format("%u", GetDWord(0)); break;
    case vtLong: out.Format("%d", static_cast<LONG>(GetDWord(0))); break;
    case vtShortString:
        // Straight into the shared text: every formatted cell reads its mask and prompt.
        out.SetString(reinterpret_cast<const char*>(m_value),
                      static_cast<int>(strnlen(reinterpret_cast<const char*>(m_value),
                                               kShortTextBytes)));
        break;
    case vtString: out = m_strHeap; break;
    case vtDouble: out = FormatDoubleC('g', 13, GetDouble()); break;
    case vtByte8: out.Format("%08x%08x", GetDWord(0), GetDWord(4)); break;
    // Serialize accepts any kind byte, so a kind not listed above can occur.
    default: out = "Value?"; break;
    }
    return out;
}

LONG CGXUserAttribute::GetLongValue() const
{
    switch (m_vtType) {
    // The bits are taken as they are: a DWORD of 0xFFFFFFFF gives -1.
    case vtDWord: case vtLong: return static_cast<LONG>(GetDWord(0));
    case vtShortString: case vtString: return GXAtoLong(GetText());
    case vtDouble:
        // Truncated, then held to the 32-bit limits: -2.7 gives -2 and 3e9 gives 2147483647.
        return static_cast<LONG>(std::clamp<std::int64_t>(Truncate(GetDouble()), INT32_MIN,
                                                          INT32_MAX));
    default: return 0;
    }
}

DWORD CGXUserAttribute::GetDWordValue() const
{
    switch (m_vtType) {
    case vtDWord: case vtLong: return GetDWord(0);
    case vtShortString: case vtString: return static_cast<DWORD>(GXAtoLong(GetText()));
    case vtDouble: {
        // Saturates at the top; a negative value gives the bits of GetLongValue's.
        const double d = GetDouble();
        if (std::isnan(d))
            return 0;
        if (d >= 4294967296.0)
            return 0xFFFFFFFFu;
        // Values up to the unsigned limit convert directly, so 3e9 stays 3000000000 here although
        // GetLongValue stops at 2147483647.
        if (d >= 0)
            return static_cast<DWORD>(d);
        // Goes through the signed conversion because casting a negative double to an unsigned type
        // is undefined; -1.0 gives 0xFFFFFFFF.
        return static_cast<DWORD>(GetLongValue());
    }
    default: return 0;
    }
}

double CGXUserAttribute::GetDoubleValue() const
{
    switch (m_vtType) {
    // The two integer kinds share the same bytes and differ only here in sign: 0xFFFFFFFF is
    // 4294967295 as a DWORD and -1 as a LONG.
    case vtDWord: return static_cast<double>(GetDWord(0));
    case vtLong: return static_cast<double>(static_cast<LONG>(GetDWord(0)));
    case vtShortString: case vtString: return AtofC(GetText());
    case vtDouble: return GetDouble();
    default: return 0;
    }
}

CGXAbstractUserAttribute* CGXUserAttribute::Clone() const
{
    // The caller owns the copy.
    return new CGXUserAttribute(*this);
}

BOOL CGXUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const
{
    const auto* o = DYNAMIC_DOWNCAST(CGXUserAttribute, const_cast<CGXAbstractUserAttribute*>(&other));
    // Kinds are compared before values, so a LONG of 5 and a double of 5 are not equal although
    // both read "5".
    if (o == nullptr || m_nId != o->m_nId || m_vtType != o->m_vtType)
        return FALSE;
    switch (m_vtType) {
    case vtEmpty: return TRUE;
    case vtDWord: case vtLong: return GetDWord(0) == o->GetDWord(0);
    case vtShortString: case vtString: return GetText() == o->GetText();
    // Compared as numbers, not bits: 0.0 equals -0.0, and a NaN equals nothing, itself included.
    case vtDouble: return GetDouble() == o->GetDouble();
    case vtByte8: return std::memcmp(m_value, o->m_value, sizeof m_value) == 0;
    default: return FALSE;
    }
}

BOOL CGXUserAttribute::IsValueText(const CString& text) const
{
    switch (m_vtType) {
    case vtEmpty: return text.IsEmpty() ? TRUE : FALSE;
    case vtString: return m_strHeap == text ? TRUE : FALSE;
    case vtShortString: {
        // The held text ends at its first zero byte or after eight: compared byte by byte.
        const int length = text.GetLength();
        if (length > kShortTextBytes)
            return FALSE;
        const char* compared = text.GetString();
        for (int i = 0; i < length; ++i) {
            // A zero byte here means the held text ends before the compared one.
            if (m_value[i] == 0 || m_value[i] != static_cast<BYTE>(compared[i]))
                return FALSE;
        }
        // The held text must end here too: "AB" against a held "ABC" finds 'C' at index 2 and
        // fails. At length eight the first test decides, so the byte past the field is not read.
        return length == kShortTextBytes || m_value[length] == 0 ? TRUE : FALSE;
    }
    default: return CGXAbstractUserAttribute::IsValueText(text);
    }
}

BOOL CGXUserAttribute::IsEmpty() const
{
    // Judged by the printed form, so a short string of length zero is empty as well; the call
    // rewrites the shared text.
    return GetValue().IsEmpty() ? TRUE : FALSE;
}

void CGXUserAttribute::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The record is one kind byte, then a string for the text kinds or the eight raw bytes for
        // the rest. The id is not part of it.
        ar << static_cast<BYTE>(m_vtType);
        if (m_vtType == vtShortString || m_vtType == vtString)
            ar << GetText();
        else
            ar.Write(m_value, sizeof m_value);
        return;
    }
    BYTE kind = 0;
    ar >> kind;
    if (kind == vtShortString || kind == vtString) {
        CString text;
        ar >> text;
        // The length decides the kind again, not the byte that was read, so the copy into the
        // field never exceeds eight bytes.
        if (text.GetLength() > kShortTextBytes) {
            Reset(vtString);
            m_strHeap = text;
        } else {
            Reset(vtShortString);
            std::memcpy(m_value, text.GetString(), static_cast<size_t>(text.GetLength()));
        }
        return;
    }
    // Has to precede the read, since it zeroes the field the bytes go into.
    Reset(kind);
    if (ar.Read(m_value, sizeof m_value) != sizeof m_value)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}
