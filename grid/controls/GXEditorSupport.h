#pragma once

#include "grid/engine/GXGridCore.h"

class CDC;
class CFont;
class CGXStyle;
class CWnd;

// Set while a windowed editor moves the focus itself: the grid does not take the focus leaving
// it as the user leaving the grid. The earlier state comes back when the guard goes.
class CGXFocusChangeGuard
{
public:
    explicit CGXFocusChangeGuard(CGXGridCore* pGrid)
        : m_pGrid(pGrid), m_bOld(pGrid->m_bLockKillFocus)
    {
        pGrid->m_bLockKillFocus = TRUE;
    }
    ~CGXFocusChangeGuard() { m_pGrid->m_bLockKillFocus = m_bOld; }
    CGXFocusChangeGuard(const CGXFocusChangeGuard&) = delete;
    CGXFocusChangeGuard& operator=(const CGXFocusChangeGuard&) = delete;

private:
    CGXGridCore* m_pGrid;
    BOOL m_bOld;
};

// The cell's font (the standard style's where the cell names none) at the grid's zoom, upright,
// for an editor window laid over the cell; nullptr when it cannot be made. The caller owns it.
CFont* GXCreateEditorFont(CGXGridCore* pGrid, const CGXStyle& style,
                          const CGXStyle* pStandardStyle);

// An editor window's erase: white, then the cell's interior when a style is bound (pStyle may
// be nullptr). Answers TRUE, the erase being done.
BOOL GXEraseEditorBackground(CGXGridCore* pGrid, CWnd* pEditor, CDC* pDC, const CGXStyle* pStyle);

// A combo box's chosen index as its cell stores it: decimal digits.
CString GXDecimalText(LONG value);

// Ctrl+C, Ctrl+X and Shift+Del in an editor replace what the clipboard held: the copy does not
// empty it itself.
void EmptyTheClipboard(HWND hOwner);
