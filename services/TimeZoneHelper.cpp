/*
 * Hands each switch to the platform's SelectTimeZone, keeping no state here.
 */
#include "services/TimeZoneHelper.h"

#include "platform/core/TimeZone.h"

void CTimeZoneHelper::SetFixedTimeZone()
{
    SelectTimeZone(TimeZone::Fixed);
}

void CTimeZoneHelper::RestoreTimeZone()
{
    SelectTimeZone(TimeZone::PC);
}
