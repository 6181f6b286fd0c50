#pragma once

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"

// A style of the grid's pool for one scope, given back to the grid on every path: the work
// style the features compose a cell into before asking its control.
class CGXPooledStyle
{
public:
    explicit CGXPooledStyle(CGXGridCore* pGrid) : m_pGrid(pGrid), m_pStyle(pGrid->AllocStyle())
    {
    }
    ~CGXPooledStyle() { m_pGrid->FreeStyle(m_pStyle); }
    CGXPooledStyle(const CGXPooledStyle&) = delete;
    CGXPooledStyle& operator=(const CGXPooledStyle&) = delete;
    CGXStyle& operator*() const { return *m_pStyle; }
    CGXStyle* get() const { return m_pStyle; }

private:
    CGXGridCore* m_pGrid;
    CGXStyle* m_pStyle;
};
