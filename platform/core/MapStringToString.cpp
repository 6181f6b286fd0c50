/*
 * Registers the map under its name with schema 0, so archives can create it.
 */
#include "platform/core/MapStringToString.h"

IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
