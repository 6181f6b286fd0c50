/*
 * Caches the desktop's wheel setting in two process-wide variables until a refresh or a reset.
 */
#include "grid/features/GXMouseScrollLines.h"

#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

namespace {

// Process-wide, unguarded: the wheel runs on the user-interface thread only.
bool g_known = false;
int g_lines = 3;

} // namespace

int GXGetMouseScrollLines(BOOL bRefresh)
{
    if (g_known && !bRefresh)
        return g_lines;
    g_known = true;
    g_lines = 3;
    UINT lines = 0;
    // A failed query leaves the default of 3, which still counts as known until the next refresh.
    if (::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        g_lines = lines == WHEEL_PAGESCROLL ? -1 : static_cast<int>(lines);
    return g_lines;
}

void GXForgetMouseScrollLines()
{
    g_known = false;
    g_lines = 3;
}
