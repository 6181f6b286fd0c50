/*
 * Gives the base behaviour of a style's user attribute, in which the value passes as text through
 * SetValue and GetValue. Number reading, archiving and comparison all go through GetValue, so a
 * derived kind that overrides it changes them too. The base keeps no value, and its text comes
 * from one shared string.
 */
#include "grid/engine/GXAbstractUserAttribute.h"

#include "platform/core/Archive.h"
#include "platform/core/IntegerText.h"
#include "platform/core/LocaleInfo.h"

IMPLEMENT_SERIAL(CGXAbstractUserAttribute, CObject, 0)

LONG GXAtoLong(LPCTSTR psz)
{
    return ReadLongText(psz);
}

CGXAbstractUserAttribute::~CGXAbstractUserAttribute() = default;

CString& CGXAbstractUserAttribute::SharedValueText()
{
    static CString text;
    return text;
}

void CGXAbstractUserAttribute::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << CString(GetValue());
        return;
    }
    CString text;
    ar >> text;
    SetValue(text);
}

CGXAbstractUserAttribute& CGXAbstractUserAttribute::SetValue(LPCTSTR pszValue)
{
    UNUSED_ALWAYS(pszValue);
    return *this;
}

CGXAbstractUserAttribute& CGXAbstractUserAttribute::SetValue(const CString& strValue)
{
    // Forwards to the virtual pointer form, so a kind that overrides just that form handles both.
    return SetValue(strValue.GetString());
}

const CString& CGXAbstractUserAttribute::GetValue() const
{
    CString& text = SharedValueText();
    text = "";
    return text;
}

LONG CGXAbstractUserAttribute::GetLongValue() const
{
    return GXAtoLong(GetValue());
}

DWORD CGXAbstractUserAttribute::GetDWordValue() const
{
    // The text is read as a signed number and then converted, so "-1" gives 0xFFFFFFFF, while
    // "4294967295" stops at 2147483647.
    return static_cast<DWORD>(GXAtoLong(GetValue()));
}

double CGXAbstractUserAttribute::GetDoubleValue() const
{
    return AtofC(GetValue());
}

CGXAbstractUserAttribute* CGXAbstractUserAttribute::Clone() const
{
    return nullptr;
}

BOOL CGXAbstractUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const
{
    if (m_nId != other.m_nId)
        return FALSE;
    const CString mine = GetValue();    // copied: the next GetValue overwrites the shared text
    return mine == other.GetValue() ? TRUE : FALSE;
}

BOOL CGXAbstractUserAttribute::IsValueText(const CString& text) const
{
    return GetValue() == text ? TRUE : FALSE;
}

BOOL CGXAbstractUserAttribute::IsEmpty() const
{
    return GetValue().IsEmpty() ? TRUE : FALSE;
}
