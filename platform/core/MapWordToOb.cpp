/*
 * Defines the map's class record, factory and archive reading operator, at schema 0.
 */
#include "platform/core/MapWordToOb.h"

IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)
