#pragma once

#include "platform/core/GlobalMemory.h"
#include "platform/core/Object.h"
#include "platform/ui/gdi/WinDef.h"

class CGXAbstractPrintDeviceImp;

// The printer chosen for one grid view: copies of its DEVNAMES and DEVMODE blocks and a
// printer DC made from them on demand, stored with the grid. All the work is the application's
// print-device feature's, taken when the device is made; without it every operation does
// nothing and answers 0 or NULL.
class CGXPrintDevice : public CObject
{
    DECLARE_SERIAL(CGXPrintDevice)
public:
    CGXPrintDevice();
    CGXPrintDevice(const CGXPrintDevice& src);
    ~CGXPrintDevice() override;
    // Copies the other device's blocks.
    virtual CGXPrintDevice& operator=(const CGXPrintDevice& src);

    // WORD 1, DWORD names size, the names, DWORD mode size, the mode. Loading reads both
    // blocks whole before it replaces anything: another version throws badSchema, a size
    // beyond the archive's bytes endOfFile, and the device keeps what it had.
    void Serialize(CArchive& ar) override;
    // Made from the blocks on the first request (the default printer when there are none);
    // NULL for a printer the system does not offer.
    virtual HDC GetPrinterDC();
    virtual void ResetPrinterDC();

    void SetDevice(HGLOBAL hDevNames, HGLOBAL hDevMode);
    void SetDeviceBlocks(const BYTE* pDevNames, DWORD cbDevNames, const BYTE* pDevMode,
                         DWORD cbDevMode);
    void Free();
    // Heap copies (new[]) the caller deletes.
    void GetDeviceBlocks(BYTE*& pDevNames, DWORD& cbDevNames, BYTE*& pDevMode,
                         DWORD& cbDevMode);
    // The default printer when the device has none.
    void EnsureDevice();
    void CopyToHandles(HGLOBAL& hDevNames, HGLOBAL& hDevMode);
    BOOL IsSameAs(HGLOBAL hDevNames, HGLOBAL hDevMode);
    BOOL IsSameAsBlocks(const BYTE* pDevNames, DWORD cbDevNames, const BYTE* pDevMode,
                        DWORD cbDevMode);

    HGLOBAL m_hDM = nullptr;
    HGLOBAL m_hDN = nullptr;
    HDC m_hPrtDC = nullptr;
    CGXAbstractPrintDeviceImp* m_pPrintDeviceImp;
};
