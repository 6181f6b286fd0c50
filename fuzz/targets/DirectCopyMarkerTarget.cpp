#include "fuzz/FuzzTarget.h"

#include "grid/features/GXGridCutPasteImp.h"

#include <cstring>

// A direct-copy marker as the clipboard hands it over: it names a grid only when it is exactly
// this process's marker for that grid's parameter object. The serial tried is the one the
// bytes claim, and one other.
TORVELLAN_FUZZ_TARGET(directmarker)
{
    DWORD claimed = 0;
    if (size >= 8)
        claimed = DWORD{data[4]} | DWORD{data[5]} << 8 | DWORD{data[6]} << 16 |
                  DWORD{data[7]} << 24;
    for (DWORD serial : {claimed, claimed + 1}) {
        BYTE own[CGXGridCutPasteImp::kMarkerSize];
        CGXGridCutPasteImp::MakeMarker(serial, own);
        const bool same = size == sizeof own && std::memcmp(data, own, sizeof own) == 0;
        FUZZ_CHECK((CGXGridCutPasteImp::IsOwnMarker(data, size, serial) != FALSE) == same);
    }
    return 0;
}
