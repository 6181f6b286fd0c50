#pragma once

#include "grid/engine/GXAbstractSerializeV5CompatibleImp.h"

// Reads the user attributes of style archives of schema 4 and below (an id-to-text map) into
// the style's attribute map; installed into the application data by
// GXInstallSerializeV5CompatibleImp.
class CGXSerializeV5CompatibleImp : public CGXAbstractSerializeV5CompatibleImp
{
public:
    void ReadUserAttributes(CGXStyle& style, CArchive& ar) override;
};

// Makes the feature when the application data has none yet.
void GXInstallSerializeV5CompatibleImp();
