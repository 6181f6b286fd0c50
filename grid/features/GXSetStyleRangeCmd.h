#pragma once

#include "grid/engine/GXRange.h"
#include "grid/features/GXCommand.h"

class CObArray;

// Puts back the styles a range had: one per cell, row by row (NULL where a cell had none),
// the data store's undo record possibly after them.
// Made by the command factory; the undo or redo list owns it.
class CGXSetStyleRangeCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXSetStyleRangeCmd)
public:
    CGXSetStyleRangeCmd(const CGXRange& range, int nType, CObArray* pStyles);
    ~CGXSetStyleRangeCmd() override;
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;
    void GiveStylesBack(CGXGridCore* pGrid) override;

    CGXRange m_range;
    int m_nType;
    CObArray* m_pStyles;
};
