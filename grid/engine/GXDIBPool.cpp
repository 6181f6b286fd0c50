/*
 * Loads device-independent bitmaps from resources, caches them for cell values such as "#BMP(12)",
 * and draws them. The pool parses a value into a key, loads the block on first request and keeps
 * the handle until it is emptied, so callers only borrow it. CGXDIB instead wraps a single block
 * and draws it through StretchDIBToDC, which reads sizes and pixels from the locked memory. The
 * pool is one shared object, created on demand without locking.
 */
#include "grid/engine/GXDIBPool.h"

#include "grid/engine/GXDrawingAndFormatting.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinPaint.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <memory>

IMPLEMENT_SERIAL(CGXDIB, CObject, 0xFFFF)

namespace {

constexpr char kPrefix[] = "#BMP(";
// Length of the prefix without its terminator. The parser both compares and skips this many
// characters, so it has to change together with the text.
constexpr int kPrefixLength = 5;

std::unique_ptr<CGXDIBPool>& PoolInstance()
{
    static std::unique_ptr<CGXDIBPool> pool;
    return pool;
}

// The header fields a DIB's drawing needs, read byte by byte from the locked block.
struct DibHeader
{
    LONG width = 0;
    LONG height = 0;
    int paletteSize = 0;
};

// The size is checked before locking, so the header fields lie inside the block. The values are
// copied out because the pointer is no longer used after the unlock; on failure the caller's
// header is left unchanged.
bool ReadHeader(HGLOBAL hDIB, DibHeader& header)
{
    if (hDIB == nullptr || GlobalSize(hDIB) < sizeof(BITMAPINFOHEADER))
        return false;
    const auto* info = static_cast<const BITMAPINFOHEADER*>(GlobalLock(hDIB));
    if (info == nullptr)
        return false;
    header.width = info->biWidth;
    header.height = info->biHeight;
    header.paletteSize = GetDIBColorCount(info);
    GlobalUnlock(hDIB);
    return true;
}

} // namespace

// --- CGXDIB

CGXDIB::~CGXDIB()
{
    Release();
}

void CGXDIB::Release()
{
    // Deliberate: a block with the release flag belongs to whoever attached it; only a block
    // loaded here is freed.
    if (m_hDIB != nullptr && !m_bRelease)
        GlobalFree(m_hDIB);
    m_hDIB = nullptr;
}

BOOL CGXDIB::Attach(HGLOBAL hDIB)
{
    DibHeader header;
    if (!ReadHeader(hDIB, header))
        return FALSE;
    // Only reached once the new header has been read, so a failed attach leaves the current bitmap
    // in place.
    Release();
    m_hDIB = hDIB;
    m_bRelease = TRUE;
    m_nPaletteSize = header.paletteSize;
    m_nWidth = header.width;
    m_nHeight = header.height;
    return TRUE;
}

// Hands the block over without freeing it. The caller then has to free one that was loaded here;
// the stored sizes keep their values.
HGLOBAL CGXDIB::Detach()
{
    HGLOBAL hDIB = m_hDIB;
    m_hDIB = nullptr;
    return hDIB;
}

BOOL CGXDIB::LoadFromResource(LPCTSTR lpszName)
{
    HGLOBAL hDIB = LoadDIBResource(lpszName);
    if (!Attach(hDIB)) {
        // A failed Attach does not take the block, so it would leak without this.
        if (hDIB != nullptr)
            GlobalFree(hDIB);
        return FALSE;
    }
    // Attach has just set the flag for a foreign block. Clearing it makes Release free this one.
    m_bRelease = FALSE;
    return TRUE;
}

void CGXDIB::Draw(CDC* pDC, const CRect& rect, int nMode, UINT nFlags, LPCRECT lpSrc)
{
    StretchDIBToDC(pDC, m_hDIB, rect, nMode, nFlags, lpSrc);
}

// --- CGXDIBPool

CGXDIBPool::~CGXDIBPool()
{
    FreeAll();
}

// Sets strName to the cache key and returns the key for loading. #BMP("logo") gives the name logo
// and a pointer into strName, valid only while that string lives unchanged; #BMP(12) gives the
// name #12 and the integer resource 12. The prefix matches in either case.
LPCTSTR CGXDIBPool::ParseBitmapValue(LPCTSTR pszValue, CString& strName)
{
    strName.Empty();
    if (pszValue == nullptr || ::strncasecmp(pszValue, kPrefix, kPrefixLength) != 0)
        return nullptr;
    const char* p = pszValue + kPrefixLength;
    if (*p == '"') {
        const char* end = std::strchr(p + 1, '"');
        if (end == nullptr)
            return nullptr;
        strName = CString(p + 1, static_cast<int>(end - p - 1));
        return strName.GetString();
    }
    // A resource id is a WORD: a number past it, or one past 32 bits, would wrap and name
    // another bitmap ("#BMP(4294967297)" as bitmap 1).
    CIntegerRead read;
    const LONG number = ReadLongText(p, &read);
    if (read.nChars == 0 || read.bStopped || number < 1 || number > 0xFFFF)
        return nullptr;
    const auto id = static_cast<UINT>(number);
    strName.Format("#%u", id);
    return MAKEINTRESOURCE(id);
}

HGLOBAL CGXDIBPool::GetDIB(LPCTSTR pszValue)
{
    CString name;
    LPCTSTR key = ParseBitmapValue(pszValue, name);
    if (key == nullptr)
        return nullptr;
    void* cached = nullptr;
    if (m_mapDIB.Lookup(name, cached))
        return cached;
    HGLOBAL hDIB = LoadDIB(key);
    // A failed load is stored too, as null, so the resource is not searched for again until
    // FreeAll.
    m_mapDIB.SetAt(name, hDIB);
    return hDIB;
}

HGLOBAL CGXDIBPool::LoadDIB(LPCTSTR lpszKey)
{
    return LoadDIBResource(lpszKey);
}

// The reverse of ParseBitmapValue for names. A name containing a quote would be cut there when
// read back.
void CGXDIBPool::FormatQuotedValue(LPCTSTR pszName, CString& strValue)
{
    strValue.Format("%s%c%s%c)", kPrefix, '"', pszName != nullptr ? pszName : "", '"');
}

void CGXDIBPool::FormatIdValue(UINT nID, CString& strValue)
{
    strValue.Format("%s%u)", kPrefix, nID);
}

// Handles given out by GetDIB become invalid here.
void CGXDIBPool::FreeAll()
{
    for (POSITION pos = m_mapDIB.GetStartPosition(); pos != nullptr;) {
        CString name;
        void* hDIB = nullptr;
        m_mapDIB.GetNextAssoc(pos, name, hDIB);
        if (hDIB != nullptr)
            GlobalFree(hDIB);
    }
    m_mapDIB.RemoveAll();
}

CGXDIBPool* GetDIBPool()
{
    std::unique_ptr<CGXDIBPool>& pool = PoolInstance();
    if (!pool)
        pool = std::make_unique<CGXDIBPool>();
    return pool.get();
}

// Empties the pool but keeps the object, so pointers from GetDIBPool stay valid; it does not
// create a pool just to empty it.
void GXFreeDIBPool()
{
    if (std::unique_ptr<CGXDIBPool>& pool = PoolInstance())
        pool->FreeAll();
}

// --- drawing

void StretchDIBToDC(CDC* pDC, HGLOBAL hDIB, const CRect& rect, int nMode, UINT nFlags,
                    LPCRECT lpSrc)
{
    DibHeader header;
    if (!ReadHeader(hDIB, header))
        return;
    const auto* block = static_cast<const BYTE*>(GlobalLock(hDIB));
    if (block == nullptr)
        return;
    // The pixels follow the header and a colour table of four bytes per entry: with 256 colours
    // they start at 40 + 1024 = 1064.
    const BYTE* bits = block + sizeof(BITMAPINFOHEADER) + header.paletteSize * 4;
    CRect src = lpSrc != nullptr ? CRect(*lpSrc) : CRect(0, 0, header.width, header.height);
    CRect dst = rect;

    // Mode 0 draws unscaled: a smaller image is placed by the flags, a larger one cropped. An
    // image 16 wide centred in 20 has 4 spare, so it moves right by 2. Mode 2 scales in
    // proportion, and other modes stretch to the whole rectangle.
    if (nMode == 0) {
        if (src.Width() < dst.Width()) {
            const int spare = dst.Width() - src.Width();
            if (nFlags & DT_CENTER)
                dst.left += spare / 2;
            else if (nFlags & DT_RIGHT)
                dst.left += spare;
            dst.right = dst.left + src.Width();
        } else {
            src.right = src.left + dst.Width();
        }
        if (src.Height() < dst.Height()) {
            const int spare = dst.Height() - src.Height();
            if (nFlags & DT_VCENTER)
                dst.top += spare / 2;
            else if (nFlags & DT_BOTTOM)
                dst.top += spare;
            dst.bottom = dst.top + src.Height();
        } else if (!(nFlags & DT_BOTTOM)) {
            // Rows of a DIB count from its bottom line: the top part starts higher up.
            src.top = src.bottom - dst.Height();
        } else {
            // Keeps the bottom part: for 30 rows in a height of 20, source rows 0 to 20 from the
            // bottom line, against 10 to 30 for the top part.
            src.bottom = src.top + dst.Height();
        }
    } else if (nMode == 2 && src.Width() > 0 && src.Height() > 0) {
        // Scale in thousandths; the smaller ratio lets both sides fit. An image of 200 by 100 in
        // 100 by 100 gives min(500, 1000) = 500, hence 100 by 50. Division rounds down, so 3 into
        // 10 gives 3333 and a width of 9.
        const int scale = std::min(dst.Width() * 1000 / src.Width(),
                                   dst.Height() * 1000 / src.Height());
        const int width = src.Width() * scale / 1000;
        const int height = src.Height() * scale / 1000;
        if (nFlags & DT_CENTER)
            dst.left += (dst.Width() - width) / 2;
        else if (nFlags & DT_RIGHT)
            dst.left += dst.Width() - width;
        if (nFlags & DT_VCENTER)
            dst.top += (dst.Height() - height) / 2;
        else if (nFlags & DT_BOTTOM)
            dst.top += dst.Height() - height;
        // Set last, because the alignment above still needs the full width and height of the
        // rectangle.
        dst.right = dst.left + width;
        dst.bottom = dst.top + height;
    }

    ::StretchDIBits(pDC->GetSafeHdc(), dst.left, dst.top, dst.Width(), dst.Height(), src.left,
                    src.top, src.Width(), src.Height(), bits,
                    reinterpret_cast<const BITMAPINFO*>(block), DIB_RGB_COLORS, SRCCOPY);
    GlobalUnlock(hDIB);
}
