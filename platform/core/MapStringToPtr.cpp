/*
 * Registers the map's class record; having no factory, CreateObject returns nullptr.
 */
#include "platform/core/MapStringToPtr.h"

IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
