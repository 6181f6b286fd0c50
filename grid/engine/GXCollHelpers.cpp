#include "grid/engine/GXCollHelpers.h"

#include "platform/core/MapPtrToPtr.h"
#include "platform/core/ObArray.h"
#include "platform/core/ObList.h"

#include <cstring>

void GXDeleteAllObjects(CMapPtrToPtr& map)
{
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        void* key = nullptr;
        void* value = nullptr;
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

INT_PTR GXNextSetSlot(void* const* slots, INT_PTR from, INT_PTR size)
{
    constexpr INT_PTR kBlock = 512;
    static void* const kEmpty[kBlock] = {};
    INT_PTR i = from;
    while (i + kBlock <= size && std::memcmp(slots + i, kEmpty, sizeof kEmpty) == 0)
        i += kBlock;
    for (; i < size; ++i)
        if (slots[i] != nullptr)
            return i;
    return size;
}
