/*
 * Keeps its own copy of the offered formats and hands them out by format number or in order.
 * AttachFormats fills the list, GetData builds on GetGlobalData, which makes a fresh block for
 * each request, and m_nextFormat is the cursor that BeginEnumFormats and GetNextFormat share.
 */
#include "platform/ui/framework/OleDataObject.h"

#include <cstring>

namespace {

bool AcceptsGlobal(LPFORMATETC lpFormatEtc)
{
    // The tymed field is a set of bits, so a request that lists global memory among other media
    // passes too; a null pointer means no restriction.
    return lpFormatEtc == nullptr || (lpFormatEtc->tymed & TYMED_HGLOBAL) != 0;
}

}  // namespace

COleDataObject::COleDataObject() = default;
COleDataObject::~COleDataObject() = default;

void COleDataObject::AttachFormats(
    const std::vector<std::pair<CLIPFORMAT, std::vector<BYTE>>>& formats)
{
    m_formats = formats;
    // A cursor left over from an earlier list would skip formats of the new one.
    m_nextFormat = 0;
}

void COleDataObject::Release()
{
    m_formats.clear();
    m_nextFormat = 0;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) const
{
    if (!AcceptsGlobal(lpFormatEtc))
        return FALSE;
    for (const auto& [format, bytes] : m_formats)
        if (format == cfFormat)
            return TRUE;
    return FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) const
{
    if (!AcceptsGlobal(lpFormatEtc))
        return nullptr;
    for (const auto& [format, bytes] : m_formats) {
        // If a format is listed twice, the first entry wins.
        if (format != cfFormat)
            continue;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        if (block == nullptr)
            return nullptr;
        if (!bytes.empty()) {
            void* data = GlobalLock(block);
            std::memcpy(data, bytes.data(), bytes.size());
            GlobalUnlock(block);
        }
        return block;
    }
    return nullptr;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium,
                             LPFORMATETC lpFormatEtc) const
{
    if (lpStgMedium == nullptr)
        return FALSE;
    HGLOBAL block = GetGlobalData(cfFormat, lpFormatEtc);
    if (block == nullptr)
        return FALSE;
    lpStgMedium->tymed = TYMED_HGLOBAL;
    lpStgMedium->hGlobal = block;
    // With no release object named, whoever receives the medium has to free the block.
    lpStgMedium->pUnkForRelease = nullptr;
    return TRUE;
}

void COleDataObject::BeginEnumFormats()
{
    m_nextFormat = 0;
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC lpFormatEtc)
{
    if (lpFormatEtc == nullptr || m_nextFormat >= m_formats.size())
        return FALSE;
    *lpFormatEtc = FORMATETC{};
    lpFormatEtc->cfFormat = m_formats[m_nextFormat++].first;
    return TRUE;
}
