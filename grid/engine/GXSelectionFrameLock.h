#pragma once

#include "grid/engine/GXGridCore.h"

// Keeps the spreadsheet-style selection frame locked (not redrawn) while an operation that
// changes many cells runs, and restores the previous lock when it ends.
class CGXSelectionFrameLock
{
public:
    explicit CGXSelectionFrameLock(CGXGridCore* pGrid)
        : m_pGrid(pGrid), m_bOldLock(pGrid->LockSelectionFrame(TRUE, TRUE))
    {
    }
    ~CGXSelectionFrameLock() { m_pGrid->LockSelectionFrame(m_bOldLock, TRUE); }
    CGXSelectionFrameLock(const CGXSelectionFrameLock&) = delete;
    CGXSelectionFrameLock& operator=(const CGXSelectionFrameLock&) = delete;

private:
    CGXGridCore* m_pGrid;
    BOOL m_bOldLock;
};
