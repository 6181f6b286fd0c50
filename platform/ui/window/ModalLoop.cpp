/*
 * Routes the loop scopes, the depth query and both hold functions to one file-local object, so all
 * share its state.
 */
#include "platform/ui/window/ModalLoop.h"

#include "platform/ui/window/CloseHold.h"

namespace {

CCloseHold g_loops;

} // namespace

int AfxModalLoopDepth()
{
    return g_loops.Running();
}

CModalLoopScope::CModalLoopScope()
{
    g_loops.Begin();
}

CModalLoopScope::~CModalLoopScope()
{
    g_loops.End();
}

BOOL AfxHoldCloseDuringModalLoop(HWND hwnd)
{
    // With no message argument, the one held is WM_CLOSE.
    return g_loops.Hold(hwnd);
}

BOOL AfxPostAfterModalLoops(HWND hwnd, UINT message)
{
    return g_loops.Hold(hwnd, message);
}
