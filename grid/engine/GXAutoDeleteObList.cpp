/*
 * Owning list: its destructor deletes the objects, then clears the list.
 */
#include "grid/engine/GXAutoDeleteObList.h"

IMPLEMENT_DYNAMIC(CGXAutoDeleteObList, CObList)

CGXAutoDeleteObList::~CGXAutoDeleteObList()
{
    for (POSITION pos = GetHeadPosition(); pos != nullptr;)
        delete GetNext(pos);
    RemoveAll();
}
