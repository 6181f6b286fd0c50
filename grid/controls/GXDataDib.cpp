#include "grid/controls/GXDataDib.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/gdi/WinGdi.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;

// Does the block hold a header this platform draws and every row it promises? Drawing reads
// the rows without knowing the block's length.
bool PackedDibFits(HGLOBAL hDib)
{
    const SIZE_T size = GlobalSize(hDib);
    if (size < kInfoHeaderSize || size > 0xFFFFFFFFu)
        return false;
    const auto* block = static_cast<const BYTE*>(GlobalLock(hDib));
    if (block == nullptr)
        return false;
    HBITMAP bitmap = CreateBitmapFromPackedDib(block, static_cast<DWORD>(size));
    GlobalUnlock(hDib);
    if (bitmap == nullptr)
        return false;
    ::DeleteObject(bitmap);
    return true;
}

} // namespace

CGXDataDib::CGXDataDib() = default;

CGXDataDib::~CGXDataDib() = default;

HGLOBAL DibFromVariant(const VARIANT* pVariant, BOOL bKeepFileHeader)
{
    if (pVariant == nullptr || pVariant->vt != (VT_ARRAY | VT_UI1) || pVariant->parray == nullptr)
        return nullptr;
    SAFEARRAY* psa = pVariant->parray;
    const std::size_t n = psa->rgsabound[0].cElements;

    // A private copy: the array is unlocked again before the search.
    std::vector<BYTE> bytes;
    try {
        bytes.resize(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    void* data = nullptr;
    if (SafeArrayAccessData(psa, &data) != S_OK)
        return nullptr;
    if (n > 0)
        std::memcpy(bytes.data(), data, n);
    VERIFY(SafeArrayUnaccessData(psa) == S_OK);

    std::size_t p = 0;
    while (p + 1 < n && !(bytes[p] == 'B' && bytes[p + 1] == 'M'))
        ++p;
    // A pair too near the end holds no bitmap: n - p - 14 would pass below zero or leave a
    // block too short for the information header.
    if (p + 1 >= n || n - p < kFileHeaderSize + kInfoHeaderSize)
        return nullptr;

    const std::size_t skip = bKeepFileHeader ? 0 : kFileHeaderSize;
    const std::size_t size = n - p - skip;
    HGLOBAL hDib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (hDib == nullptr)
        return nullptr;
    if (void* block = GlobalLock(hDib)) {
        std::memcpy(block, bytes.data() + p + skip, size);
        GlobalUnlock(hDib);
    }
    return hDib;
}

HGLOBAL DrawVariantDib(CDC* pDC, const VARIANT* pVariant, const RECT* pRect, int nMode,
                       UINT nAlignFlags, const RECT* pSourceRect, HGLOBAL hDib, BOOL bFreeAfter)
{
    if (hDib == nullptr)
        hDib = DibFromVariant(pVariant, FALSE);
    if (hDib == nullptr)
        return nullptr;
    if (pDC != nullptr && pRect != nullptr && PackedDibFits(hDib))
        StretchDIBToDC(pDC, hDib, CRect(*pRect), nMode, nAlignFlags, pSourceRect);
    if (bFreeAfter)
        GlobalFree(hDib);
    return hDib;
}
