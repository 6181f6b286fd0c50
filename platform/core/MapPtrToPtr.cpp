/*
 * Defines and registers the map's runtime class record, without schema or factory.
 */
#include "platform/core/MapPtrToPtr.h"

IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
