#include "grid/engine/GXOleVarUserAttribute.h"

#include "platform/core/Archive.h"

IMPLEMENT_SERIAL(CGXOleVarUserAttribute, CGXAbstractUserAttribute, 0)

CGXCaptiveManager<COleVariant>& CGXOleVarUserAttribute::VariantPool()
{
    static CGXCaptiveManager<COleVariant> pool;
    return pool;
}

CGXOleVarUserAttribute::CGXOleVarUserAttribute(const VARIANT& var)
{
    SetVariant(var);
}

CGXOleVarUserAttribute::~CGXOleVarUserAttribute()
{
    // The holder goes back as it is; its next user clears it before copying in.
    VariantPool().Return(m_pVariant);
}

void CGXOleVarUserAttribute::SetVariant(const VARIANT& var)
{
    if (m_pVariant == nullptr)
        m_pVariant = VariantPool().Borrow();
    m_pVariant->Clear();
    *m_pVariant = var;
}

void CGXOleVarUserAttribute::Serialize(CArchive& ar)
{
    // The held value itself goes to the archive, never the holder's address: an address
    // could not be read back by another process.
    if (ar.IsStoring()) {
        ar << (m_pVariant != nullptr ? *m_pVariant : COleVariant());
        return;
    }
    COleVariant value;
    ar >> value;
    if (value.vt == VT_EMPTY && m_pVariant == nullptr)
        return;
    SetVariant(value);
}

CGXAbstractUserAttribute& CGXOleVarUserAttribute::SetValue(LPCTSTR pszValue)
{
    UNUSED_ALWAYS(pszValue);
    return *this;
}

CGXAbstractUserAttribute* CGXOleVarUserAttribute::Clone() const
{
    auto* copy = new CGXOleVarUserAttribute;
    copy->m_nId = m_nId;
    if (m_pVariant != nullptr)
        copy->SetVariant(*m_pVariant);
    return copy;
}

BOOL CGXOleVarUserAttribute::IsEmpty() const
{
    return m_pVariant == nullptr || m_pVariant->vt == VT_EMPTY ? TRUE : FALSE;
}

BOOL CGXOleVarUserAttribute::IsSameVariant(const CGXAbstractUserAttribute& other) const
{
    const auto* o =
        DYNAMIC_DOWNCAST(CGXOleVarUserAttribute, const_cast<CGXAbstractUserAttribute*>(&other));
    return o != nullptr && m_pVariant != nullptr && o->m_nId == m_nId &&
                   o->m_pVariant == m_pVariant
               ? TRUE
               : FALSE;
}
