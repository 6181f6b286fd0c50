#pragma once

#include "grid/engine/GXAbstractGridParamCopyOperatorImp.h"

// The parameter-copy feature, installed into the application data by
// GXInstallGridParamCopyOperatorImp: deep copies of styles maps (all base styles with cloned
// styles, names, resource ids, the next id, control names, user-attribute registrations and
// the profile section).
// TODO(grid engine issue): the copies of the parameter object and the grid properties.
class CGXGridParamCopyOperatorImp : public CGXAbstractGridParamCopyOperatorImp
{
public:
    void CopyStylesMap(CGXStylesMap& target, const CGXStylesMap& source) override;
};

// Makes the feature when the application data has none yet.
void GXInstallGridParamCopyOperatorImp();
