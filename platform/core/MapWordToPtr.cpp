/*
 * Registers the map's class record for type questions only, not for creation by name.
 */
#include "platform/core/MapWordToPtr.h"

IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
