#pragma once

#include "platform/core/Array.h"

// The framework's array of object pointers. It owns nothing it points to; its owner deletes
// the objects. Archived as its count and each object through the archive's object form
// (null pointers included), so an object held twice is written once.
class CObArray : public CArray<CObject*, CObject*>
{
    DECLARE_SERIAL(CObArray)
};
