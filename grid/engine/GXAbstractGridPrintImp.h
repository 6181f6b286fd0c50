#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Rect.h"

class CDC;
class CDocument;
class CGXData;
class CGXGridCore;
class CGXGridParam;
class CGXProperties;
class CGXStylesMap;
class CPrintInfo;

// The interface of the printing feature (grid slot m_pPrintImp), in slot order: the core's
// printing operations and the page header and footer of the grid properties, which reach it
// through the first grid registered for them. The feature itself comes with the grid features.
class CGXAbstractGridPrintImp
{
public:
    virtual ~CGXAbstractGridPrintImp() = default;
    virtual void OnGridBeginPrinting(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo) = 0;
    virtual void OnGridPrint(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo) = 0;
    virtual void OnGridEndPrinting(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo) = 0;
    virtual void PrintHeaderFooter(CGXProperties* pProperties, CDC* pDC, CPrintInfo* pInfo,
                                   CDocument* pDocument, CGXGridParam* pParam) = 0;
    virtual int CalcHeaderFooterHeight(CDC* pDC, CGXData* pData, CGXStylesMap* pStylesMap) = 0;
    virtual void DrawHeaderFooter(CGXProperties* pProperties, CDC* pDC, const CRect& rect,
                                  CGXData* pData, CGXStylesMap* pStylesMap) = 0;
    virtual CString ExpandTokens(CGXProperties* pProperties, LPCTSTR pszText) = 0;
    virtual CString GetTokenValue(CGXProperties* pProperties, int nToken, CString& strRest) = 0;
    virtual CString GetHeaderFooterDateFormat(CString& strRest) = 0;
};
