#include "grid/features/GXGridFeatures.h"

#include "grid/engine/GXControlFactory.h"
#include "grid/features/GXGridUpdateHintImp.h"
#include "grid/features/GXLongOperationImp.h"

void GXRegisterGridFeatures()
{
    GXRegisterGridFeatureMaker("UpdateHint", &GXInstallUpdateHintImp);
    GXRegisterAppFeatureMaker("LongOperation", &GXInstallLongOperationImp);
}
