/*
 * Empties containers that own their objects by deleting the values first and then dropping the
 * leftover pointers.
 */
#include "grid/engine/GXCollHelpers.h"

#include "platform/core/MapPtrToPtr.h"
#include "platform/core/ObArray.h"
#include "platform/core/ObList.h"

void GXDeleteAllObjects(CMapPtrToPtr& map)
{
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        void* key = nullptr;
        void* value = nullptr;
        // Moves pos on before the value is deleted; keys are left alone, since just the values are
        // owned.
        map.GetNextAssoc(pos, key, value);
        delete static_cast<CObject*>(value);
    }
    map.RemoveAll();
}

void GXDeleteAllObjects(CObList& list)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        delete list.GetNext(pos);
    list.RemoveAll();
}

void GXDeleteAllObjects(CObArray& array)
{
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        delete array.GetAt(i);
    array.SetSize(0);
}
