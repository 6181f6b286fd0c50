#pragma once

#include "grid/engine/GXControl.h"
#include "platform/ui/gdi/WinGdi.h"

class CGXStaticBitmapCellTipWnd;
class CGXTextCellTipWnd;

// The cell tip the control factory gives each control of its tip rows: decides whether a cell's
// text (or "#BMP" picture) cannot be seen whole, which tip window shows it, and fills that
// window in. Owned by its control; all measurements are in screen coordinates, since the tip is
// a top-level window.
class CGXCellTipStatic : public CGXCellTipBase
{
public:
    // Tip flags: why the cell needs a tip. Any non-zero set means it does.
    static constexpr int kWider = 1;           // wider than the room in the cell
    static constexpr int kHigher = 2;          // higher than the room in the cell
    static constexpr int kOutOfGridX = 4;      // past the grid window's client area
    static constexpr int kOutOfGridY = 8;
    static constexpr int kOutOfScreenX = 16;   // past the virtual screen
    static constexpr int kOutOfScreenY = 32;

    static constexpr DWORD kTextTip = 1;
    static constexpr DWORD kPictureTip = 2;

    explicit CGXCellTipStatic(CGXControl* pControl);
    ~CGXCellTipStatic() override;

    // The maker registered with the control factory.
    static CGXCellTipBase* Make(CGXControl* pControl);

    // The tip flags, returned through the BOOL.
    BOOL NeedShowCellTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) override;
    // kPictureTip for a "#BMP" text of a control without an edit window, else kTextTip.
    DWORD GetCellTipId(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) override;
    // Sizes, places (hidden) and fills the text or picture tip window for the cell.
    void InitializeCellTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                           CWnd* pTipWnd) override;

    CGXControl* m_pControl;    // not owned

protected:
    CString GetCellText(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
    // The cell inside its borders (right and bottom keep one pixel of theirs).
    CRect GetCellScreenRect(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
    // The control's text rectangle.
    CRect GetTextScreenRect(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
    // The text in the style's font at the grid's zoom, on the grid window's DC; 0 x 0 for a
    // style without a font.
    CSize GetTextExtent(const CGXStyle& style, const CString& text);
    // Where the cell's drawing puts the text in the text rectangle.
    CPoint GetTextOrigin(const CGXStyle& style, const CString& text, const CRect& rectText);
    // Flags 4, 8, 16 and 32 of a rectangle on the screen.
    int GetOutsideFlags(const CRect& rect);
    int NeedShowPictureTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, const CString& text);
    // The style's LOGFONT with height and width scaled by the zoom; FALSE without a font.
    BOOL GetZoomedLogFont(const CGXStyle& style, LOGFONT& lf);
    void InitializeTextTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                           CGXTextCellTipWnd* pTipWnd);
    void InitializePictureTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                              CGXStaticBitmapCellTipWnd* pTipWnd);
};
