/*
 * Defines the run-time class data naming CObject as CPtrArray's base.
 */
#include "platform/core/PtrArray.h"

IMPLEMENT_DYNAMIC(CPtrArray, CObject)
