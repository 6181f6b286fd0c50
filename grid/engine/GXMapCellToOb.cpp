/*
 * Gives the cell map its own serializable run-time class, schema 0.
 */
#include "grid/engine/GXMapCellToOb.h"

IMPLEMENT_SERIAL(CGXMapCellToOb, CMapNdxToOb, 0)

CGXMapCellToOb::~CGXMapCellToOb() = default;
