#pragma once

#include "grid/engine/GXControl.h"

#include <cstdint>

class CGXStylesMap;

// The progress bar cell (control id 52536): shows the value as a bar from the cell's left edge,
// between a lower (51025) and an upper (51026) bound, with an optional caption (51027, a
// printf format given the value). It never becomes active; storing through it clamps the value
// to the bounds. One per grid, made by the control factory.
class CGXProgressCtrl : public CGXControl
{
public:
    explicit CGXProgressCtrl(CGXGridCore* pGrid);
    ~CGXProgressCtrl() override;

    static const GXControlClass classCGXProgressCtrl;
    const GXControlClass* GetControlClass() const override { return &classCGXProgressCtrl; }

    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode, int nType,
                    const CGXStyle* pOldStyle) override;

    // The caption: the format of 51027 given the value, or the format as it stands when it is
    // not a format of one integer.
    virtual void GetProgressText(CString& text, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
    // The bar's colour (the text colour) or the rest's (the interior).
    virtual COLORREF GetBarColor(BOOL bBar, const CGXStyle& style);
    // The caption in inverse colours where it lies on the bar.
    virtual COLORREF GetBarTextColor(BOOL bOnBar, const CGXStyle& style);

    static void AddUserAttributes(CGXStylesMap* pStylesMap);

    // A number as atol reads it: leading blanks, a sign, digits; 0 when none. Values beyond
    // 32 bits stop at the nearest end.
    static int32_t ReadNumber(LPCTSTR psz);
    // The bar's right edge in a cell from left to right for bounds L and H and value v.
    static int BarRight(int left, int right, int32_t nLower, int32_t nUpper, int32_t nValue);
    // Whether a user's caption format may be handed to printf with one int: at most one
    // conversion of d, i, u, x, X or o with flags, width and precision; "%%" allowed.
    static bool IsIntegerFormat(const CString& format);
    // The widest width or precision a caption format may ask for: no cell shows more
    // characters on one line.
    static constexpr int kMaxCaptionField = 255;

    static constexpr WORD kLowerAttribute = 51025;
    static constexpr WORD kUpperAttribute = 51026;
    static constexpr WORD kCaptionAttribute = 51027;

    // Value units per pixel of the last drawn cell.
    double m_dScale = 1.0;
};
