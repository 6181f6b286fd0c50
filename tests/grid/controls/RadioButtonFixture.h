/*
 * Helpers for tests that need the button strip bitmap either usable or broken, and a grid with one
 * fixed covered cell. RegisterButtonStrip registers the program's bitmaps first and, if asked,
 * registers a truncated strip over the same id. CCoveredFirstRows answers covered-cell queries
 * from constants and holds no state.
 */
#pragma once

#include "grid/engine/GXAbstractGridCoveredCellsImp.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXRange.h"
#include "resources/Bitmaps.h"

#include "platform/ui/gdi/WinGdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace grid_test {

// The button strip's resource as shipped, or cut short so that no bitmap can be made of it.
// The bitmap registry keeps the bytes for the process's life.
inline void RegisterButtonStrip(bool whole)
{
    ASSERT_TRUE(RegisterResourceBitmaps());
    if (whole)
        return;
    const std::vector<BYTE>* strip = nullptr;
    for (const BitmapResource& b : ResourceBitmaps())
        if (b.nID == kGXButtonStripBitmap)
            strip = b.dib;
    ASSERT_NE(strip, nullptr);
    // Static because the registry goes on using these bytes after the function returns.
    static const std::vector<BYTE> cut(strip->begin(), strip->begin() + 60);
    ASSERT_TRUE(AfxRegisterBitmapResource(MAKEINTRESOURCE(kGXButtonStripBitmap), cut.data(),
                                          static_cast<DWORD>(cut.size())));
}

// Rows 1 to 3 of column 1 are one covered cell.
class CCoveredFirstRows : public CGXAbstractGridCoveredCellsImp
{
public:
    BOOL SetCoveredCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, int) override
    {
        return FALSE;
    }
    // The result points at the caller's own range, filled in; outside the block it is null and
    // range stays as it was.
    CGXRange* GetCoveredRange(CGXGridCore*, ROWCOL nRow, ROWCOL nCol, CGXRange& range) override
    {
        if (nRow < 1 || nRow > 3 || nCol != 1)
            return nullptr;
        range = CGXRange(1, 1, 3, 1);
        return &range;
    }
    BOOL StoreCoveredCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, BOOL) override
    {
        return FALSE;
    }
    void UpdateCoveredCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
    void ExpandRange(CGXGridCore*, CGXRange& range) override
    {
        // A cell range that touches the block grows to contain it: rows 2 to 5 of columns 1 to 4
        // become rows 1 to 5.
        if (range.IsCells() && range.left <= 1 && range.right >= 1 && range.top <= 3 &&
            range.bottom >= 1)
            range.SetUnion(CGXRange(range), CGXRange(1, 1, 3, 1));
    }
    void PrepareRemoveRows(CGXGridCore*, ROWCOL, ROWCOL, UINT&, int) override {}
    void PrepareRemoveCols(CGXGridCore*, ROWCOL, ROWCOL, UINT&, int) override {}
};

} // namespace grid_test
