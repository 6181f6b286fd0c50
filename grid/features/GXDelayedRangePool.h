#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/DWordArray.h"
#include "platform/core/ObArray.h"

class CGXDelayedRange;

// The areas whose floated or merged spans are still to be worked out: the float and merge
// features add what changed and, just before rows are drawn, take the pending columns of
// those rows. Ranges are kept for reuse once done. Owned by the grid's parameter object,
// made through CGXDelayedRangePoolImp; archived as its object array.
class CGXDelayedRangePool : public CObject
{
    DECLARE_SERIAL(CGXDelayedRangePool)
public:
    CGXDelayedRangePool() = default;
    ~CGXDelayedRangePool() override;
    CGXDelayedRangePool(const CGXDelayedRangePool&) = delete;

    void Serialize(CArchive& ar) override;
    // Drops its own done ranges, then appends copies of every range of src.
    virtual CGXDelayedRangePool& operator=(const CGXDelayedRangePool& src);

    // Adds a pending cell range (joined with a pending one it continues, or reusing a done
    // one); FALSE when memory ran out and the area could not be noted.
    BOOL AddRange(const CGXRange& range);
    // Caps every range's bottom row (right column) at nRow (nCol).
    void SetMaxRow(ROWCOL nRow);
    void SetMaxCol(ROWCOL nCol);
    // Cuts every pending range that meets the area at columns nLeft and nRight, so each
    // pending range lies inside or outside them.
    void SplitRanges(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight);
    // The pending columns of rows nTop..nBottom within nLeft..nRight, which become done (a
    // row is handed out once):
    // per row k (from nTop) adwFirst[k]..adwLast[k], adwFirst[k] 0xFFFFFFFF when none.
    // TRUE when anything was pending. Done ranges of earlier queries are dropped first.
    BOOL EvalRows(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight,
                  CDWordArray& adwFirst, CDWordArray& adwLast);
    void RemoveDoneRanges();
    void RemoveAll();

    INT_PTR GetCount() const { return m_Ranges.GetSize(); }
    CGXDelayedRange* GetAt(INT_PTR nIndex) const;

    CObArray m_Ranges;
};
