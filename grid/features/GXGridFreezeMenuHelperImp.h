#pragma once

#include "grid/engine/GXAbstractGridFreezeMenuHelperImp.h"

// The freeze commands: a selected block of whole columns (rows) is moved to the front and kept
// there while the rest scrolls, and put back where it came from on unfreezing. What a freeze
// did is remembered in the parameter object (m_anFreezeMenu: position, count and origin, for
// columns, then for rows). One per grid, in its m_pFreezeMenuHelperImp slot, owned by the
// grid's delete list; keeps no data of its own.
class CGXGridFreezeMenuHelperImp : public CGXAbstractGridFreezeMenuHelperImp
{
public:
    BOOL CanFreezeCols(CGXGridCore* pGrid) override;
    BOOL CanUnfreezeCols(CGXGridCore* pGrid) override;
    void FreezeCols(CGXGridCore* pGrid) override;
    void UnfreezeCols(CGXGridCore* pGrid) override;
    BOOL CanFreezeRows(CGXGridCore* pGrid) override;
    BOOL CanUnfreezeRows(CGXGridCore* pGrid) override;
    void FreezeRows(CGXGridCore* pGrid) override;
    void UnfreezeRows(CGXGridCore* pGrid) override;
};

// The "FreezeMenuHelper" maker.
void GXInstallFreezeMenuHelperImp(CGXGridCore* pGrid);
