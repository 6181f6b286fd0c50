#pragma once

#include "platform/core/Types.h"

class CGXStyle;

// The interface of the style-comparison feature (application data slot
// m_pStyleCompareSubsetImp); without it CGXStyle::IsSubsetOf answers FALSE.
class CGXAbstractStyleCompareSubsetImp
{
public:
    virtual ~CGXAbstractStyleCompareSubsetImp() = default;

    // TRUE when every attribute the pattern includes is included in the style with an equal
    // value.
    virtual BOOL IsSubsetOf(const CGXStyle& style, const CGXStyle& pattern) = 0;
};
