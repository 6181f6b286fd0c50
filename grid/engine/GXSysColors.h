#pragma once

#include "platform/core/DWordArray.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/WinDef.h"

// The grid library's cache of system colours for drawing (GXGetSysColors): the first 24
// indexed colours and the named colours the painting code uses. Refreshed at start-up and when
// the system colours change; CGXAppData::GetSysColorCached reads it.
class CGXSysColors
{
public:
    // Number of indexed colours a refresh caches.
    static constexpr int kCachedCount = 24;

    // Loads the arrow cursor and sets the version-dependent words (this platform is NT 10).
    CGXSysColors();

    // Re-reads the cached colours from the system-colour table.
    void UpdateSysColors();

    CDWordArray m_arrColors;
    int m_nCount = 0;

    COLORREF m_clrBtnFace = 0;
    COLORREF m_clrBtnShadow = 0;
    COLORREF m_clrBtnHilite = 0;
    COLORREF m_clrWindowFrame = 0;
    COLORREF m_clr3dLight = 0;
    COLORREF m_clr3dDkShadow = 0;
    COLORREF m_clrWindowText = 0;
    COLORREF m_clrWindow = 0;
    COLORREF m_clrHighlight = 0;
    COLORREF m_clrHighlightText = 0;

    HCURSOR m_hcurArrow = nullptr;
    int m_nVersionWord1 = 1;    // 2 from major version 4 on
    int m_nVersionWord2 = 1;
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    int m_bNewLook = 0;         // major version 4 or more
    // The bitmaps 20028 and 20211 are not in this program's resources, so none is held.
};

// The one colour cache of the process.
CGXSysColors* GXGetSysColors();
