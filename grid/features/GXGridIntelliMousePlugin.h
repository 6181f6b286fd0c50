#pragma once

#include "grid/features/GXIntelliMousePlugin.h"

class CGXGridCore;

// The wheel and panning on a grid: scrolls and zooms through the grid core itself rather
// than through scroll-bar messages, a page being what the grid shows below its frozen rows
// (columns). Made by the grid's InstallIntelliMouse (maker "IntelliMouse"); owned by the
// grid's plug-in list.
class CGXGridIntelliMousePlugin : public CGXIntelliMousePlugin
{
    DECLARE_DYNAMIC(CGXGridIntelliMousePlugin)

public:
    explicit CGXGridIntelliMousePlugin(CGXGridCore* pGrid);

    int GetZoom() override;
    void SetZoom(int nZoom) override;
    void VScroll(UINT nSBCode, UINT nCount) override;
    void HScroll(UINT nSBCode, UINT nCount) override;

protected:
    CGXGridCore* m_pGrid;    // not owned; the grid owns this plug-in
};

// The maker "IntelliMouse": the plug-in for the grid, kept in its wheel plug-in slot.
void GXInstallIntelliMousePlugin(CGXGridCore* pGrid);
