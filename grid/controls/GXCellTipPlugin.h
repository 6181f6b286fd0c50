#pragma once

#include "grid/engine/GXPluginComponent.h"
#include "grid/engine/GXRange.h"

#include <map>
#include <memory>

class CGXCellTipWnd;
class CGXGridCore;

// Shows cell tips on a grid: a grid that wants them adds one with AddPlugin. When the pointer
// rests on a cell for half a second (timer 993 on the grid window, on the platform clock), the
// cell's control decides whether the cell needs a tip and fills in the window of its tip id;
// input, scrolling, resizing and a lost focus hide the tip again before the grid moves under
// it. Owns one tip window per tip id, made on first use.
class CGXCellTipPlugin : public CGXPluginComponent
{
    DECLARE_DYNAMIC(CGXCellTipPlugin)

public:
    static constexpr UINT_PTR kTimerId = 993;
    static constexpr UINT kDelayMs = 500;

    explicit CGXCellTipPlugin(CGXGridCore* pGrid);
    ~CGXCellTipPlugin() override;

    // Watches the grid window's messages; only its own timer is taken from the grid.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The window of a tip id, created on first use; NULL for an unknown id or a window that
    // cannot be created.
    CGXCellTipWnd* GetTipWnd(DWORD nTipId);
    // The tip on the screen, or NULL.
    CGXCellTipWnd* GetShownTip() const { return m_pShownTip; }
    // Hides the tip and stops waiting for one.
    void CancelTip();

protected:
    // A new, not yet created window for the id; NULL for an id without one.
    virtual CGXCellTipWnd* NewTipWnd(DWORD nTipId);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnTipTimer();
    // The cell under a client point; FALSE over no cell.
    BOOL CellFromPoint(CPoint point, ROWCOL& nRow, ROWCOL& nCol);

    CGXGridCore* m_pGrid;          // not owned; the grid owns this plug-in
    BOOL m_bWaiting = FALSE;       // the timer runs for m_nRow, m_nCol
    ROWCOL m_nRow = 0;
    ROWCOL m_nCol = 0;
    CGXCellTipWnd* m_pShownTip = nullptr;
    std::map<DWORD, std::unique_ptr<CGXCellTipWnd>> m_tipWnds;
};
