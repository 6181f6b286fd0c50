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

// A ".vrs" image: refused, or read into no more periods than the program shows; the image written for what was read reads
// back to periods that write the same image. Ids restart with each input, as with each load.
TORVELLAN_FUZZ_TARGET(vrs)
{
    ResetMajorPeriodIds();
    CRateSchedule schedule;
    if (!schedule.ReadFileImage(std::vector<BYTE>(data, data + size))) {
        FUZZ_CHECK(schedule.GetMajorPeriodCount() == 0);
        return 0;
    }
    // An image is read only when the program can show all its periods.
    int periods = schedule.GetMajorPeriodCount();
    for (int i = 0; i < schedule.GetMajorPeriodCount(); ++i)
        periods += schedule.GetMajorPeriodAt(i)->GetMinorPeriodCount();
    FUZZ_CHECK(schedule.GetMajorPeriodCount() <= CRateSchedule::kMaxMajorPeriods);
    FUZZ_CHECK(periods <= CRateSchedule::kMaxPeriods);
    const std::string first = schedule.FileImage();
    CRateSchedule again;
    FUZZ_CHECK(again.ReadFileImage(Bytes(first)));
    FUZZ_CHECK(again.GetMajorPeriodCount() == schedule.GetMajorPeriodCount());
    FUZZ_CHECK(again.FileImage() == first);
    return 0;
}
