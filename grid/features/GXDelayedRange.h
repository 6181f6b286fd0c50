#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/DWordArray.h"
#include "platform/core/Object.h"

// One area of cells whose spans still have to be worked out, with the rows of it already
// done as sorted, disjoint intervals (m_adwStart[k]..m_adwEnd[k]). Once every row is done the
// intervals are dropped and m_bDone is set. Held by CGXDelayedRangePool.
class CGXDelayedRange : public CObject
{
    DECLARE_SERIAL(CGXDelayedRange)
public:
    CGXDelayedRange() = default;
    explicit CGXDelayedRange(const CGXRange& range) : m_range(range) {}
    ~CGXDelayedRange() override = default;
    CGXDelayedRange(const CGXDelayedRange&) = delete;

    // The range (its archive form), the starts, the ends.
    void Serialize(CArchive& ar) override;
    virtual CGXDelayedRange& operator=(const CGXDelayedRange& src);

    // Marks rows nFrom..nTo done; FALSE when they all were already.
    BOOL MarkRowsEvaluated(ROWCOL nFrom, ROWCOL nTo);
    // Pending again, nothing evaluated.
    void Reset();
    BOOL HasEvaluatedRows() const { return !m_adwStart.IsEmpty(); }
    BOOL IsRowEvaluated(ROWCOL nRow) const;

    CGXRange m_range;
    CDWordArray m_adwStart;
    CDWordArray m_adwEnd;
    BOOL m_bDone = FALSE;
};
