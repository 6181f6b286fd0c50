#pragma once

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridDocSerializeImp.h"
#include "grid/engine/GXGridProfileImp.h"
#include "grid/engine/GXNumberFormattingImp.h"
#include "grid/engine/GXOleDateTimeImp.h"
#include "grid/engine/GXSerializeV5CompatibleImp.h"
#include "grid/engine/GXStyleSerializeImp.h"
#include "platform/win32/LocaleInformation.h"

// The grid library as the program starts it, with the features whose readers are fuzzed;
// once per process.
inline void FuzzGridSetUp()
{
    static const bool ready = [] {
        InstallLocaleInformation();
        InitGridLibrary();
        GXInstallStyleSerializeImp();
        GXInstallSerializeV5CompatibleImp();
        GXInstallGridProfileImp();
        GXInstallNumberFormattingImp();
        GXInstallGridDocSerializeImp();
        GXInstallOleDateTimeImp();
        return true;
    }();
    (void)ready;
}
