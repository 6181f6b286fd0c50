/*
 * Defines the map's class record with schema 0, factory and reading operator.
 */
#include "platform/core/MapStringToOb.h"

IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
