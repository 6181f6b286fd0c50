#pragma once

#include "grid/engine/GXDIBPool.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/OleVariant.h"

class CDC;

// A DIB whose picture comes from cell data (a byte vector holding a bitmap file) rather than
// from a resource.
class CGXDataDib : public CGXDIB
{
public:
    CGXDataDib();
    ~CGXDataDib() override;
};

// The packed DIB of the bitmap file inside a byte vector variant (VT_ARRAY | VT_UI1), in new
// moveable, zeroed global memory the caller frees; bytes in front of the first 'B' 'M' pair
// are skipped. With bKeepFileHeader the 14-byte file header stays in front. NULL for another
// variant type, for bytes without the pair, or when the pair leaves no room for the file and
// information headers.
HGLOBAL DibFromVariant(const VARIANT* pVariant, BOOL bKeepFileHeader);

// Draws a packed DIB (hDib, or when NULL one made from the variant) with StretchDIBToDC's
// modes and alignment; a block too short for its header, colour table and rows draws nothing.
// With bFreeAfter the handle is freed. Returns the handle drawn (freed or not), NULL when
// there was none.
HGLOBAL DrawVariantDib(CDC* pDC, const VARIANT* pVariant, const RECT* pRect, int nMode,
                       UINT nAlignFlags, const RECT* pSourceRect, HGLOBAL hDib, BOOL bFreeAfter);
