#pragma once

#include "grid/controls/GXCellTipWnd.h"
#include "platform/ui/framework/Brush.h"

// The tip of a cell's picture (tip id 2, a "#BMP" value of a cell without an edit window):
// the whole bitmap from the grid's bitmap pool at its natural size. The picture block stays the
// pool's; the window only draws it.
class CGXStaticBitmapCellTipWnd : public CGXCellTipWnd
{
    DECLARE_DYNAMIC(CGXStaticBitmapCellTipWnd)

public:
    explicit CGXStaticBitmapCellTipWnd(CGXGridCore* pGrid);
    ~CGXStaticBitmapCellTipWnd() override;

    BOOL CreateTipWnd() override;

    CBrush m_brushBackground;     // COLOR_INFOBK
    HGLOBAL m_hDIB = nullptr;     // the packed DIB, not owned; NULL draws nothing
    CRect m_rectPicture;          // in client coordinates

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
