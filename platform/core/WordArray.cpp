/*
 * Supplies CWordArray's runtime-type and serialization definitions, with schema number 0.
 */
#include "platform/core/WordArray.h"

IMPLEMENT_SERIAL(CWordArray, CObject, 0)
