/*
 * Declares the bitmap wrapper, which adds no data of its own: its inline conversion reads the
 * handle kept in CGdiObject, and the creating calls report success as a BOOL.
 */
#pragma once

#include "platform/ui/framework/GdiObject.h"

class CDC;

// A bitmap: colour (32 bits) or monochrome (1 bit, 1 = white), selected into memory DCs.
class CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)

public:
    CBitmap() = default;
    static CBitmap* PASCAL FromHandle(HBITMAP hBitmap);
    // Lends the handle without detaching it, so the object still holds it and the caller must not
    // delete it.
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateBitmapIndirect(const BITMAP* lpBitmap);
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL LoadBitmap(UINT nIDResource);
    BOOL LoadBitmap(LPCSTR lpszResourceName);
    BOOL LoadMappedBitmap(UINT nIDBitmap, UINT nFlags = 0, LPCOLORMAP lpColorMap = nullptr,
                          int nMapSize = 0);
    int GetBitmap(BITMAP* pBitMap);
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const;
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits);
};
