#pragma once

#include "grid/engine/GXAbstractGridParamCopyOperatorImp.h"

// The parameter-copy feature, installed into the application data by
// GXInstallGridParamCopyOperatorImp: deep copies of parameter objects (settings, and new
// styles map, data, properties and print device of their own), of styles maps (all base styles
// with cloned styles, names, resource ids, the next id, control names, user-attribute
// registrations and the profile section) and of grid properties.
class CGXGridParamCopyOperatorImp : public CGXAbstractGridParamCopyOperatorImp
{
public:
    void CopyParam(CGXGridParam& target, const CGXGridParam& source) override;
    void CopyStylesMap(CGXStylesMap& target, const CGXStylesMap& source) override;
    void CopyProperties(CGXProperties& target, const CGXProperties& source) override;
};

// Makes the feature when the application data has none yet.
void GXInstallGridParamCopyOperatorImp();
