/*
 * Defines the run-time class and archiving hooks that DECLARE_SERIAL declares, schema 0.
 */
#include "platform/core/StringArray.h"

IMPLEMENT_SERIAL(CStringArray, CObject, 0)
