/*
 * Registers the map's class record, marked not serialisable and without a factory.
 */
#include "platform/core/MapPtrToWord.h"

IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
