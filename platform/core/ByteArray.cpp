/*
 * Defines the byte array's run-time class for archiving, with schema 0.
 */
#include "platform/core/ByteArray.h"

IMPLEMENT_SERIAL(CByteArray, CObject, 0)
