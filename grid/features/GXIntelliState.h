#pragma once

#include "platform/core/Types.h"
#include "platform/ui/gdi/WinDef.h"

// The panning constants and the pan cursor shown last, one for the process (made on first
// use, freed when the grid library shuts down). The panning plug-ins read the constants.
struct GX_INTELLI_STATE
{
    DWORD nClickTimeMs = 400;        // a shorter wheel-button press ends panning on release
    int nSpeedNumeratorMs = 600;     // wait between pan steps = numerator / speed
    int nSpeedDivisor = 2;           // pixels of distance per unit of speed and of count
    int nFastThreshold = 40;         // pixels from the origin beyond which counts grow
    HCURSOR hcurCurrent = nullptr;
    HCURSOR hcurLoaded = nullptr;    // loaded from the resources (none are: see the .cpp)
    UINT nCurrentCursorId = 0;
};

GX_INTELLI_STATE* GXGetIntelliState();
// Frees the state (the library's release hook).
void GXReleaseIntelliState();
// Shows the pan cursor of a resource id (20198 up, 20199 left, 20200 right, 20201 down, 20202
// none); FALSE for 0.
BOOL GXSetIntelliMouseCursor(UINT nIDCursor);
