/*
 * Adds a pair-by-pair assignment to the inherited map.
 */
#include "grid/engine/GXMapDWordToLong.h"

IMPLEMENT_SERIAL(CGXMapDWordToLong, CGXCollMapDWordToLong, 0)

CGXMapDWordToLong::~CGXMapDWordToLong() = default;

CGXMapDWordToLong& CGXMapDWordToLong::operator=(const CGXMapDWordToLong& other)
{
    // Without this test, assigning a map to itself would empty it before the copy loop runs.
    if (&other == this)
        return *this;
    RemoveAll();
    for (POSITION pos = other.GetStartPosition(); pos != nullptr;) {
        DWORD key = 0;
        LONG value = 0;
        other.GetNextAssoc(pos, key, value);
        SetAt(key, value);
    }
    return *this;
}
