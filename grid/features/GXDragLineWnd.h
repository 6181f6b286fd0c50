#pragma once

#include "grid/engine/GXGridDefs.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/gdi/WinGdi.h"

class CGXGridCore;

// The thin child window that stands for the line the user drags while resizing a row or
// column: created hidden, 1 x 1 pixel, of the grid library's window class, then placed over the
// line and shown. It paints the grid's own grid line over its client area, or without the
// grid-line flag a single pen line from corner to corner. The grid core owns it while shown.
class CGXDragLineWnd : public CWnd
{
    DECLARE_DYNAMIC(CGXDragLineWnd)

public:
    explicit CGXDragLineWnd(CGXGridCore* pGrid);
    ~CGXDragLineWnd() override;

    // Creates the hidden window as a child of the grid window; FALSE when there is none or
    // the window system refuses it.
    virtual BOOL CreateDragLineWnd();

    CGXGridCore* m_pGrid;    // not owned
    LOGPEN m_logPen{PS_SOLID, {1, 0}, RGB(0, 0, 0)};
    int m_nOrientation = kGXLineVert;    // or kGXLineHorz
    UINT m_nLineStyle = 0;     // the grid-line flags handed to DrawGridLines
    BOOL m_bGridLine = FALSE;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
