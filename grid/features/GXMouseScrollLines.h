#pragma once

#include "platform/core/Types.h"

// Lines the mouse wheel scrolls per notch: the desktop's setting, asked once per process and
// again on refresh (a grid's wheel plug-in refreshes it on WM_WININICHANGE). -1 scrolls a page
// per notch.
int GXGetMouseScrollLines(BOOL bRefresh);
// Forgets the asked value, so the next call asks the desktop again (at library shut-down).
void GXForgetMouseScrollLines();
