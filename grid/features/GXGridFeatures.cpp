#include "grid/features/GXGridFeatures.h"

#include "grid/engine/GXControlFactory.h"
#include "grid/features/GXCommandFactory.h"
#include "grid/features/GXGridUpdateHintImp.h"
#include "grid/features/GXLongOperationImp.h"
#include "grid/features/GXCalcSizeImp.h"
#include "grid/features/GXGridResizeToFitImp.h"
#include "grid/features/GXGridOptimizedUpdateImp.h"
#include "grid/features/GXGridUserResizeCellsImp.h"

void GXRegisterGridFeatures()
{
    GXRegisterGridFeatureMaker("UndoRedo", &InstallCommandFactory);
    GXRegisterGridFeatureMaker("UpdateHint", &GXInstallUpdateHintImp);
    GXRegisterAppFeatureMaker("LongOperation", &GXInstallLongOperationImp);
    GXRegisterGridFeatureMaker("CalcSize", &GXInstallCalcSizeImp);
    GXRegisterGridFeatureMaker("ResizeToFit", &GXInstallResizeToFitImp);
    GXRegisterGridFeatureMaker("UserResizeCells", &GXInstallUserResizeCellsImp);
    GXRegisterGridFeatureMaker("OptimizedUpdate", &GXInstallOptimizedUpdateImp);
}
