#pragma once

#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXCaptiveManager.h"

#include "platform/core/OleVariant.h"

// A user attribute holding a VARIANT (the object data of OLE and picture cells). The variant
// lives in a holder borrowed from a process-wide pool while the attribute lives. Its text form
// is empty; its archive form is the variant's own (an attribute without a variant archives as
// an empty one).
class CGXOleVarUserAttribute : public CGXAbstractUserAttribute
{
    DECLARE_SERIAL(CGXOleVarUserAttribute)
public:
    CGXOleVarUserAttribute() = default;
    explicit CGXOleVarUserAttribute(const VARIANT& var);
    ~CGXOleVarUserAttribute() override;

    void Serialize(CArchive& ar) override;
    CGXAbstractUserAttribute& SetValue(LPCTSTR pszValue) override;
    using CGXAbstractUserAttribute::SetValue;
    CGXAbstractUserAttribute* Clone() const override;
    // TRUE when no variant is held or it is VT_EMPTY.
    BOOL IsEmpty() const override;

    // TRUE when the other is a variant attribute with the same id holding the very same
    // variant object (not merely an equal value).
    virtual BOOL IsSameVariant(const CGXAbstractUserAttribute& other) const;

    // Copies var into the held variant, borrowing a holder first when none is held.
    void SetVariant(const VARIANT& var);
    VARIANT* GetVariant() const { return m_pVariant; }

    // The process-wide pool of variant holders.
    static CGXCaptiveManager<COleVariant>& VariantPool();

private:
    COleVariant* m_pVariant = nullptr;
    [[maybe_unused]] WORD m_wReserved = 0;    // kept 0
};
