#include "grid/features/GXGridFeatures.h"

void GXRegisterGridFeatures()
{
}
