#include "platform/ui/controls/ImageList.h"

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/gdi/GdiQt.h"

#include <QImage>

#include <map>
#include <vector>

struct CImageList::Data
{
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    COLORREF bk = CLR_NONE;
    std::vector<QImage> images;    // each cx × cy; black where the mask is 1
    std::vector<QImage> masks;     // white (1) where transparent, black (0) where drawn
};

namespace {

// The pixels of a bitmap object; null for a handle that is not a bitmap.
const QImage* PixelsOf(CBitmap* bitmap)
{
    if (bitmap == nullptr)
        return nullptr;
    GdiPtr data = Gdi::Object(bitmap->m_hObject, OBJ_BITMAP);
    return data != nullptr ? &data->image : nullptr;
}

// A source DC holding a copy of `image` for one blit.
class CSourceDC
{
public:
    CSourceDC(const QImage& image, bool mono)
    {
        auto data = std::make_shared<CGdiData>();
        data->type = OBJ_BITMAP;
        data->image = image;
        data->mono = mono;
        m_bitmap = Gdi::AddObject(data);
        m_dc.Attach(::CreateCompatibleDC(nullptr));
        m_old = ::SelectObject(m_dc.m_hDC, m_bitmap);
    }
    ~CSourceDC()
    {
        ::SelectObject(m_dc.m_hDC, m_old);
        m_dc.DeleteDC();
        ::DeleteObject(m_bitmap);
    }
    CSourceDC(const CSourceDC&) = delete;
    CSourceDC& operator=(const CSourceDC&) = delete;
    CDC* Dc() { return &m_dc; }

private:
    CDC m_dc;
    HGDIOBJ m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// The lists alive now, by handle.
std::map<HIMAGELIST, CImageList*>& LiveLists()
{
    static std::map<HIMAGELIST, CImageList*> lists;
    return lists;
}

CImageList* ListOf(HIMAGELIST himl)
{
    const auto it = LiveLists().find(himl);
    return himl == nullptr || it == LiveLists().end() ? nullptr : it->second;
}

} // namespace

CImageList::CImageList() = default;

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int, int)
{
    if (m_data != nullptr || cx <= 0 || cy <= 0)
        return FALSE;
    m_data = std::make_unique<Data>();
    m_data->cx = cx;
    m_data->cy = cy;
    m_data->flags = nFlags;
    m_hImageList = reinterpret_cast<HIMAGELIST>(m_data.get());
    LiveLists()[m_hImageList] = this;
    return TRUE;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(nBitmapID))
        return FALSE;
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    if (!Create(cx, bm.bmHeight, crMask != CLR_NONE ? ILC_MASK : ILC_COLOR, 0, nGrow))
        return FALSE;
    if (Add(&bitmap, crMask) < 0) {
        DeleteImageList();
        return FALSE;
    }
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    if (m_data == nullptr)
        return FALSE;
    LiveLists().erase(m_hImageList);
    m_data.reset();
    m_hImageList = nullptr;
    return TRUE;
}

int CImageList::GetImageCount() const
{
    return m_data != nullptr ? static_cast<int>(m_data->images.size()) : 0;
}

BOOL CImageList::GetIconSize(int* cx, int* cy) const
{
    if (m_data == nullptr || cx == nullptr || cy == nullptr)
        return FALSE;
    *cx = m_data->cx;
    *cy = m_data->cy;
    return TRUE;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    const QImage* image = PixelsOf(pbmImage);
    if (m_data == nullptr || image == nullptr || image->width() < m_data->cx ||
        image->height() < m_data->cy)
        return -1;
    const QImage* mask = (m_data->flags & ILC_MASK) ? PixelsOf(pbmMask) : nullptr;
    const int first = GetImageCount();
    for (int left = 0; left + m_data->cx <= image->width(); left += m_data->cx) {
        QImage part = image->copy(left, 0, m_data->cx, m_data->cy).convertToFormat(
            QImage::Format_RGB32);
        QImage bits(m_data->cx, m_data->cy, QImage::Format_RGB32);
        bits.fill(Qt::black);
        if (mask != nullptr)
            for (int y = 0; y < m_data->cy; ++y)
                for (int x = 0; x < m_data->cx; ++x) {
                    const QPoint at(left + x, y);
                    // A mask smaller than the image leaves the rest drawn.
                    if (mask->rect().contains(at) && (mask->pixel(at) & 0xFFFFFF) != 0) {
                        bits.setPixel(x, y, 0xFFFFFFFFu);
                        part.setPixel(x, y, 0xFF000000u);
                    }
                }
        m_data->images.push_back(std::move(part));
        m_data->masks.push_back(std::move(bits));
    }
    return first;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    const QImage* image = PixelsOf(pbmImage);
    if (image == nullptr || m_data == nullptr)
        return -1;
    if (crMask == CLR_NONE || !(m_data->flags & ILC_MASK))
        return Add(pbmImage, static_cast<CBitmap*>(nullptr));
    // The mask colour marks the transparent pixels.
    QImage mask(image->size(), QImage::Format_RGB32);
    const QRgb key = Gdi::ToRgb(crMask) & 0xFFFFFF;
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x)
            mask.setPixel(x, y, (image->pixel(x, y) & 0xFFFFFF) == key ? 0xFFFFFFFFu : 0xFF000000u);
    CBitmap maskBitmap;
    auto data = std::make_shared<CGdiData>();
    data->type = OBJ_BITMAP;
    data->image = std::move(mask);
    data->mono = true;
    maskBitmap.Attach(Gdi::AddObject(data));
    return Add(pbmImage, &maskBitmap);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    if (m_data == nullptr || nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    CImageList one;
    one.Create(m_data->cx, m_data->cy, m_data->flags, 1, 0);
    if (one.Add(pbmImage, pbmMask) < 0)
        return FALSE;
    m_data->images[static_cast<std::size_t>(nImage)] = one.m_data->images.front();
    m_data->masks[static_cast<std::size_t>(nImage)] = one.m_data->masks.front();
    return TRUE;
}

BOOL CImageList::Remove(int nImage)
{
    if (m_data == nullptr)
        return FALSE;
    if (nImage == -1) {
        m_data->images.clear();
        m_data->masks.clear();
        return TRUE;
    }
    if (nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    m_data->images.erase(m_data->images.begin() + nImage);
    m_data->masks.erase(m_data->masks.begin() + nImage);
    return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF cr)
{
    if (m_data == nullptr)
        return CLR_NONE;
    const COLORREF old = m_data->bk;
    m_data->bk = cr;
    return old;
}

COLORREF CImageList::GetBkColor() const
{
    return m_data != nullptr ? m_data->bk : CLR_NONE;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    if (m_data == nullptr || pDC == nullptr || nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    const int cx = m_data->cx, cy = m_data->cy;
    const auto index = static_cast<std::size_t>(nImage);
    if (nStyle & ILD_MASK) {
        // The mask itself, coloured by the target as every monochrome blit is.
        CSourceDC mask(m_data->masks[index], true);
        return pDC->BitBlt(pt.x, pt.y, cx, cy, mask.Dc(), 0, 0, SRCCOPY);
    }
    CSourceDC image(m_data->images[index], false);
    if (!(m_data->flags & ILC_MASK))
        return pDC->BitBlt(pt.x, pt.y, cx, cy, image.Dc(), 0, 0, SRCCOPY);
    const bool transparent = (nStyle & ILD_TRANSPARENT) || m_data->bk == CLR_NONE;
    // The DC's colours come back unchanged, the background fill's included.
    const COLORREF text = pDC->GetTextColor();
    const COLORREF bk = pDC->GetBkColor();
    if (!transparent)
        pDC->FillSolidRect(pt.x, pt.y, cx, cy, m_data->bk);
    // Mask 1 → white keeps the destination under SRCAND, 0 → black clears it for the image.
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkColor(RGB(255, 255, 255));
    CSourceDC mask(m_data->masks[index], true);
    const BOOL masked = pDC->BitBlt(pt.x, pt.y, cx, cy, mask.Dc(), 0, 0, SRCAND);
    pDC->SetTextColor(text);
    pDC->SetBkColor(bk);
    return masked && pDC->BitBlt(pt.x, pt.y, cx, cy, image.Dc(), 0, 0, SRCPAINT);
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy)
{
    const CImageList* list = ListOf(himl);
    return list != nullptr ? list->GetIconSize(cx, cy) : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST himl)
{
    const CImageList* list = ListOf(himl);
    return list != nullptr ? list->GetImageCount() : 0;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle)
{
    CImageList* list = ListOf(himl);
    if (list == nullptr || hdcDst == nullptr)
        return FALSE;
    return list->Draw(CDC::FromHandle(hdcDst), i, POINT{x, y}, fStyle);
}
