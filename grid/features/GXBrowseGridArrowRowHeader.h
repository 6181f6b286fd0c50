#pragma once

#include "grid/controls/GXHeader.h"

class CGXBrowserGrid;

// The row header of a record-browsing grid (control id 52533): marks the current record, the
// record being edited and the append row with a small picture. The program's resources hold
// none of the three pictures, so the header draws as a plain one.
class CGXBrowseGridArrowRowHeader : public CGXHeader
{
public:
    static constexpr UINT kEditBitmap = 20020;
    static constexpr UINT kAppendBitmap = 20021;
    static constexpr UINT kCurrentBitmap = 20022;

    explicit CGXBrowseGridArrowRowHeader(CGXBrowserGrid* pGrid);
    ~CGXBrowseGridArrowRowHeader() override;

    static const GXControlClass classCGXBrowseGridArrowRowHeader;
    const GXControlClass* GetControlClass() const override
    {
        return &classCGXBrowseGridArrowRowHeader;
    }

    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;

    // The picture the row's header shows (0: none).
    UINT GetBitmapId(ROWCOL nRow);

    BOOL m_bPressed = FALSE;

private:
    CGXBrowserGrid* m_pBrowser;
    HBITMAP m_hbmEdit = nullptr;
    HBITMAP m_hbmAppend = nullptr;
    HBITMAP m_hbmCurrent = nullptr;
};
