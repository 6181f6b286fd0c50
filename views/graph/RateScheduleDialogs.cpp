/*
 * Keeps the one process-wide pointer to the installed dialogs; setting it returns the former one,
 * for restoring later.
 */
#include "views/graph/RateScheduleDialogs.h"

namespace {

IRateScheduleDialogs* g_dialogs = nullptr;

} // namespace

IRateScheduleDialogs* GetRateScheduleDialogs()
{
    return g_dialogs;
}

IRateScheduleDialogs* SetRateScheduleDialogs(IRateScheduleDialogs* dialogs)
{
    IRateScheduleDialogs* previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}
