#pragma once

#include "platform/core/Object.h"
#include "platform/ui/gdi/WinGdi.h"

#include <memory>

class CBitmap;
class CDC;

struct IMAGELIST;
using HIMAGELIST = IMAGELIST*;

#define ILC_MASK 0x0001
#define ILC_COLOR 0x0000
#define ILC_COLORDDB 0x00FE
#define ILC_COLOR4 0x0004
#define ILC_COLOR8 0x0008
#define ILC_COLOR16 0x0010
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020
#define ILD_NORMAL 0x0000
#define ILD_TRANSPARENT 0x0001
#define ILD_MASK 0x0010
#define ILD_IMAGE 0x0020
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

// A row of same-sized images (toolbar buttons, tree and list icons), each with an optional
// monochrome mask: 1 where the image is transparent. Drawing goes through the DC's blits, so
// the GDI rules of the target apply: masked drawing is the classic SRCAND of the mask, then
// SRCPAINT of the image, whose transparent pixels are kept black.
class CImageList : public CObject
{
public:
    CImageList();
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // From a bitmap resource cut into images `cx` wide; `crMask` marks the transparent colour
    // (CLR_NONE: none).
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL DeleteImageList();

    int GetImageCount() const;
    BOOL GetIconSize(int* cx, int* cy) const;
    // Adds every image of a bitmap as wide as a multiple of the image width; returns the index
    // of the first, or -1.
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    // Removes one image, or all of them for -1.
    BOOL Remove(int nImage);
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const;
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

// Handle-level access for code that keeps only the HIMAGELIST (a tree control given one by
// TVM_SETIMAGELIST). A handle of a list that was deleted fails: FALSE, or a count of 0.
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
int ImageList_GetImageCount(HIMAGELIST himl);
// Draws as CImageList::Draw does.
BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
