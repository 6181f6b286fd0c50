/*
 * Decides whether a USB vendor and product id belong to a known cable. Production() fills a record
 * from two build macros, passing each half of a listed pair through ReadUsbId, and the two queries
 * only compare against that record. The HID product id keeps its default from the struct.
 */
#include "platform/win32/UsbCableIds.h"

#include "platform/core/IntegerText.h"

#include <string>
#include <string_view>

#ifndef TORVELLAN_CABLE_VENDOR_ID
#error "TORVELLAN_CABLE_VENDOR_ID comes from the build"
#endif
#ifndef TORVELLAN_DRIVER_CABLE_IDS
#error "TORVELLAN_DRIVER_CABLE_IDS comes from the build"
#endif

namespace {

// One id of a "vvvv:pppp" pair: hexadecimal digits only, as the build's rules script takes
// them, and a value that fits a USB id's 16 bits.
bool ReadUsbId(std::string_view text, WORD& id)
{
    if (text.empty())
        return false;
    DWORD value = 0;
    for (const char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<DWORD>(digit);
        // Checking after each digit keeps the shift from overflowing and still lets leading zeros
        // through: "10000" reaches 0x10000 at its fifth digit and fails, while "00001" gives 1.
        if (value > 0xFFFF)
            return false;
    }
    id = static_cast<WORD>(value);
    return true;
}

} // namespace

BOOL CUsbCableIds::IsHidCable(WORD vendor, WORD product) const
{
    return vendor != 0 && vendor == vendorId && product == hidProductId;
}

BOOL CUsbCableIds::IsDriverCable(WORD vendor, WORD product) const
{
    // Refused before the search, so even a listed "0000:0001" pair matches nothing.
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
        const std::string_view item = std::string_view(list).substr(pos, end - pos);
        const size_t colon = item.find(':');
        WORD vendor = 0;
        WORD product = 0;
        // An item with no colon or a bad half is skipped, and the items after it still load.
        if (colon != std::string_view::npos && ReadUsbId(item.substr(0, colon), vendor) &&
            ReadUsbId(item.substr(colon + 1), product))
            ids.driverCables.emplace_back(vendor, product);
        pos = end + 1;
    }
    return ids;
}
