/*
 * Joins a window and a grid core in one object and turns redraw requests into entries of m_redrawn
 * instead of painting.
 */
#include "tests/support/GridTestHost.h"

#include "platform/ui/window/WinUserConstants.h"

CGridTestHost::CGridTestHost() : CGXGridCore(nullptr)
{
    m_pGridWnd = this;
}

CGridTestHost::~CGridTestHost()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CGridTestHost::CreateHidden()
{
    return CreateEx(0, nullptr, "grid", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
}

BOOL CGridTestHost::Initialize()
{
    // A window made earlier by CreateHidden is kept; the initial update runs on either path.
    if (GetSafeHwnd() == nullptr && !CreateHidden())
        return FALSE;
    OnGridInitialUpdate();
    return TRUE;
}

void CGridTestHost::RedrawCellRange(ROWCOL nTopRow, ROWCOL nLeftCol, ROWCOL nBottomRow,
                                    ROWCOL nRightCol, UINT flags, BOOL /*bCreateHint*/)
{
    m_redrawn.push_back({nTopRow, nLeftCol, nBottomRow, nRightCol, flags});
}
