/*
 * Deletes the elements first and only then clears the array, on request or at destruction.
 */
#include "grid/engine/GXPtrArrayPtrArray.h"

IMPLEMENT_DYNAMIC(CGXPtrArrayPtrArray, CPtrArray)

CGXPtrArrayPtrArray::~CGXPtrArrayPtrArray()
{
    DeleteAll();
}

void CGXPtrArrayPtrArray::DeleteAll()
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        delete static_cast<CObject*>(GetAt(i));
    RemoveAll();
}
