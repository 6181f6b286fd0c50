#include "grid/features/GXGridFeatures.h"

#include "grid/engine/GXControlFactory.h"
#include "grid/features/GXCalcSizeImp.h"
#include "grid/features/GXGridResizeToFitImp.h"

void GXRegisterGridFeatures()
{
    GXRegisterGridFeatureMaker("CalcSize", GXInstallCalcSizeImp);
    GXRegisterGridFeatureMaker("ResizeToFit", GXInstallResizeToFitImp);
}
