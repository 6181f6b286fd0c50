/*
 * Registers the array's class record with schema 0 and its factory.
 */
#include "platform/core/ObArray.h"

IMPLEMENT_SERIAL(CObArray, CObject, 0)
