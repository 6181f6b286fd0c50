/*
 * Walks a HID report descriptor item by item to find the first top-level collection's usage and
 * the longest report in each direction. Global items change a running state, which main items use
 * to add up bits per report id; after the walk the totals become byte lengths. A truncated item, a
 * pop from an empty stack or unbalanced collections return FALSE, and the caps may then already
 * hold a usage. The button, value and node counts stay 0.
 */
#include "platform/win32/HidReportDescriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// These values last across main items until changed, unlike the local usage, and push and pop copy
// them as a whole.
struct Globals
{
    uint32_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};

} // namespace

BOOL ParseHidReportDescriptor(const BYTE* data, size_t size, HIDP_CAPS* caps, BOOL* numbered)
{
    *caps = HIDP_CAPS{};
    *numbered = FALSE;
    Globals globals;
    std::vector<Globals> stack;
    uint32_t firstUsage = 0;
    bool haveUsage = false;
    bool haveTopLevel = false;
    int depth = 0;
    // Bits per report id, for input (0), output (1) and feature (2).
    std::map<uint32_t, uint64_t> bits[3];

    size_t pos = 0;
    while (pos < size) {
        const BYTE prefix = data[pos];
        if (prefix == 0xFE) {  // long item: size, tag, data
            // The first test guards the read of the size byte. With a size of 5 the item spans 3 +
            // 5 = 8 bytes.
            if (pos + 1 >= size || pos + 3 + data[pos + 1] > size)
                return FALSE;
            pos += 3 + data[pos + 1];
            continue;
        }
        static const size_t sizes[4] = {0, 1, 2, 4};
        // The prefix packs size, type and tag: 0x75 gives size code 1 (one byte), type 1 (global)
        // and tag 7 (report size).
        const size_t n = sizes[prefix & 0x03];
        if (pos + 1 + n > size)
            return FALSE;
        // Data bytes come lowest first: 0x34, 0x12 makes 0x1234. An item without data has the
        // value 0.
        uint32_t value = 0;
        for (size_t i = 0; i < n; ++i)
            value |= static_cast<uint32_t>(data[pos + 1 + i]) << (8 * i);
        const BYTE type = (prefix >> 2) & 0x03;
        const BYTE tag = prefix >> 4;
        pos += 1 + n;

        if (type == 0) {  // main
            int kind = -1;
            switch (tag) {
            case 0x8: kind = 0; break;
            case 0x9: kind = 1; break;
            case 0xB: kind = 2; break;
            case 0xA:  // collection
                if (depth == 0 && !haveTopLevel) {
                    haveTopLevel = true;
                    const uint32_t usage = haveUsage ? firstUsage : 0;
                    // A 4-byte usage carries its own page in the high half.
                    caps->UsagePage = static_cast<USHORT>(
                        usage > 0xFFFF ? usage >> 16 : globals.usagePage);
                    caps->Usage = static_cast<USHORT>(usage & 0xFFFF);
                }
                ++depth;
                break;
            case 0xC:
                if (depth == 0)
                    return FALSE;
                --depth;
                break;
            default: break;
            }
            // The item's flags are not looked at, so constant padding counts too. Even a field of
            // zero bits creates an entry for its report id.
            if (kind >= 0)
                bits[kind][globals.reportId] +=
                    static_cast<uint64_t>(globals.reportSize) * globals.reportCount;
            // Local state ends with each main item, so a usage never carries over to a later
            // collection.
            haveUsage = false;
            firstUsage = 0;
        } else if (type == 1) {  // global
            switch (tag) {
            case 0x0: globals.usagePage = value; break;
            case 0x7: globals.reportSize = value; break;
            case 0x8:
                globals.reportId = value;
                *numbered = TRUE;
                break;
            case 0x9: globals.reportCount = value; break;
            case 0xA: stack.push_back(globals); break;
            case 0xB:
                if (stack.empty())
                    return FALSE;
                globals = stack.back();
                stack.pop_back();
                break;
            default: break;
            }
        } else if (type == 2) {  // local
            if (tag == 0x0 && !haveUsage) {
                haveUsage = true;
                firstUsage = value;
            }
        }
    }
    if (depth != 0)
        return FALSE;

    USHORT* lengths[3] = {&caps->InputReportByteLength, &caps->OutputReportByteLength,
                          &caps->FeatureReportByteLength};
    for (int k = 0; k < 3; ++k) {
        uint64_t longest = 0;
        // Bits are rounded up to bytes and one is added for the id: 20 bits give 3 bytes, length
        // 4. A direction without main items keeps length 0.
        for (const auto& [id, b] : bits[k])
            longest = std::max(longest, (b + 7) / 8);
        if (!bits[k].empty())
            *lengths[k] = static_cast<USHORT>(std::min<uint64_t>(longest + 1, 0xFFFF));
    }
    return TRUE;
}

HIDP_CAPS UnreadableHidCaps()
{
    // As the lengths include the id byte, 65 leaves 64 bytes of data; usage and feature length
    // stay 0.
    HIDP_CAPS caps;
    caps.InputReportByteLength = 65;
    caps.OutputReportByteLength = 65;
    return caps;
}
