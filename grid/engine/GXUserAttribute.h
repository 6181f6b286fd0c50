#pragma once

#include "grid/engine/GXAbstractUserAttribute.h"

#include <string_view>

// The ordinary user attribute: empty, a number or a text, kept in an 8-byte value field
// (texts up to 8 bytes and all numbers need no second allocation; longer texts go to the heap).
// Text set through SetValue becomes a number when it prints back unchanged.
class CGXUserAttribute : public CGXAbstractUserAttribute
{
    DECLARE_SERIAL(CGXUserAttribute)
public:
    // The kinds of value (m_vtType).
    enum
    {
        vtEmpty = 0,
        vtDWord = 1,
        vtLong = 2,
        vtShortString = 3,    // at most 8 bytes inside the value field
        vtString = 4,         // longer text on the heap
        vtDouble = 5,
        vtByte8 = 6,          // two DWORDs
    };

    CGXUserAttribute() = default;
    explicit CGXUserAttribute(DWORD dwValue);
    explicit CGXUserAttribute(LONG lValue);
    explicit CGXUserAttribute(double dValue);
    CGXUserAttribute(DWORD dw1, DWORD dw2);
    explicit CGXUserAttribute(LPCTSTR pszValue);
    explicit CGXUserAttribute(const CString& strValue);
    CGXUserAttribute(const CGXUserAttribute& src);
    CGXUserAttribute& operator=(const CGXUserAttribute& src);
    ~CGXUserAttribute() override;

    // Kind, then the text (kinds 3 and 4) or the 8 value bytes.
    void Serialize(CArchive& ar) override;
    CGXAbstractUserAttribute& SetValue(LPCTSTR pszValue) override;
    using CGXAbstractUserAttribute::SetValue;
    const CString& GetValue() const override;
    LONG GetLongValue() const override;
    DWORD GetDWordValue() const override;
    double GetDoubleValue() const override;
    CGXAbstractUserAttribute* Clone() const override;
    BOOL IsEqual(const CGXAbstractUserAttribute& other) const override;
    BOOL IsEmpty() const override;
    BOOL IsValueText(const CString& text) const override;

    int GetKind() const { return m_vtType; }
    // The 8 value bytes as they are archived (zero where the kind holds nothing).
    const BYTE* GetValueBytes() const { return m_value; }

private:
    // Starts a new value of the kind: the value field is zeroed and heap text freed, so no
    // bytes of an earlier value reach an archive.
    void Reset(int kind);
    void PutDWord(int offset, DWORD v);
    DWORD GetDWord(int offset) const;
    void PutDouble(double d);
    double GetDouble() const;
    CString GetText() const;
    // Whether the value is this text, as SetValue stores a text.
    BOOL HoldsText(std::string_view text) const;

    int m_vtType = vtEmpty;
    BYTE m_value[8] = {};
    CString m_strHeap;    // kind 4
};
