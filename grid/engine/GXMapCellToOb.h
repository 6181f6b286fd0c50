#pragma once

#include "grid/engine/MapNdxToOb.h"

// The grid core's cache of composed cell styles, keyed by (row, column): the cell map with a
// run-time class of its own.
class CGXMapCellToOb : public CMapNdxToOb
{
    DECLARE_SERIAL(CGXMapCellToOb)
public:
    explicit CGXMapCellToOb(INT_PTR nBlockSize = 10) : CMapNdxToOb(nBlockSize) {}
    ~CGXMapCellToOb() override;
};
