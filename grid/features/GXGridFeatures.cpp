#include "grid/features/GXGridFeatures.h"

#include "grid/engine/GXControlFactory.h"
#include "grid/features/GXCommandFactory.h"
#include "grid/features/GXGridUpdateHintImp.h"
#include "grid/features/GXLongOperationImp.h"
#include "grid/features/GXCalcSizeImp.h"
#include "grid/features/GXGridResizeToFitImp.h"

void GXRegisterGridFeatures()
{
    GXRegisterGridFeatureMaker("UndoRedo", &InstallCommandFactory);
    GXRegisterGridFeatureMaker("UpdateHint", &GXInstallUpdateHintImp);
    GXRegisterAppFeatureMaker("LongOperation", &GXInstallLongOperationImp);
    GXRegisterGridFeatureMaker("CalcSize", &GXInstallCalcSizeImp);
    GXRegisterGridFeatureMaker("ResizeToFit", &GXInstallResizeToFitImp);
}
