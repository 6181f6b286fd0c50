/*
 * Keeps one int as a user attribute that is stored and copied but has no text form.
 */
#include "grid/engine/GXEllipseUserAttribute.h"

#include "platform/core/Archive.h"

IMPLEMENT_SERIAL(CGXEllipseUserAttribute, CGXAbstractUserAttribute, 0)

CGXEllipseUserAttribute::~CGXEllipseUserAttribute() = default;

void CGXEllipseUserAttribute::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Only the low 16 bits are stored, so -1 reads back as 65535.
        ar << static_cast<WORD>(m_nValue);
        return;
    }
    WORD value = 0;
    ar >> value;
    m_nValue = value;
}

CGXAbstractUserAttribute& CGXEllipseUserAttribute::SetValue(LPCTSTR pszValue)
{
    UNUSED_ALWAYS(pszValue);
    return *this;
}

const CString& CGXEllipseUserAttribute::GetValue() const
{
    CString& text = SharedValueText();
    text = "";
    return text;
}

CGXAbstractUserAttribute* CGXEllipseUserAttribute::Clone() const
{
    auto* copy = new CGXEllipseUserAttribute(m_nValue);
    // The constructor takes only the int, so m_nId must be copied by hand.
    copy->m_nId = m_nId;
    return copy;
}

BOOL CGXEllipseUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const
{
    // Null for an attribute of an unrelated class, which then counts as unequal.
    const auto* o =
        DYNAMIC_DOWNCAST(CGXEllipseUserAttribute, const_cast<CGXAbstractUserAttribute*>(&other));
    return o != nullptr && o->m_nValue == m_nValue ? TRUE : FALSE;
}
