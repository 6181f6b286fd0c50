#pragma once

#include "grid/engine/GXAbstractStyleCompareSubsetImp.h"

// The subset comparison of styles (CGXStyle::IsSubsetOf), installed into the application data
// by GXInstallStyleCompareSubsetImp.
class CGXStyleCompareSubsetImp : public CGXAbstractStyleCompareSubsetImp
{
public:
    BOOL IsSubsetOf(const CGXStyle& style, const CGXStyle& pattern) override;
};

// Makes the feature when the application data has none yet.
void GXInstallStyleCompareSubsetImp();
