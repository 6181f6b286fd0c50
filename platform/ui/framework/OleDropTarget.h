#pragma once

// A window's drop target, as the framework's COleDropTarget: Register hooks the window's drag
// events; each one is turned into the framework's callbacks with the dragged data as a
// COleDataObject, the key state (MK_ flags) and the point in client coordinates, and the
// DROPEFFECT a callback returns (narrowed to what the drag source allows) becomes the drag's
// action. On every enter and move OnDragScroll is asked first; an answer with DROPEFFECT_SCROLL
// stands instead of OnDragEnter/OnDragOver. At the drop OnDragOver gives the effect at the final
// point, then OnDropEx is asked and, when it answers -1, OnDrop. The base OnDragScroll scrolls
// a window with scroll bars while the point stays in the band along its client edges; a derived
// class (the grid's) may scroll its own way. The owner of the window keeps the target; its
// destructor revokes it.

#include "platform/ui/framework/CmdTarget.h"
#include "platform/ui/framework/OleDataObject.h"
#include "platform/ui/gdi/Point.h"

#include <memory>

class CWnd;

using DROPEFFECT = DWORD;
#define DROPEFFECT_NONE 0u
#define DROPEFFECT_COPY 1u
#define DROPEFFECT_MOVE 2u
#define DROPEFFECT_LINK 4u
#define DROPEFFECT_SCROLL 0x80000000u

#ifndef MK_ALT
#define MK_ALT 0x0020
#endif

class COleDropTarget : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropTarget)

public:
    COleDropTarget();
    ~COleDropTarget() override;

    // FALSE when the window has no native window or already has a drop target.
    BOOL Register(CWnd* pWnd);
    virtual void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                   CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                  CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                        CPoint point);
    // (DROPEFFECT)-1 leaves the drop to OnDrop.
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                DROPEFFECT dropList, CPoint point);
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

    // The drag-scroll settings: the band along the client edges in pixels, the wait before
    // the first scroll and between scrolls in milliseconds (the system's defaults).
    static inline int nScrollInset = 11;
    static inline UINT nScrollDelay = 50;
    static inline UINT nScrollInterval = 50;

    // An effect narrowed to what the source allows: copy and move stand in for each other,
    // anything else not allowed is DROPEFFECT_NONE.
    static DROPEFFECT FilterEffect(DROPEFFECT dropEffect, DROPEFFECT allowed);

    HWND m_hWnd = nullptr;    // the registered window

private:
    // Drag scrolling in progress: since entering the band, the next scroll is due at this
    // tick of the clock.
    bool m_bScrolling = false;
    ULONGLONG m_nextScrollTick = 0;

    struct Hook;    // the event filter on the window's widget
    std::unique_ptr<Hook> m_hook;
    friend struct Hook;
};
