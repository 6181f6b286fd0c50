#pragma once

#include "data/MinorPeriod.h"

// A rate-schedule window on every day of the year, sh:sm to eh:em, the end minute included.
inline CMinorPeriod EveryDayWindow(int sh, int sm, int eh, int em)
{
    CMinorPeriod minor;
    minor.SetDayType(CMinorPeriod::AllDays);
    minor.SetTimes(sh, sm, eh, em);
    minor.Validate();
    return minor;
}
