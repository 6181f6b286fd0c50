#pragma once

#include "platform/core/Types.h"

class CMapPtrToPtr;
class CObArray;
class CObList;

// Clean-up of framework containers whose values the grid owns (the core's and the parameter
// object's maps, command lists, removed rows' objects). The values must be objects of the
// framework's class tree; each is deleted through its virtual destructor.

// Deletes every value object of the map and empties it.
void GXDeleteAllObjects(CMapPtrToPtr& map);
// Deletes every object of the list and empties it.
void GXDeleteAllObjects(CObList& list);
// Deletes every object of the array and sets its size to 0.
void GXDeleteAllObjects(CObArray& array);
