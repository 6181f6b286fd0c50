#pragma once

#include "grid/engine/GXAbstractDateTimeImp.h"
#include "platform/core/String.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

#include <ctime>

class CGXStyle;

// Number of the 8x8 pattern bitmaps of pattern brushes (patterns 0..40).
constexpr int kGXPatternCount = 41;

// The library-wide object through which cell controls and the grid draw text and format
// values (GetDrawingAndFormatting). Formatting and number parsing go to the number-formatting
// feature of the application data; an application may install a derived object.
class CGXDrawingAndFormatting
{
public:
    virtual ~CGXDrawingAndFormatting() = default;

    // The display text of a value under the style's number format (see
    // CGXAbstractNumberFormattingImp::FormatValue). Without the feature: pszValue when given,
    // else the style's value when it has one, else an empty text. Returns strRet.
    virtual CString& FormatValue(CString& strRet, const CGXStyle& style,
                                 LPCTSTR pszValue = nullptr, unsigned nValueType = 0,
                                 int nFormat = -1, int nPlaces = -1);

    // The feature's parse (CGXAbstractNumberFormattingImp::ParseNumber); FALSE without it.
    virtual BOOL ParseNumber(LPCTSTR pszValue, double& d, unsigned* pnFormat = nullptr,
                             unsigned* pnPlaces = nullptr);
};

// The object in use, made on first use.
CGXDrawingAndFormatting* GetDrawingAndFormatting();
// Deletes the object in use and puts pNew in its place (nullptr: a default one on next use).
void SetDrawingAndFormatting(CGXDrawingAndFormatting* pNew);

// The date/time feature's operations, in its order. Without the feature the date order is
// kGXDateOrderUnknown, the time separator ':', parsing FALSE and formatting leaves the text.
void GXDateTimeInit();
int GXGetDateOrder(BOOL bReRead = FALSE, BOOL* pb4DigitYear = nullptr,
                   char* pcSeparator = nullptr);
char GXGetTimeSeparator(BOOL bReRead = FALSE);
BOOL GXParseDateTime(CGXDateTimeRecord& dt, LPCTSTR pszText, int nOrder = kGXDateOrderUnknown);
BOOL GXParseDateTime(struct tm& tmOut, LPCTSTR pszText, int nOrder = kGXDateOrderUnknown);
void GXFormatDateTime(CString& strRet, const CGXDateTimeRecord& dt);
void GXFormatTimeStamp(CString& strRet, const CTime& time);
