#pragma once

#include "grid/engine/GXAbstractUserAttribute.h"

// A user attribute holding one int (the ellipsis setting of static cells). Its text form is
// empty and it always counts as empty, so style text forms and profiles leave it out.
class CGXEllipseUserAttribute : public CGXAbstractUserAttribute
{
    DECLARE_SERIAL(CGXEllipseUserAttribute)
public:
    CGXEllipseUserAttribute() = default;
    explicit CGXEllipseUserAttribute(int nValue) : m_nValue(nValue) {}
    ~CGXEllipseUserAttribute() override;

    // The int as a WORD.
    void Serialize(CArchive& ar) override;
    CGXAbstractUserAttribute& SetValue(LPCTSTR pszValue) override;
    using CGXAbstractUserAttribute::SetValue;
    const CString& GetValue() const override;
    LONG GetLongValue() const override { return m_nValue; }
    DWORD GetDWordValue() const override { return static_cast<DWORD>(m_nValue); }
    double GetDoubleValue() const override { return m_nValue; }
    CGXAbstractUserAttribute* Clone() const override;
    // Equal when the other is an ellipsis attribute with the same int.
    BOOL IsEqual(const CGXAbstractUserAttribute& other) const override;
    // Deliberate: always TRUE, whatever the int.
    BOOL IsEmpty() const override { return TRUE; }

    virtual void SetEllipseValue(int nValue) { m_nValue = nValue; }
    virtual int GetEllipseValue() const { return m_nValue; }

private:
    int m_nValue = 0;
};
