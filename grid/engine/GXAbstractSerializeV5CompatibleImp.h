#pragma once

class CArchive;
class CGXStyle;

// The interface of the feature that reads the user attributes of style archives of schema 4
// and below (application data slot m_pSerializeV5CompatibleImp); without it such archives are
// refused.
class CGXAbstractSerializeV5CompatibleImp
{
public:
    virtual ~CGXAbstractSerializeV5CompatibleImp() = default;

    virtual void ReadUserAttributes(CGXStyle& style, CArchive& ar) = 0;
};
