/*
 * Keeps a printer choice as two global memory handles and forwards the work on them to the
 * print-device feature, whose pointer the constructors fetch from the application data. Each
 * forwarder tests that pointer first. Only the archive format is handled here: saving asks the
 * feature for heap copies of both blocks and writes them with their sizes, while loading reads
 * them into vectors and hands those to the feature.
 */
#include "grid/engine/GXPrintDevice.h"

#include "grid/engine/GXAbstractPrintDeviceImp.h"
#include "grid/engine/GXAppData.h"
#include "platform/core/Archive.h"
#include "platform/core/ArchiveException.h"

#include <algorithm>
#include <memory>
#include <vector>

IMPLEMENT_SERIAL(CGXPrintDevice, CObject, 0)

namespace {

constexpr WORD kVersion = 1;

// One block of a loading archive: its size, then its bytes, all of them or an exception.
std::vector<BYTE> ReadBlock(CArchive& ar)
{
    DWORD size = 0;
    ar >> size;
    // When the archive can tell how much is left, an oversized block is refused before anything is
    // allocated for it.
    ULONGLONG remaining = 0;
    if (ar.GetRemainingBytes(remaining) && size > remaining)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    // In pieces, so that a size from a stream of unknown length allocates only what came.
    std::vector<BYTE> bytes;
    constexpr DWORD kPiece = 0x10000;
    // A size of 150000 is read as 65536, 65536 and 18928 bytes; a size of 0 skips the loop and
    // gives an empty vector.
    while (bytes.size() < size) {
        const DWORD piece = std::min<DWORD>(kPiece, size - static_cast<DWORD>(bytes.size()));
        const size_t at = bytes.size();
        bytes.resize(at + piece);
        if (ar.Read(bytes.data() + at, piece) != piece)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    }
    return bytes;
}

} // namespace

CGXPrintDevice::CGXPrintDevice() : m_pPrintDeviceImp(GXGetAppData()->m_pPrintDeviceImp) {}

CGXPrintDevice::CGXPrintDevice(const CGXPrintDevice& src)
    : CObject(), m_pPrintDeviceImp(GXGetAppData()->m_pPrintDeviceImp)
{
    // The handles are still null here, and without a feature they stay null, so the copy then has
    // no printer.
    SetDevice(src.m_hDN, src.m_hDM);
}

CGXPrintDevice::~CGXPrintDevice()
{
    // Goes through the feature pointer taken at construction, so the feature object must outlive
    // the device.
    Free();
}

CGXPrintDevice& CGXPrintDevice::operator=(const CGXPrintDevice& src)
{
    if (this != &src)
        SetDevice(src.m_hDN, src.m_hDM);
    return *this;
}

void CGXPrintDevice::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        BYTE* names = nullptr;
        BYTE* mode = nullptr;
        DWORD cbNames = 0, cbMode = 0;
        GetDeviceBlocks(names, cbNames, mode, cbMode);
        // Takes ownership before the first write, so that an exception from the archive does not
        // leak the copies.
        std::unique_ptr<BYTE[]> ownNames(names), ownMode(mode);
        ar << kVersion;
        // The sizes are written even when 0, because ReadBlock expects both: a device without
        // blocks stores 2 + 4 + 4 = 10 bytes.
        ar << cbNames;
        if (cbNames > 0)
            ar.Write(names, cbNames);
        ar << cbMode;
        if (cbMode > 0)
            ar.Write(mode, cbMode);
        return;
    }
    WORD version = 0;
    ar >> version;
    if (version != kVersion)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    const std::vector<BYTE> names = ReadBlock(ar);
    const std::vector<BYTE> mode = ReadBlock(ar);
    // An empty vector may give a null pointer, so the size of 0 is what marks a block as absent.
    SetDeviceBlocks(names.data(), static_cast<DWORD>(names.size()), mode.data(),
                    static_cast<DWORD>(mode.size()));
}

HDC CGXPrintDevice::GetPrinterDC()
{
    return m_pPrintDeviceImp != nullptr ? m_pPrintDeviceImp->GetPrinterDC(this) : nullptr;
}

void CGXPrintDevice::ResetPrinterDC()
{
    if (m_pPrintDeviceImp != nullptr)
        m_pPrintDeviceImp->ResetPrinterDC(this);
}

void CGXPrintDevice::SetDevice(HGLOBAL hDevNames, HGLOBAL hDevMode)
{
    if (m_pPrintDeviceImp != nullptr)
        m_pPrintDeviceImp->SetDevice(this, hDevNames, hDevMode);
}

void CGXPrintDevice::SetDeviceBlocks(const BYTE* pDevNames, DWORD cbDevNames,
                                     const BYTE* pDevMode, DWORD cbDevMode)
{
    if (m_pPrintDeviceImp != nullptr)
        m_pPrintDeviceImp->SetDeviceBlocks(this, pDevNames, cbDevNames, pDevMode, cbDevMode);
}

void CGXPrintDevice::Free()
{
    if (m_pPrintDeviceImp != nullptr)
        m_pPrintDeviceImp->Free(this);
}

void CGXPrintDevice::GetDeviceBlocks(BYTE*& pDevNames, DWORD& cbDevNames, BYTE*& pDevMode,
                                     DWORD& cbDevMode)
{
    // Cleared first, so that without a feature the caller gets null pointers, which delete[]
    // accepts, and sizes of 0.
    pDevNames = pDevMode = nullptr;
    cbDevNames = cbDevMode = 0;
    if (m_pPrintDeviceImp != nullptr)
        m_pPrintDeviceImp->GetDeviceBlocks(this, m_hDN, m_hDM, pDevNames, cbDevNames, pDevMode,
                                           cbDevMode);
}

void CGXPrintDevice::EnsureDevice()
{
    // Only the DEVNAMES handle is tested: a device that holds just a DEVMODE still gets the
    // default printer.
    if (m_pPrintDeviceImp != nullptr && m_hDN == nullptr)
        m_pPrintDeviceImp->SetDefaultPrinter(this);
}

void CGXPrintDevice::CopyToHandles(HGLOBAL& hDevNames, HGLOBAL& hDevMode)
{
    hDevNames = hDevMode = nullptr;
    if (m_pPrintDeviceImp != nullptr)
        m_pPrintDeviceImp->CopyToHandles(this, hDevNames, hDevMode);
}

BOOL CGXPrintDevice::IsSameAs(HGLOBAL hDevNames, HGLOBAL hDevMode)
{
    // Without a feature the answer is FALSE even when both sides hold nothing.
    return m_pPrintDeviceImp != nullptr
               ? m_pPrintDeviceImp->IsSameAs(this, hDevNames, hDevMode)
               : FALSE;
}

BOOL CGXPrintDevice::IsSameAsBlocks(const BYTE* pDevNames, DWORD cbDevNames,
                                    const BYTE* pDevMode, DWORD cbDevMode)
{
    return m_pPrintDeviceImp != nullptr
               ? m_pPrintDeviceImp->IsSameAsBlocks(this, pDevNames, cbDevNames, pDevMode,
                                                   cbDevMode)
               : FALSE;
}
