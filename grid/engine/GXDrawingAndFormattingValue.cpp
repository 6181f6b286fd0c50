/*
 * Turns a value into text: a registered number formatting implementation does it all; without one,
 * type, format and places are ignored.
 */
#include "grid/engine/GXDrawingAndFormatting.h"

#include "grid/engine/GXAbstractNumberFormattingImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXStyle.h"

// Value formatting of the drawing-and-formatting object: the one part that needs the style.

CString& CGXDrawingAndFormatting::FormatValue(CString& strRet, const CGXStyle& style,
                                              LPCTSTR pszValue, unsigned nValueType,
                                              int nFormat, int nPlaces)
{
    if (CGXAbstractNumberFormattingImp* imp = GXGetAppData()->m_pNumberFormattingImp)
        return imp->FormatValue(strRet, style, pszValue, nValueType, nFormat, nPlaces);
    // Text given by the caller wins over the style's own value, and even an empty string counts as
    // given.
    if (pszValue != nullptr)
        strRet = pszValue;
    else if (style.GetIncludeValue())
        strRet = style.GetValue();
    else
        strRet.Empty();
    return strRet;
}
