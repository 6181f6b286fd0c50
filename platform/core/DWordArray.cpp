/*
 * Supplies CDWordArray's runtime class and serialization support, with schema number 0.
 */
#include "platform/core/DWordArray.h"

IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
