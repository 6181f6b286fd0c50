/*
 * Owns one native image list and passes drawing and editing calls on to the ImageList_ functions.
 * A Create overload has to succeed before the other calls have a list to work on. A further Create
 * is refused until DeleteImageList has cleared the handle.
 */
#include "platform/ui/framework/ImageList.h"

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"

CImageList::CImageList() = default;

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    if (m_hImageList != nullptr)
        return FALSE;
    m_hImageList = ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
    return m_hImageList != nullptr;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(nBitmapID))
        return FALSE;
    // The image height is the bitmap's full height; only the width is given. A 64x15 bitmap with
    // cx 16 yields four 16x15 images.
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    if (!Create(cx, bm.bmHeight, crMask != CLR_NONE ? ILC_MASK : ILC_COLOR, 0, nGrow))
        return FALSE;
    // Add returns the first new index, 0 for this empty list, so only a negative value is a
    // failure. The list is then destroyed, which lets Create be called again.
    if (Add(&bitmap, crMask) < 0) {
        DeleteImageList();
        return FALSE;
    }
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    if (m_hImageList == nullptr)
        return FALSE;
    ImageList_Destroy(m_hImageList);
    // Clearing the handle keeps the destructor from destroying the same list again after an
    // explicit call.
    m_hImageList = nullptr;
    return TRUE;
}

int CImageList::GetImageCount() const
{
    return ImageList_GetImageCount(m_hImageList);
}

BOOL CImageList::GetIconSize(int* cx, int* cy) const
{
    return ImageList_GetIconSize(m_hImageList, cx, cy);
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Add(m_hImageList, pbmImage != nullptr ? HBITMAP(*pbmImage) : nullptr,
                         pbmMask != nullptr ? HBITMAP(*pbmMask) : nullptr);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ImageList_AddMasked(m_hImageList, pbmImage != nullptr ? HBITMAP(*pbmImage) : nullptr,
                               crMask);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Replace(m_hImageList, nImage,
                             pbmImage != nullptr ? HBITMAP(*pbmImage) : nullptr,
                             pbmMask != nullptr ? HBITMAP(*pbmMask) : nullptr);
}

BOOL CImageList::Remove(int nImage)
{
    return ImageList_Remove(m_hImageList, nImage);
}

COLORREF CImageList::SetBkColor(COLORREF cr)
{
    return ImageList_SetBkColor(m_hImageList, cr);
}

COLORREF CImageList::GetBkColor() const
{
    return ImageList_GetBkColor(m_hImageList);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    // GetSafeHdc needs an object to be called on, so a null pDC ends here as a failed draw.
    if (pDC == nullptr)
        return FALSE;
    return ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
}
