#include "grid/features/GXGridFeatures.h"

#include "grid/engine/GXControlFactory.h"
#include "grid/features/GXCommandFactory.h"

void GXRegisterGridFeatures()
{
    GXRegisterGridFeatureMaker("UndoRedo", &InstallCommandFactory);
}
