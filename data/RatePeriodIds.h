#pragma once

// The two process-wide id counters of rate-schedule periods. Taking an id returns the counter
// and then increments it. Major ids are renumbered from 0 whenever a schedule is loaded; minor
// ids are never reset, so they stay unique for the life of the program.
int NextMajorPeriodId();
int NextMinorPeriodId();
// Sets the major counter to 0 and takes an id: returns 0 and leaves 1.
int ResetMajorPeriodIds();
// Sets the major counter to id + 1 and takes an id: returns id + 1 and leaves id + 2.
int SetNextMajorPeriodId(int id);
// The value the next NextMajorPeriodId would return, without taking it.
int PeekNextMajorPeriodId();
