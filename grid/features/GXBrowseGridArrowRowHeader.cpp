/*
 * Ties a row's place in the browser to one of three marker bitmaps, which it loads on construction
 * and deletes on destruction. GetBitmapId works out the marker from the browser's current cell,
 * edit mode and append row, while Draw passes the work to the plain header.
 */
#include "grid/features/GXBrowseGridArrowRowHeader.h"

#include "grid/features/GXBrowseParam.h"
#include "grid/features/GXBrowserGrid.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/InstanceHandle.h"

const GXControlClass CGXBrowseGridArrowRowHeader::classCGXBrowseGridArrowRowHeader = {
    "CGXBrowseGridArrowRowHeader", &CGXHeader::classCGXHeader};

CGXBrowseGridArrowRowHeader::CGXBrowseGridArrowRowHeader(CGXBrowserGrid* pGrid)
    : CGXHeader(pGrid), m_pBrowser(pGrid)
{
    const HINSTANCE instance = AfxGetInstanceHandle();
    m_hbmEdit = ::LoadBitmap(instance, MAKEINTRESOURCE(kEditBitmap));
    m_hbmAppend = ::LoadBitmap(instance, MAKEINTRESOURCE(kAppendBitmap));
    m_hbmCurrent = ::LoadBitmap(instance, MAKEINTRESOURCE(kCurrentBitmap));
}

CGXBrowseGridArrowRowHeader::~CGXBrowseGridArrowRowHeader()
{
    // LoadBitmap answers NULL for a picture it cannot find, so a handle may be null here.
    for (HBITMAP bitmap : {m_hbmEdit, m_hbmAppend, m_hbmCurrent})
        if (bitmap != nullptr)
            ::DeleteObject(bitmap);
}

UINT CGXBrowseGridArrowRowHeader::GetBitmapId(ROWCOL nRow)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    const BOOL current = m_pBrowser->GetCurrentCell(row, col) && row == nRow;
    const int mode = m_pBrowser->GetEditMode();
    // Tested first, so the current row of a running append gets the edit picture, not the append
    // one.
    if (current && mode != CGXBrowseParam::noMode)
        return kEditBitmap;
    // With append row 11, row 11 qualifies, and row 12 too while a mode is on.
    const ROWCOL appendRow = m_pBrowser->GetAppendRow();
    if (appendRow != CGXBrowserGrid::kNoRow &&
        (nRow == appendRow || (mode != CGXBrowseParam::noMode && nRow == appendRow + 1)))
        return kAppendBitmap;
    return current ? kCurrentBitmap : 0;
}

void CGXBrowseGridArrowRowHeader::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol,
                                       const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    if (m_pBrowser->IsPrinting())
        return;
    // The pictures would go over the header; none of them is in the resources.
    CGXHeader::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
}
