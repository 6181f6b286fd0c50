/*
 * Ties an OLE drop target to one grid and passes the drag callbacks on to it. The link runs both
 * ways, through m_pGrid here and m_pRegisteredDropTarget in the grid, and Register and DetachGrid
 * set or clear both ends. The state of a drag lives in the grid, so a callback without a grid
 * simply declines.
 */
#include "grid/features/GXGridDropTarget.h"

#include "grid/engine/GXGridCore.h"
#include "grid/features/GXGridDropTargetPlugin.h"
#include "platform/ui/framework/Wnd.h"

IMPLEMENT_DYNAMIC(CGXGridDropTarget, COleDropTarget)

CGXGridDropTarget::~CGXGridDropTarget()
{
    DetachGrid();
}

BOOL CGXGridDropTarget::Register(CGXGridCore* pGrid, DWORD dwFlags)
{
    if (m_pGrid != nullptr || pGrid == nullptr)
        return FALSE;
    CWnd* wnd = pGrid->GridWnd();
    if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr ||
        pGrid->m_pRegisteredDropTarget != nullptr)
        return FALSE;

    m_pGrid = pGrid;
    pGrid->m_dwDndDropTargetFlags = dwFlags;
    pGrid->m_nDndScrollInset = nScrollInset;
    pGrid->m_nDndScrollDelay = nScrollDelay;
    pGrid->m_nDndScrollInterval = nScrollInterval;
    // The wait before scrolling starts is seven times longer with the pointer outside the grid: a
    // delay of 50 gives 350.
    pGrid->m_nDndOutsideDelay = nScrollDelay * 7;
    // With a factor of 1 the plug-in scrolls one step per line of text of distance: 45 pixels
    // outside at 15 a line makes 3 steps.
    pGrid->m_nDndHorzFactor = 1;
    pGrid->m_nDndVertFactor = 1;
    pGrid->m_dwDndLastScrollTick = 0;
    // Set before the plug-in is added, because its PlugIn makes a target of its own when it finds
    // this slot empty.
    pGrid->m_pRegisteredDropTarget = this;
    if (pGrid->m_pDropTargetImp == nullptr) {
        auto* plugin = new CGXGridDropTargetPlugin(pGrid);
        pGrid->m_pDropTargetImp = plugin;
        pGrid->AddPlugin(plugin);
    }
    if (COleDropTarget::Register(wnd))
        return TRUE;
    // A target that could not register serves no grid: it may try again, and the grid may
    // take another target.
    pGrid->m_pRegisteredDropTarget = nullptr;
    m_pGrid = nullptr;
    return FALSE;
}

void CGXGridDropTarget::DetachGrid()
{
    // The slot is cleared only if it still names this target, so another target's registration is
    // left alone.
    if (m_pGrid != nullptr && m_pGrid->m_pRegisteredDropTarget == this)
        m_pGrid->m_pRegisteredDropTarget = nullptr;
    // Cleared before Revoke, so a callback arriving from here on finds no grid.
    m_pGrid = nullptr;
    Revoke();
}

DROPEFFECT CGXGridDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState,
                                          CPoint point)
{
    return m_pGrid != nullptr ? m_pGrid->OnGridDragEnter(pDataObject, dwKeyState, point)
                              : DROPEFFECT_NONE;
}

DROPEFFECT CGXGridDropTarget::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState,
                                         CPoint point)
{
    return m_pGrid != nullptr ? m_pGrid->OnGridDragOver(pDataObject, dwKeyState, point)
                              : DROPEFFECT_NONE;
}

void CGXGridDropTarget::OnDragLeave(CWnd*)
{
    if (m_pGrid != nullptr)
        m_pGrid->OnGridDragLeave();
}

BOOL CGXGridDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                               CPoint point)
{
    // The framework wants only yes or no here, so any effect other than none counts as a completed
    // drop.
    return m_pGrid != nullptr &&
           m_pGrid->OnGridDrop(pDataObject, dropEffect, point) != DROPEFFECT_NONE;
}

DROPEFFECT CGXGridDropTarget::OnDropEx(CWnd*, COleDataObject* pDataObject,
                                       DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point)
{
    return m_pGrid != nullptr
               ? m_pGrid->OnGridDropEx(pDataObject, dropDefault, dropList, point)
               : static_cast<DROPEFFECT>(-1);
}

DROPEFFECT CGXGridDropTarget::OnDragScroll(CWnd*, DWORD dwKeyState, CPoint point)
{
    return m_pGrid != nullptr ? m_pGrid->OnGridDragScroll(dwKeyState, point) : DROPEFFECT_NONE;
}
