#pragma once

#include "platform/core/GlobalMemory.h"
#include "platform/core/MapStringToPtr.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/ui/gdi/Rect.h"

class CDC;

// One packed DIB (header, palette, bits) in global memory. A block given to Attach stays its
// giver's (the release flag is set); a block loaded from a resource is the object's and is
// freed with GlobalFree.
class CGXDIB : public CObject
{
    DECLARE_SERIAL(CGXDIB)

public:
    CGXDIB() = default;
    ~CGXDIB() override;

    // Takes the block and reads palette size, width and height from its header; FALSE for a
    // null handle or a block too short for a header.
    BOOL Attach(HGLOBAL hDIB);
    HGLOBAL Detach();
    BOOL LoadFromResource(LPCTSTR lpszName);
    void Draw(CDC* pDC, const CRect& rect, int nMode, UINT nFlags, LPCRECT lpSrc = nullptr);

    HGLOBAL m_hDIB = nullptr;
    int m_nPaletteSize = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    BOOL m_bRelease = TRUE;

private:
    void Release();
};

// The library-wide cache from a cell's bitmap value ("#BMP(12)", "#BMP(\"name\")", prefix in
// any case) to the DIB of that bitmap resource, loading each name once; a failed load is
// cached as a null handle, so the cell shows its text without another look-up.
class CGXDIBPool : public CObject
{
public:
    ~CGXDIBPool() override;

    virtual HGLOBAL GetDIB(LPCTSTR pszValue);
    // The resource key of a value: nullptr for no bitmap reference, MAKEINTRESOURCE(id) for
    // the id form (strName "#id"), the name for the quoted form (strName the name).
    virtual LPCTSTR ParseBitmapValue(LPCTSTR pszValue, CString& strName);
    virtual HGLOBAL LoadDIB(LPCTSTR lpszKey);
    // "#BMP(" + '"' + name + '"' + ")".
    virtual void FormatQuotedValue(LPCTSTR pszName, CString& strValue);
    virtual void FormatIdValue(UINT nID, CString& strValue);
    void FreeAll();

    CMapStringToPtr m_mapDIB{10};
};

// The pool in use, made on first use.
CGXDIBPool* GetDIBPool();
// Frees every cached DIB; the library's termination calls it.
void GXFreeDIBPool();

// Copies a packed DIB into the rectangle: mode 0 at natural size (aligned by nFlags' DT_CENTER,
// DT_RIGHT, DT_VCENTER, DT_BOTTOM, cut where larger), 1 stretched, 2 scaled keeping its
// proportions. lpSrc chooses part of the bitmap (the whole by default).
void StretchDIBToDC(CDC* pDC, HGLOBAL hDIB, const CRect& rect, int nMode, UINT nFlags,
                    LPCRECT lpSrc = nullptr);

// A copy of a RT_BITMAP resource in moveable, zero-initialised global memory; nullptr when the
// resource is not found.
HGLOBAL LoadDIBResource(LPCTSTR lpszName);
