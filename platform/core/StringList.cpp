/*
 * Defines the list's run-time class and archiving hooks, with schema number 0.
 */
#include "platform/core/StringList.h"

IMPLEMENT_SERIAL(CStringList, CObject, 0)
