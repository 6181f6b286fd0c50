#include "platform/win32/UsbCableIds.h"

#include <cstdlib>
#include <string>

#ifndef TORVELLAN_CABLE_VENDOR_ID
#error "TORVELLAN_CABLE_VENDOR_ID comes from the build"
#endif
#ifndef TORVELLAN_DRIVER_CABLE_IDS
#error "TORVELLAN_DRIVER_CABLE_IDS comes from the build"
#endif

BOOL CUsbCableIds::IsHidCable(WORD vendor, WORD product) const
{
    return vendor != 0 && vendor == vendorId && product == hidProductId;
}

BOOL CUsbCableIds::IsDriverCable(WORD vendor, WORD product) const
{
    if (vendor == 0)
        return FALSE;
    for (const auto& [v, p] : driverCables) {
        if (v == vendor && p == product)
            return TRUE;
    }
    return FALSE;
}

CUsbCableIds CUsbCableIds::Production()
{
    CUsbCableIds ids;
    ids.vendorId = static_cast<WORD>(TORVELLAN_CABLE_VENDOR_ID);
    // "vvvv:pppp" pairs in hexadecimal, separated by ';' or ','.
    const std::string list = TORVELLAN_DRIVER_CABLE_IDS;
    size_t pos = 0;
    while (pos < list.size()) {
        size_t end = list.find_first_of(";,", pos);
        if (end == std::string::npos)
            end = list.size();
        const std::string item = list.substr(pos, end - pos);
        const size_t colon = item.find(':');
        if (colon != std::string::npos) {
            const unsigned long v = std::strtoul(item.substr(0, colon).c_str(), nullptr, 16);
            const unsigned long p = std::strtoul(item.substr(colon + 1).c_str(), nullptr, 16);
            if (v <= 0xFFFF && p <= 0xFFFF)
                ids.driverCables.emplace_back(static_cast<WORD>(v), static_cast<WORD>(p));
        }
        pos = end + 1;
    }
    return ids;
}
