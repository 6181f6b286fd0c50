#pragma once

#include "grid/engine/GXAbstractNumberFormattingImp.h"

// The number-formatting feature: the format codes 0..31 of a style's "Format" (display text of
// a numeric value) and the parser of typed numbers ($, thousands separators, parentheses for
// negatives, exponents). Installed once per process into the application data by
// GXInstallNumberFormattingImp; reached through CGXDrawingAndFormatting.
//
// Every conversion is locale-independent: values are read and printed in the "C" form and the
// application data's separators are put into the text afterwards.
class CGXNumberFormattingImp : public CGXAbstractNumberFormattingImp
{
public:
    CString& FormatValue(CString& strRet, const CGXStyle& style, LPCTSTR pszValue,
                         unsigned nValueType, int nFormat, int nPlaces) override;
    BOOL ParseNumber(LPCTSTR pszValue, double& d, unsigned* pnFormat,
                     unsigned* pnPlaces) override;

    // The display text of the numeric value d (stored as value) under a format code 0..31
    // with places 0..15: the part of FormatValue after the style has been read.
    static CString FormatNumber(unsigned format, unsigned places, double d,
                                const CString& value);
};

// Fills the application data's number-formatting slot when it is empty (the object goes to
// the delete-at-exit list); otherwise nothing.
void GXInstallNumberFormattingImp();
