#pragma once

#include "platform/core/GlobalMemory.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/WinDef.h"

class CGXPrintDevice;
class CPrintDialog;
class CPrintInfo;
class CView;

// The interface of the print-device feature (application data slot m_pPrintDeviceImp), in
// slot order: the grid views show the print setup and prepare printing through it, so that
// each view keeps printer settings of its own, and a CGXPrintDevice does all its work through
// it. The feature itself comes with the grid features.
class CGXAbstractPrintDeviceImp
{
public:
    virtual ~CGXAbstractPrintDeviceImp() = default;
    // The application's printer becomes copies of the device's blocks.
    virtual void UseAsAppPrinter(CGXPrintDevice* pPrintDevice) = 0;
    // Shows the print setup for the view's print device; IDOK or IDCANCEL (0 without one).
    virtual int DoPrintDialog(CGXPrintDevice* pPrintDevice, CPrintDialog* pDialog) = 0;
    // Prepares printing the view on its print device; FALSE cancels printing.
    virtual BOOL DoPreparePrinting(CView* pView, CGXPrintDevice* pPrintDevice,
                                   CPrintInfo* pInfo) = 0;
    virtual void SetDevice(CGXPrintDevice* pPrintDevice, HGLOBAL hDevNames,
                           HGLOBAL hDevMode) = 0;
    // Replaces the device's blocks by copies of these bytes (an empty one gives no block).
    virtual void SetDeviceBlocks(CGXPrintDevice* pPrintDevice, const BYTE* pDevNames,
                                 DWORD cbDevNames, const BYTE* pDevMode, DWORD cbDevMode) = 0;
    virtual void Free(CGXPrintDevice* pPrintDevice) = 0;
    // Heap copies (new[]) of both blocks, NULL and 0 for a missing one; the caller deletes
    // them.
    virtual void GetDeviceBlocks(CGXPrintDevice* pPrintDevice, HGLOBAL hDevNames,
                                 HGLOBAL hDevMode, BYTE*& pDevNames, DWORD& cbDevNames,
                                 BYTE*& pDevMode, DWORD& cbDevMode) = 0;
    virtual void SetDefaultPrinter(CGXPrintDevice* pPrintDevice) = 0;
    virtual HDC GetPrinterDC(CGXPrintDevice* pPrintDevice) = 0;
    virtual void ResetPrinterDC(CGXPrintDevice* pPrintDevice) = 0;
    // New global copies of both blocks; both NULL when the device has no names.
    virtual void CopyToHandles(CGXPrintDevice* pPrintDevice, HGLOBAL& hDevNames,
                               HGLOBAL& hDevMode) = 0;
    virtual BOOL IsSameAs(CGXPrintDevice* pPrintDevice, HGLOBAL hDevNames,
                          HGLOBAL hDevMode) = 0;
    virtual BOOL IsSameAsBlocks(CGXPrintDevice* pPrintDevice, const BYTE* pDevNames,
                                DWORD cbDevNames, const BYTE* pDevMode, DWORD cbDevMode) = 0;
};
