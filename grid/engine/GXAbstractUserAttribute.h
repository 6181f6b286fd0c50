#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"

// A value that a cell style carries under a 16-bit id for cell controls and features to read
// (minimum, maximum, messages, pictures). The base gives the value only through its virtual
// operations: empty text, and numbers read from the text. Styles keep them in a
// CGXUserAttributeMap, which owns them.
class CGXAbstractUserAttribute : public CObject
{
    DECLARE_SERIAL(CGXAbstractUserAttribute)
public:
    CGXAbstractUserAttribute() = default;
    ~CGXAbstractUserAttribute() override;

    // The value text; loading hands the text to SetValue.
    void Serialize(CArchive& ar) override;
    virtual CGXAbstractUserAttribute& SetValue(LPCTSTR pszValue);
    virtual CGXAbstractUserAttribute& SetValue(const CString& strValue);
    // A reference to one process-wide text that the next GetValue of any attribute overwrites:
    // callers copy it to keep it.
    virtual const CString& GetValue() const;
    virtual LONG GetLongValue() const;
    virtual DWORD GetDWordValue() const;
    virtual double GetDoubleValue() const;
    // A new copy with the id; NULL for the base.
    virtual CGXAbstractUserAttribute* Clone() const;
    virtual BOOL IsEqual(const CGXAbstractUserAttribute& other) const;
    virtual BOOL IsEmpty() const;
    // Whether GetValue gives this text; a kind that holds its text answers without the copy.
    virtual BOOL IsValueText(const CString& text) const;

    LPCTSTR GetValueText() const { return GetValue(); }

    WORD m_nId = 0;

protected:
    // The process-wide text GetValue returns.
    static CString& SharedValueText();
};

// A LONG read from text as the Windows C runtime reads it: leading blanks, a sign and digits;
// values past the range stop at LONG's limits (ReadLongText).
LONG GXAtoLong(LPCTSTR psz);
