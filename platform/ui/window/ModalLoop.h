#pragma once

#include "platform/core/Types.h"
#include "platform/ui/gdi/WinDef.h"

// Modal loops of the UI thread (a dialog's DoModal, DialogBox, a box, a Qt dialog) count
// themselves here. While one runs, its owner must stay: a main window asked to close meanwhile
// holds the request, as the desktop refuses its own close then, and closes once the last loop
// has ended.

// How many modal loops run now.
int AfxModalLoopDepth();

// Marks a modal loop for its lifetime. When the last one ends and a close was held
// meanwhile, WM_CLOSE is posted (once) to the window that asked for it.
class CModalLoopScope
{
public:
    CModalLoopScope();
    ~CModalLoopScope();
    CModalLoopScope(const CModalLoopScope&) = delete;
    CModalLoopScope& operator=(const CModalLoopScope&) = delete;
};

// Called by a main window's WM_CLOSE handler: TRUE when a modal loop runs, in which case the
// close is held and WM_CLOSE is posted to `hwnd` once the loops have ended; FALSE when the
// window may close now.
BOOL AfxHoldCloseDuringModalLoop(HWND hwnd);
