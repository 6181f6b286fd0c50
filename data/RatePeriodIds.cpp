/*
 * Hands out ids for the two kinds of period from separate counters; resetting or setting the major
 * one also takes an id immediately.
 */
#include "data/RatePeriodIds.h"

namespace {
int g_nextMajorPeriodId = 0;
int g_nextMinorPeriodId = 0;
}

int NextMajorPeriodId()
{
    return g_nextMajorPeriodId++;
}

int NextMinorPeriodId()
{
    return g_nextMinorPeriodId++;
}

int ResetMajorPeriodIds()
{
    g_nextMajorPeriodId = 0;
    return NextMajorPeriodId();
}

int SetNextMajorPeriodId(int id)
{
    g_nextMajorPeriodId = id + 1;
    return NextMajorPeriodId();
}

int PeekNextMajorPeriodId()
{
    return g_nextMajorPeriodId;
}
