#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CGXStyle;

// The interface of the number-formatting feature (application data slot
// m_pNumberFormattingImp): value text to display text under a style's number format, and typed
// text to a number with the format it looks like. CGXDrawingAndFormatting forwards to it.
class CGXAbstractNumberFormattingImp
{
public:
    virtual ~CGXAbstractNumberFormattingImp() = default;

    // The display text of pszValue (of type nValueType: 0 text, 1 number, 2 formula, 3 error)
    // under the style's format and places; without pszValue, of the style's value and value
    // type. nFormat and nPlaces are not read: the style's own apply. Returns strRet.
    virtual CString& FormatValue(CString& strRet, const CGXStyle& style, LPCTSTR pszValue,
                                 unsigned nValueType, int nFormat, int nPlaces) = 0;

    // TRUE when the whole text is a number in one of the accepted forms; then d receives it
    // and, when both pointers are given, the format code and places it looks like.
    virtual BOOL ParseNumber(LPCTSTR pszValue, double& d, unsigned* pnFormat,
                             unsigned* pnPlaces) = 0;
};
