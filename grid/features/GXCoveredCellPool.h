#pragma once

#include "grid/engine/GXPtrArrayPtrArray.h"
#include "grid/engine/GXRange.h"
#include "platform/core/Object.h"

// Which covered range each cell belongs to: per row a pointer array by column whose entries
// are the list positions (in the parameter object's covered-cells list) of the covering
// range, NULL for none. Derived from the list, owned by the parameter object, made and rebuilt
// through CGXCoveredCellPoolImp. Nothing of it is archived: it is rebuilt after loading.
class CGXCoveredCellPool : public CObject
{
    DECLARE_DYNCREATE(CGXCoveredCellPool)
public:
    CGXCoveredCellPool() = default;
    ~CGXCoveredCellPool() override = default;
    CGXCoveredCellPool(const CGXCoveredCellPool&) = delete;

    // The list position of the range covering the cell, or NULL.
    virtual POSITION Lookup(ROWCOL nRow, ROWCOL nCol) const;
    // pos non-NULL: enters the range under pos. Every cell of it is checked first: a cell
    // held by another range refuses with FALSE and changes nothing. Entries right of the
    // range that still hold pos (a wider earlier extent) are cleared. A single cell answers
    // FALSE. pos NULL: per row, clears the entries from nLeft on that equal the one there.
    // TRUE when a row was handled.
    virtual BOOL SetSpan(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight,
                         POSITION pos);

    void RemoveAll() { m_apRows.DeleteAll(); }

    CGXPtrArrayPtrArray m_apRows;
};
