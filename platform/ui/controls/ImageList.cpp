/*
 * Keeps same-sized pictures with their transparency masks and paints them onto a device context. A
 * caller creates a list, adds bitmaps that are cut into cells, draws cells by index and finally
 * destroys the list. Handles are looked up in a set of live lists before they are dereferenced.
 * Adding and replacing share one cutting step, which blackens transparent pixels, and masked
 * drawing depends on that blackening when it combines mask and image.
 */
#include "platform/ui/controls/ImageList.h"

#include "platform/ui/window/PaintQt.h"

#include <QImage>

#include <memory>
#include <set>
#include <vector>

struct IMAGELIST
{
    // Both sizes are above zero in a created list; the cutting loop advances by cx and would not
    // end with zero.
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    // CLR_NONE means no background, so masked images are drawn transparently until a colour is
    // set.
    COLORREF bk = CLR_NONE;
    // Entry i pairs with masks[i], so both vectors must grow, shrink and be cleared together.
    std::vector<QImage> images;    // each cx × cy; black where the mask is 1
    std::vector<QImage> masks;     // white (1) where transparent, black (0) where drawn
};

namespace {

// The pixels of a bitmap; null for a handle that is not a bitmap.
const QImage* PixelsOf(HBITMAP bitmap)
{
    if (bitmap == nullptr)
        return nullptr;
    // The returned pointer borrows from the bitmap object, so the bitmap must outlive its use.
    GdiPtr data = Gdi::Object(bitmap, OBJ_BITMAP);
    return data != nullptr ? &data->image : nullptr;
}

// A memory DC holding a copy of `image` for one blit.
class CSourceDC
{
public:
    CSourceDC(const QImage& image, bool mono)
    {
        auto data = std::make_shared<CGdiData>();
        data->type = OBJ_BITMAP;
        data->image = image;
        // A mono bitmap takes its colours from the target DC's text and background colours when
        // blitted, which the mask drawing uses.
        data->mono = mono;
        m_bitmap = Gdi::AddObject(data);
        m_dc = ::CreateCompatibleDC(nullptr);
        m_old = ::SelectObject(m_dc, m_bitmap);
    }
    // The old object goes back in first, because GDI does not delete a bitmap that is still
    // selected into a DC.
    ~CSourceDC()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteDC(m_dc);
        ::DeleteObject(m_bitmap);
    }
    // A copy would release the same DC and bitmap twice.
    CSourceDC(const CSourceDC&) = delete;
    CSourceDC& operator=(const CSourceDC&) = delete;
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// The lists alive now: a handle outside this set fails.
std::set<HIMAGELIST>& LiveLists()
{
    static std::set<HIMAGELIST> lists;
    return lists;
}

IMAGELIST* ListOf(HIMAGELIST himl)
{
    // Only the pointer's value is compared, so a destroyed handle is rejected without reading its
    // memory.
    return himl != nullptr && LiveLists().count(himl) != 0 ? himl : nullptr;
}

int CountOf(const IMAGELIST& list)
{
    return static_cast<int>(list.images.size());
}

// Cuts `image` into images of the list, with the mask's 1 pixels transparent.
int AddPixels(IMAGELIST& list, const QImage& image, const QImage* mask)
{
    if (image.width() < list.cx || image.height() < list.cy)
        return -1;
    const int first = CountOf(list);
    // Only whole cells are taken: a 50-pixel-wide bitmap with cx 16 gives cells at 0, 16 and 32,
    // and the last 2 columns are dropped. Rows below cy are ignored too.
    for (int left = 0; left + list.cx <= image.width(); left += list.cx) {
        // The cell is a separate copy, so blackening pixels below leaves the caller's bitmap as it
        // was.
        QImage part =
            image.copy(left, 0, list.cx, list.cy).convertToFormat(QImage::Format_RGB32);
        QImage bits(list.cx, list.cy, QImage::Format_RGB32);
        bits.fill(Qt::black);
        if (mask != nullptr)
            for (int y = 0; y < list.cy; ++y)
                for (int x = 0; x < list.cx; ++x) {
                    // The mask is laid out like the whole bitmap, so its x is offset by the cell's
                    // left edge.
                    const QPoint at(left + x, y);
                    // A mask smaller than the image leaves the rest drawn.
                    if (mask->rect().contains(at) && (mask->pixel(at) & 0xFFFFFF) != 0) {
                        bits.setPixel(x, y, 0xFFFFFFFFu);
                        part.setPixel(x, y, 0xFF000000u);
                    }
                }
        list.images.push_back(std::move(part));
        list.masks.push_back(std::move(bits));
    }
    return first;
}

// The mask of `image` that marks the pixels of colour `key` transparent.
QImage MaskOf(const QImage& image, COLORREF key)
{
    QImage mask(image.size(), QImage::Format_RGB32);
    // The top byte is cut off on both sides of the comparison, so alpha cannot prevent a match.
    const QRgb rgb = Gdi::ToRgb(key) & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            mask.setPixel(x, y, (image.pixel(x, y) & 0xFFFFFF) == rgb ? 0xFFFFFFFFu : 0xFF000000u);
    return mask;
}

} // namespace

// The two unnamed counts are ignored, since the vectors grow as images are added.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int)
{
    if (cx <= 0 || cy <= 0)
        return nullptr;
    auto* list = new IMAGELIST;
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    LiveLists().insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST himl)
{
    IMAGELIST* list = ListOf(himl);
    if (list == nullptr)
        return FALSE;
    // The handle leaves the set before its memory is freed, so later calls with it fail in ListOf.
    LiveLists().erase(list);
    delete list;
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy)
{
    const IMAGELIST* list = ListOf(himl);
    if (list == nullptr || cx == nullptr || cy == nullptr)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST himl)
{
    const IMAGELIST* list = ListOf(himl);
    return list != nullptr ? CountOf(*list) : 0;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask)
{
    IMAGELIST* list = ListOf(himl);
    const QImage* image = PixelsOf(hbmImage);
    if (list == nullptr || image == nullptr)
        return -1;
    // A mask given to a list without ILC_MASK is dropped; a missing mask leaves all pixels drawn.
    return AddPixels(*list, *image, (list->flags & ILC_MASK) ? PixelsOf(hbmMask) : nullptr);
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask)
{
    IMAGELIST* list = ListOf(himl);
    const QImage* image = PixelsOf(hbmImage);
    if (list == nullptr || image == nullptr)
        return -1;
    // Without a key colour or a mask list nothing is made transparent, so pixels of the key colour
    // keep their colour.
    if (crMask == CLR_NONE || !(list->flags & ILC_MASK))
        return AddPixels(*list, *image, nullptr);
    const QImage mask = MaskOf(*image, crMask);
    return AddPixels(*list, *image, &mask);
}

BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask)
{
    IMAGELIST* list = ListOf(himl);
    if (list == nullptr || i < 0 || i >= CountOf(*list))
        return FALSE;
    const QImage* image = PixelsOf(hbmImage);
    if (image == nullptr)
        return FALSE;
    // The bitmap is cut into a temporary list first, so a failure leaves the old entry untouched.
    // Of a wider bitmap only the first cell is used; success guarantees that there is one.
    IMAGELIST one;
    one.cx = list->cx;
    one.cy = list->cy;
    one.flags = list->flags;
    if (AddPixels(one, *image, (list->flags & ILC_MASK) ? PixelsOf(hbmMask) : nullptr) < 0)
        return FALSE;
    list->images[static_cast<std::size_t>(i)] = one.images.front();
    list->masks[static_cast<std::size_t>(i)] = one.masks.front();
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST himl, int i)
{
    IMAGELIST* list = ListOf(himl);
    if (list == nullptr)
        return FALSE;
    if (i == -1) {
        list->images.clear();
        list->masks.clear();
        return TRUE;
    }
    if (i < 0 || i >= CountOf(*list))
        return FALSE;
    // Later images move down by one, so indexes a caller holds beyond i must be adjusted.
    list->images.erase(list->images.begin() + i);
    list->masks.erase(list->masks.begin() + i);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk)
{
    IMAGELIST* list = ListOf(himl);
    if (list == nullptr)
        return CLR_NONE;
    // CLR_NONE as a result is ambiguous: either the handle failed or the list had no background
    // before.
    const COLORREF old = list->bk;
    list->bk = clrBk;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl)
{
    const IMAGELIST* list = ListOf(himl);
    return list != nullptr ? list->bk : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle)
{
    const IMAGELIST* list = ListOf(himl);
    if (list == nullptr || hdcDst == nullptr || i < 0 || i >= CountOf(*list))
        return FALSE;
    const int cx = list->cx, cy = list->cy;
    const auto index = static_cast<std::size_t>(i);
    // ILD_MASK is tested first and takes precedence over the other styles, even for a list without
    // ILC_MASK, whose masks are all black.
    if (fStyle & ILD_MASK) {
        // The mask itself, coloured by the target as every monochrome blit is.
        CSourceDC mask(list->masks[index], true);
        return ::BitBlt(hdcDst, x, y, cx, cy, mask.Dc(), 0, 0, SRCCOPY);
    }
    CSourceDC image(list->images[index], false);
    // Without ILC_MASK the cell is copied opaquely, and the list's background colour plays no
    // part.
    if (!(list->flags & ILC_MASK))
        return ::BitBlt(hdcDst, x, y, cx, cy, image.Dc(), 0, 0, SRCCOPY);
    const bool transparent = (fStyle & ILD_TRANSPARENT) || list->bk == CLR_NONE;
    // The DC's colours come back unchanged, the background fill's included.
    const COLORREF text = ::GetTextColor(hdcDst);
    const COLORREF bk = ::GetBkColor(hdcDst);
    if (!transparent) {
        ::SetBkColor(hdcDst, list->bk);
        // RECT's right and bottom are exclusive, so x + cx and y + cy cover exactly one cell.
        const RECT fill{x, y, x + cx, y + cy};
        ::ExtTextOut(hdcDst, 0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr);
    }
    // Mask 1 → white keeps the destination under SRCAND, 0 → black clears it for the image.
    ::SetTextColor(hdcDst, RGB(0, 0, 0));
    ::SetBkColor(hdcDst, RGB(255, 255, 255));
    CSourceDC mask(list->masks[index], true);
    // A transparent pixel ends as (dest AND white) OR black = dest, and a drawn one as (dest AND
    // black) OR image = image. The result is held so that the DC's colours are restored even when
    // this blit fails.
    const BOOL masked = ::BitBlt(hdcDst, x, y, cx, cy, mask.Dc(), 0, 0, SRCAND);
    ::SetTextColor(hdcDst, text);
    ::SetBkColor(hdcDst, bk);
    return masked && ::BitBlt(hdcDst, x, y, cx, cy, image.Dc(), 0, 0, SRCPAINT);
}
