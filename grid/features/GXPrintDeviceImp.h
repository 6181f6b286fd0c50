#pragma once

#include "grid/engine/GXAbstractPrintDeviceImp.h"

// The print-device feature: keeps a grid view's printer as global copies of the DEVNAMES and
// DEVMODE blocks, hands them to the application's print dialogs and takes back what the user
// chose. One per application, in the application data's m_pPrintDeviceImp slot, deleted at
// exit; keeps no data of its own.
class CGXPrintDeviceImp : public CGXAbstractPrintDeviceImp
{
public:
    void UseAsAppPrinter(CGXPrintDevice* pPrintDevice) override;
    int DoPrintDialog(CGXPrintDevice* pPrintDevice, CPrintDialog* pDialog) override;
    BOOL DoPreparePrinting(CView* pView, CGXPrintDevice* pPrintDevice,
                           CPrintInfo* pInfo) override;
    void SetDevice(CGXPrintDevice* pPrintDevice, HGLOBAL hDevNames, HGLOBAL hDevMode) override;
    void SetDeviceBlocks(CGXPrintDevice* pPrintDevice, const BYTE* pDevNames, DWORD cbDevNames,
                         const BYTE* pDevMode, DWORD cbDevMode) override;
    void Free(CGXPrintDevice* pPrintDevice) override;
    void GetDeviceBlocks(CGXPrintDevice* pPrintDevice, HGLOBAL hDevNames, HGLOBAL hDevMode,
                         BYTE*& pDevNames, DWORD& cbDevNames, BYTE*& pDevMode,
                         DWORD& cbDevMode) override;
    void SetDefaultPrinter(CGXPrintDevice* pPrintDevice) override;
    HDC GetPrinterDC(CGXPrintDevice* pPrintDevice) override;
    void ResetPrinterDC(CGXPrintDevice* pPrintDevice) override;
    void CopyToHandles(CGXPrintDevice* pPrintDevice, HGLOBAL& hDevNames,
                       HGLOBAL& hDevMode) override;
    BOOL IsSameAs(CGXPrintDevice* pPrintDevice, HGLOBAL hDevNames, HGLOBAL hDevMode) override;
    BOOL IsSameAsBlocks(CGXPrintDevice* pPrintDevice, const BYTE* pDevNames, DWORD cbDevNames,
                        const BYTE* pDevMode, DWORD cbDevMode) override;
};

// The "PrintDevice" maker.
void GXInstallPrintDeviceImp();
