#include "fuzz/FuzzTarget.h"

#include "data/RatePeriodIds.h"
#include "data/RateSchedule.h"

#include <string>
#include <vector>

namespace {

std::vector<BYTE> Bytes(const std::string& image)
{
    return std::vector<BYTE>(image.begin(), image.end());
}

} // namespace

// A ".vrs" image: refused, or read into periods; the image written for what was read reads
// back to periods that write the same image. Ids restart with each input, as with each load.
TORVELLAN_FUZZ_TARGET(vrs)
{
    ResetMajorPeriodIds();
    CRateSchedule schedule;
    if (!schedule.ReadFileImage(std::vector<BYTE>(data, data + size))) {
        FUZZ_CHECK(schedule.GetMajorPeriodCount() == 0);
        return 0;
    }
    const std::string first = schedule.FileImage();
    CRateSchedule again;
    FUZZ_CHECK(again.ReadFileImage(Bytes(first)));
    FUZZ_CHECK(again.GetMajorPeriodCount() == schedule.GetMajorPeriodCount());
    FUZZ_CHECK(again.FileImage() == first);
    return 0;
}
