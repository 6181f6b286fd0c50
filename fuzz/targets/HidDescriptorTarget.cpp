#include "fuzz/FuzzTarget.h"

#include "platform/win32/HidReportDescriptor.h"

#include <cstring>

// A HID cable's report descriptor, as the device hands it over: refused, or read into a
// capabilities record; the same bytes read the same.
TORVELLAN_FUZZ_TARGET(hiddescriptor)
{
    HIDP_CAPS caps;
    BOOL numbered = 2;
    const BOOL read = ParseHidReportDescriptor(data, size, &caps, &numbered);
    if (!read)
        return 0;
    FUZZ_CHECK(numbered == TRUE || numbered == FALSE);
    HIDP_CAPS again;
    BOOL numberedAgain = 2;
    FUZZ_CHECK(ParseHidReportDescriptor(data, size, &again, &numberedAgain));
    FUZZ_CHECK(std::memcmp(&caps, &again, sizeof caps) == 0 && numbered == numberedAgain);
    return 0;
}
