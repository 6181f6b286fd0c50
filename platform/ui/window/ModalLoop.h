#pragma once

#include "platform/core/Types.h"
#include "platform/ui/gdi/WinDef.h"

// Modal loops of the UI thread (a dialog's DoModal, DialogBox, a box, a Qt dialog) count
// themselves here. While one runs, its owner must stay: a main window asked to close meanwhile
// holds the request, as the desktop refuses its own close then, and closes once the last loop
// has ended.

// How many modal loops run now.
int AfxModalLoopDepth();

// Marks a modal loop for its lifetime. When the last one ends, what was held meanwhile is
// posted (once each): WM_CLOSE to the window whose close was held, and the messages of
// AfxPostAfterModalLoops.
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

// Called by a window whose work must not run under a dialog, box or menu that is up (a file a
// later start named opens as File > Open opens it, which none of them leaves room for): TRUE
// when a modal loop runs, in which case `message` is posted to `hwnd` (without parameters, once)
// when the loops have ended; FALSE when the work may run now.
BOOL AfxPostAfterModalLoops(HWND hwnd, UINT message);
