/*
 * Defines the run-time class data naming CObject as CPtrList's base.
 */
#include "platform/core/PtrList.h"

IMPLEMENT_DYNAMIC(CPtrList, CObject)
