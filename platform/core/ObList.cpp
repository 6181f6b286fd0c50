/*
 * Registers the list's class record with schema 0 and its factory.
 */
#include "platform/core/ObList.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)
