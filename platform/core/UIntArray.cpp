/*
 * Supplies the out-of-class runtime-type definitions that CUIntArray's DECLARE_DYNAMIC calls for.
 */
#include "platform/core/UIntArray.h"

IMPLEMENT_DYNAMIC(CUIntArray, CObject)
