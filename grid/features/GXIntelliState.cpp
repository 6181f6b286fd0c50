#include "grid/features/GXIntelliState.h"

#include "platform/ui/window/InstanceHandle.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <memory>

namespace {

std::unique_ptr<GX_INTELLI_STATE>& State()
{
    static std::unique_ptr<GX_INTELLI_STATE> state;
    return state;
}

} // namespace

GX_INTELLI_STATE* GXGetIntelliState()
{
    if (State() == nullptr)
        State() = std::make_unique<GX_INTELLI_STATE>();
    return State().get();
}

void GXReleaseIntelliState()
{
    State().reset();
}

BOOL GXSetIntelliMouseCursor(UINT nIDCursor)
{
    if (nIDCursor == 0)
        return FALSE;
    GX_INTELLI_STATE* state = GXGetIntelliState();
    if (nIDCursor != state->nCurrentCursorId) {
        // The program's resources hold no pan cursors, so every direction shows the system's
        // size-all cursor, a shared handle that is never freed.
        HCURSOR cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDCursor));
        state->hcurLoaded = cursor;
        if (cursor == nullptr)
            cursor = ::LoadCursor(nullptr, IDC_SIZEALL);
        state->hcurCurrent = cursor;
        state->nCurrentCursorId = nIDCursor;
    }
    ::SetCursor(state->hcurCurrent);
    return TRUE;
}
