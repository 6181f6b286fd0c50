#include "grid/engine/GXDrawingAndFormatting.h"

#include "grid/engine/GXAbstractNumberFormattingImp.h"
#include "grid/engine/GXAppData.h"
// TODO(issue 7): drop the guard once the style object is in the tree.
#if __has_include("grid/engine/GXStyle.h")
#include "grid/engine/GXStyle.h"
#define TORVELLAN_HAVE_STYLE 1
#endif

// Value formatting of the drawing-and-formatting object: the one part that needs the style.

CString& CGXDrawingAndFormatting::FormatValue(CString& strRet, const CGXStyle& style,
                                              LPCTSTR pszValue, unsigned nValueType,
                                              int nFormat, int nPlaces)
{
    if (CGXAbstractNumberFormattingImp* imp = GXGetAppData()->m_pNumberFormattingImp)
        return imp->FormatValue(strRet, style, pszValue, nValueType, nFormat, nPlaces);
    if (pszValue != nullptr)
        strRet = pszValue;
#ifdef TORVELLAN_HAVE_STYLE
    else if (style.GetIncludeValue())
        strRet = style.GetValue();
#endif
    else
        strRet.Empty();
    return strRet;
}
