#pragma once

#include "grid/controls/GXCellTipWnd.h"
#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/Font.h"

// The tip of a cell's text (tip id 1): the window text in the cell's font at the grid's zoom,
// on the tool-tip background, placed so that the text lies over the cell's own. The cell's
// control fills it in (CGXCellTipStatic::InitializeCellTip) before the driver shows it.
class CGXTextCellTipWnd : public CGXCellTipWnd
{
    DECLARE_DYNAMIC(CGXTextCellTipWnd)

public:
    explicit CGXTextCellTipWnd(CGXGridCore* pGrid);
    ~CGXTextCellTipWnd() override;

    // Makes the background brush first; FALSE when the brush or the window cannot be made.
    BOOL CreateTipWnd() override;

    // The cell's font, height and width already scaled by the zoom: made from the LOGFONT
    // itself, so the tip draws the text exactly as wide as it was measured.
    CFont m_font;
    CBrush m_brushBackground;    // COLOR_INFOBK
    CRect m_rectText;            // where the text starts, in client coordinates

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
