#pragma once

#include "grid/engine/GXAbstractCellPoolImps.h"

// Makes the parameter objects' covered-cell pools and rebuilds them from the covered-cells
// list: one object in the application data (m_pCoveredCellPoolImp), deleted at exit.
class CGXCoveredCellPoolImp : public CGXAbstractCoveredCellPoolImp
{
public:
    CObject* CreatePool() override;
    void UpdatePool(CObject* pPool, const CGXRangeList& coveredCells) override;
};

// The "CoveredCellPool" maker: installs the feature when the application data has none.
void GXInstallCoveredCellPoolImp();
