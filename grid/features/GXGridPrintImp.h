#pragma once

#include "grid/engine/GXAbstractGridPrintImp.h"

// The printing feature: splits a grid into pages of columns and rows (frozen ones repeated
// on every page, the user's page breaks honoured), prints one page with the grid's own
// drawing, and prints the header and footer tables of the grid properties with their tokens.
// The pages live in the core (m_awPageFirstRow, m_awPageFirstCol). One per grid, in its
// m_pPrintImp slot, owned by the grid's delete list; keeps no data of its own.
class CGXGridPrintImp : public CGXAbstractGridPrintImp
{
public:
    void OnGridBeginPrinting(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo) override;
    void OnGridPrint(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo) override;
    void OnGridEndPrinting(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo) override;
    void PrintHeaderFooter(CGXProperties* pProperties, CDC* pDC, CPrintInfo* pInfo,
                           CDocument* pDocument, CGXGridParam* pParam) override;
    int CalcHeaderFooterHeight(CDC* pDC, CGXData* pData, CGXStylesMap* pStylesMap) override;
    void DrawHeaderFooter(CGXProperties* pProperties, CDC* pDC, const CRect& rect,
                          CGXData* pData, CGXStylesMap* pStylesMap) override;
    CString ExpandTokens(CGXProperties* pProperties, LPCTSTR pszText) override;
    CString GetTokenValue(CGXProperties* pProperties, int nToken, CString& strRest) override;
    CString GetHeaderFooterDateFormat(CString& strRest) override;
};

// The "Print" maker.
void GXInstallPrintImp(CGXGridCore* pGrid);
