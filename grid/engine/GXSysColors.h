#pragma once

#include "platform/core/DWordArray.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/WinDef.h"

#include <memory>

class CBitmap;

// The grid library's cache of system colours for drawing (GXGetSysColors): the first 24
// indexed colours and the named colours the painting code uses. Refreshed at start-up and when
// the system colours change; CGXAppData::GetSysColorCached reads it. It also holds the
// drop-down arrows of the combo buttons, recoloured at each refresh.
class CGXSysColors
{
public:
    // The drop-down arrow's bitmap resources: normal, and disabled on a cell that is not
    // current.
    static constexpr UINT kDropDownBitmap = 20028;
    static constexpr UINT kDropDownDisabledBitmap = 20211;

    // Number of indexed colours a refresh caches.
    static constexpr int kCachedCount = 24;

    // Loads the arrow cursor and sets the version-dependent words (this platform is NT 10).
    CGXSysColors();
    ~CGXSysColors();
    CGXSysColors(const CGXSysColors&) = delete;
    CGXSysColors& operator=(const CGXSysColors&) = delete;

    // Re-reads the cached colours from the system-colour table and reloads the arrows in the
    // button colours.
    void UpdateSysColors();
    // Frees the arrows (the library's termination): GDI objects must not outlive it.
    void FreeBitmaps();
    // The arrows; nullptr while the resource is missing or could not be loaded.
    CBitmap* GetDropDownBitmap() const { return m_pbmDropDown.get(); }
    CBitmap* GetDropDownDisabledBitmap() const { return m_pbmDropDownDisabled.get(); }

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

private:
    std::unique_ptr<CBitmap> m_pbmDropDown;
    std::unique_ptr<CBitmap> m_pbmDropDownDisabled;
};

// The one colour cache of the process.
CGXSysColors* GXGetSysColors();
