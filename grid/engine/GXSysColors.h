#pragma once

#include "platform/core/DWordArray.h"
#include "platform/core/Types.h"

// The grid library's cache of system colours for drawing (GXGetSysColors): the first 24
// indexed colours and the named colours the painting code uses. Refreshed at start-up and when
// the system colours change; CGXAppData::GetSysColorCached reads it.
class CGXSysColors
{
public:
    // Number of indexed colours a refresh caches.
    static constexpr int kCachedCount = 24;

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
};

// The one colour cache of the process.
CGXSysColors* GXGetSysColors();
