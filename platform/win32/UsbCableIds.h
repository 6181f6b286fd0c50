#pragma once

#include "platform/core/Types.h"

#include <utility>
#include <vector>

// The USB ids that mark a Communication Cable: the maker's vendor id, the HID cable's product id
// and the (vendor, product) pairs of driver cables. The device manager and the driver backend
// take one record when constructed; tests pass their own. A vendor id of 0 matches nothing,
// because the HID enumeration would read 0 as "any vendor".
struct CUsbCableIds
{
    WORD vendorId = 0;
    WORD hidProductId = 0x0101;
    std::vector<std::pair<WORD, WORD>> driverCables;

    BOOL IsHidCable(WORD vendor, WORD product) const;
    BOOL IsDriverCable(WORD vendor, WORD product) const;

    // The ids the build was configured with.
    static CUsbCableIds Production();
};
