#pragma once

#include "grid/engine/GXAbstractGridDropTargetImp.h"
#include "grid/engine/GXPluginComponent.h"

#include <memory>

class CGXGridDropTarget;
class CGXNoOleDataObjectProxy;

// The grid's drop feature and the plug-in that serves it. As the feature (the grid's
// m_pDropTargetImp) it measures dragged text or cell styles, outlines where they would land,
// scrolls near the edges and pastes them at the cell under the pointer; as a plug-in it runs
// the drag-scroll timer and lets go of the registration when the grid window goes. Made by
// CGXGridDropTarget::Register for a grid without a drop feature; the grid owns it.
class CGXGridDropTargetPlugin : public CGXPluginComponent, public CGXAbstractGridDropTargetImp
{
    DECLARE_DYNAMIC(CGXGridDropTargetPlugin)

public:
    static constexpr UINT_PTR kScrollTimerId = 20052;
    static constexpr UINT kScrollTimerMs = 25;

    explicit CGXGridDropTargetPlugin(CGXGridCore* pGrid);
    ~CGXGridDropTargetPlugin() override;

    // With a window and no target registered for the grid, makes and registers a target of
    // its own with the grid's drop flags.
    BOOL PlugIn(CWnd* pParentWnd) override;

    BOOL GetDropDataSize(CGXGridCore* pGrid, COleDataObject* pDataObject, ROWCOL& nRows,
                         ROWCOL& nCols) override;
    BOOL CanDropData(CGXGridCore* pGrid, COleDataObject* pDataObject) override;
    BOOL DropData(CGXGridCore* pGrid, COleDataObject* pDataObject, ROWCOL nRow,
                  ROWCOL nCol) override;
    DWORD OnGridDragEnter(CGXGridCore* pGrid, COleDataObject* pDataObject, DWORD dwKeyState,
                          CPoint point) override;
    DWORD OnGridDragOver(CGXGridCore* pGrid, COleDataObject* pDataObject, DWORD dwKeyState,
                         CPoint point) override;
    void OnGridDragLeave(CGXGridCore* pGrid) override;
    DWORD OnGridDrop(CGXGridCore* pGrid, COleDataObject* pDataObject, DWORD dropEffect,
                     CPoint point) override;
    DWORD OnGridDropEx(CGXGridCore* pGrid, COleDataObject* pDataObject, DWORD dropDefault,
                       DWORD dropList, CPoint point) override;
    DWORD OnGridDragScroll(CGXGridCore* pGrid, DWORD dwKeyState, CPoint point) override;
    void DrawDropMarker(CGXGridCore* pGrid, CPoint point, BOOL bErase, BOOL bDraw) override;
    // The drag-scroll step at a screen point: TRUE when the point asks for scrolling.
    BOOL DropTargetOp10(CGXGridCore* pGrid, CPoint ptScreen) override;
    // TRUE when the screen point lies outside the grid window.
    BOOL DropTargetOp11(CGXGridCore* pGrid, CPoint ptScreen) override;

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // The cell a block dropped at the client point would start at; FALSE when there is none.
    static BOOL GetTargetCell(CGXGridCore* pGrid, CPoint point, ROWCOL& nRow, ROWCOL& nCol);
    static BOOL PasteStyles(CGXGridCore* pGrid, CGXNoOleDataObjectProxy& data, ROWCOL nRow,
                            ROWCOL nCol);
    static BOOL PasteText(CGXGridCore* pGrid, CGXNoOleDataObjectProxy& data, ROWCOL nRow,
                          ROWCOL nCol);
    // Stops the scroll timer (when the flags run it) and takes the marker away.
    static void EndDragFeedback(CGXGridCore* pGrid);

    CGXGridCore* m_pGrid;                               // not owned: the grid owns this
    std::unique_ptr<CGXGridDropTarget> m_pOwnTarget;    // a target PlugIn made; may be NULL
};
