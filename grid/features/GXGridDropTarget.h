#pragma once

#include "platform/ui/framework/OleDropTarget.h"

class CGXGridCore;

// The drop target of one grid window: Register binds it to a grid, stores the drop flags and
// the drag-scroll settings in the grid and makes sure the grid has its drop feature (the
// drop-target plug-in); then every drag callback goes to the grid core's operation of the same
// role. Whoever made it owns it (a view's member, or the plug-in for a target it made itself);
// destroying it revokes the registration.
class CGXGridDropTarget : public COleDropTarget
{
    DECLARE_DYNAMIC(CGXGridDropTarget)

public:
    // Drop flags.
    static constexpr DWORD kOnHeaderRows = 0x01;      // a block may start on a header row
    static constexpr DWORD kOnHeaderCols = 0x02;
    static constexpr DWORD kAcceptText = 0x08;        // CF_TEXT
    static constexpr DWORD kAcceptStyles = 0x10;      // the grid's registered style format
    static constexpr DWORD kScrollOutside = 0x40;     // drag-scroll also outside the grid
    static constexpr DWORD kScrollTimer = 0x80;       // drag-scroll at all
    static constexpr DWORD kFitRows = 0x200;          // the block must fit in the rows
    static constexpr DWORD kFitCols = 0x400;          // the block must fit in the columns

    CGXGridDropTarget() = default;
    ~CGXGridDropTarget() override;

    // FALSE when this target serves a grid already, the grid has no window, the grid has a
    // registered target or the window refuses the registration. Flags: the grid's drop flags
    // (0x08 text, 0x10 cell styles, 0x80 drag scrolling, ...).
    BOOL Register(CGXGridCore* pGrid, DWORD dwFlags);

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                           CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                          CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                CPoint point) override;
    DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                        DROPEFFECT dropList, CPoint point) override;
    DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

    // Lets go of the grid, whose window or core is going away; the registration ends too.
    void DetachGrid();

    CGXGridCore* m_pGrid = nullptr;    // not owned; NULL until registered
};
