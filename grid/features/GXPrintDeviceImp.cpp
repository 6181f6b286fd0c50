/*
 * Moves printer settings between a print device, the application and the print dialogs by copying
 * global memory blocks, so that each side frees only its own. Before a dialog the device's blocks
 * replace the application's; afterwards the dialog's choice is copied back through SetDevice,
 * SetDeviceBlocks and Free, which also drops the cached printer DC. GetPrinterDC makes that DC
 * again when next asked. SetDevice and the comparisons work on heap copies of the bytes, and a
 * failed global allocation ends in a memory exception.
 */
#include "grid/features/GXPrintDeviceImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXPrintDevice.h"
#include "platform/core/Exception.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/gdi/WinPrint.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"

#include <cstring>
#include <memory>

namespace {

constexpr UINT kBlockFlags = 0x102;    // GMEM_MOVEABLE | GMEM_DISCARDABLE, as the blocks were

// A new global block holding the bytes; NULL for none, and for a failed allocation.
HGLOBAL CopyBlock(const BYTE* pBytes, SIZE_T cb, BOOL& bFailed)
{
    // Having no bytes is no failure, so bFailed stays as it was; it is only set here and not
    // cleared, which lets one flag cover two copies.
    if (pBytes == nullptr || cb == 0)
        return nullptr;
    HGLOBAL block = GlobalAlloc(kBlockFlags, cb);
    void* bytes = block != nullptr ? GlobalLock(block) : nullptr;
    if (bytes == nullptr) {
        // The block may exist and yet fail to lock; it would leak without this.
        if (block != nullptr)
            GlobalFree(block);
        bFailed = TRUE;
        return nullptr;
    }
    std::memcpy(bytes, pBytes, cb);
    GlobalUnlock(block);
    return block;
}

HGLOBAL CopyHandle(HGLOBAL hBlock, BOOL& bFailed)
{
    if (hBlock == nullptr)
        return nullptr;
    const SIZE_T size = GlobalSize(hBlock);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(hBlock));
    if (bytes == nullptr)
        return nullptr;
    HGLOBAL copy = CopyBlock(bytes, size, bFailed);
    GlobalUnlock(hBlock);
    return copy;
}

// A heap copy of a block's bytes with its size; NULL and 0 for a missing or dead one.
BYTE* HeapCopy(HGLOBAL hBlock, DWORD& cb)
{
    cb = 0;
    if (hBlock == nullptr)
        return nullptr;
    const SIZE_T size = GlobalSize(hBlock);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(hBlock));
    if (bytes == nullptr || size == 0) {
        // An empty block that did lock still needs its unlock.
        if (bytes != nullptr)
            GlobalUnlock(hBlock);
        return nullptr;
    }
    auto* copy = new BYTE[size];
    std::memcpy(copy, bytes, size);
    GlobalUnlock(hBlock);
    cb = static_cast<DWORD>(size);
    return copy;
}

// Equal in size and bytes; a missing block equals only a missing or empty one.
BOOL SameBlock(HGLOBAL hOwn, const BYTE* pOther, DWORD cbOther)
{
    DWORD cbOwn = 0;
    std::unique_ptr<BYTE[]> own(HeapCopy(hOwn, cbOwn));
    // Settled before memcmp, which must not get a null pointer; after it, equal sizes mean that
    // both sides hold bytes.
    if (cbOther == 0 || pOther == nullptr)
        return cbOwn == 0;
    return cbOwn == cbOther && std::memcmp(own.get(), pOther, cbOther) == 0;
}

} // namespace

void CGXPrintDeviceImp::UseAsAppPrinter(CGXPrintDevice* pPrintDevice)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || pPrintDevice == nullptr)
        return;
    HGLOBAL names = nullptr, mode = nullptr;
    // The copies come first: if this throws, the application still has its old handles. A device
    // without names yields two nulls, and the application is then left with no printer chosen.
    CopyToHandles(pPrintDevice, names, mode);
    GlobalFree(app->m_hDevMode);
    GlobalFree(app->m_hDevNames);
    app->m_hDevMode = mode;
    app->m_hDevNames = names;
}

int CGXPrintDeviceImp::DoPrintDialog(CGXPrintDevice* pPrintDevice, CPrintDialog* pDialog)
{
    CWinApp* app = AfxGetApp();
    if (pPrintDevice == nullptr || app == nullptr)
        return 0;
    CWaitCursor wait;
    pPrintDevice->EnsureDevice();
    UseAsAppPrinter(pPrintDevice);
    const int result = app->DoPrintDialog(pDialog);
    // Any answer but IDOK leaves the device's blocks alone, though the application's were already
    // replaced.
    if (result == IDOK)
        SetDevice(pPrintDevice, pDialog->m_pd.hDevNames, pDialog->m_pd.hDevMode);
    return result;
}

BOOL CGXPrintDeviceImp::DoPreparePrinting(CView* pView, CGXPrintDevice* pPrintDevice,
                                          CPrintInfo* pInfo)
{
    if (pPrintDevice == nullptr)
        return pView->DoPreparePrinting(pInfo);
    CWaitCursor wait;
    pPrintDevice->EnsureDevice();
    UseAsAppPrinter(pPrintDevice);
    if (!pView->DoPreparePrinting(pInfo))
        return FALSE;
    // The dialog may have changed the printer, or replaced one this system does not offer.
    const PRINTDLG& pd = pInfo->m_pPD->m_pd;
    // Equal blocks are left alone, because SetDevice would also delete the cached printer DC.
    if (!IsSameAs(pPrintDevice, pd.hDevNames, pd.hDevMode))
        SetDevice(pPrintDevice, pd.hDevNames, pd.hDevMode);
    return TRUE;
}

void CGXPrintDeviceImp::SetDevice(CGXPrintDevice* pPrintDevice, HGLOBAL hDevNames,
                                  HGLOBAL hDevMode)
{
    DWORD cbNames = 0, cbMode = 0;
    // Both are copied to the heap before anything is freed, so the handles may be the device's
    // own.
    std::unique_ptr<BYTE[]> names(HeapCopy(hDevNames, cbNames));
    std::unique_ptr<BYTE[]> mode(HeapCopy(hDevMode, cbMode));
    SetDeviceBlocks(pPrintDevice, names.get(), cbNames, mode.get(), cbMode);
}

void CGXPrintDeviceImp::SetDeviceBlocks(CGXPrintDevice* pPrintDevice, const BYTE* pDevNames,
                                        DWORD cbDevNames, const BYTE* pDevMode,
                                        DWORD cbDevMode)
{
    // The byte pointers must not point into the device's present blocks, which are freed here
    // before the copying.
    Free(pPrintDevice);
    BOOL failed = FALSE;
    pPrintDevice->m_hDN = CopyBlock(pDevNames, cbDevNames, failed);
    pPrintDevice->m_hDM = CopyBlock(pDevMode, cbDevMode, failed);
    // Thrown after both attempts: a block that was copied stays with the device, a failed one is
    // null.
    if (failed)
        AfxThrowMemoryException();
}

void CGXPrintDeviceImp::Free(CGXPrintDevice* pPrintDevice)
{
    // The DC was made from these blocks, so it goes with them.
    ResetPrinterDC(pPrintDevice);
    GlobalFree(pPrintDevice->m_hDN);
    GlobalFree(pPrintDevice->m_hDM);
    pPrintDevice->m_hDN = nullptr;
    pPrintDevice->m_hDM = nullptr;
}

void CGXPrintDeviceImp::GetDeviceBlocks(CGXPrintDevice* /*pPrintDevice*/, HGLOBAL hDevNames,
                                        HGLOBAL hDevMode, BYTE*& pDevNames, DWORD& cbDevNames,
                                        BYTE*& pDevMode, DWORD& cbDevMode)
{
    // The caller gets two arrays to release with delete[]; a missing block gives null and 0.
    pDevNames = HeapCopy(hDevNames, cbDevNames);
    pDevMode = HeapCopy(hDevMode, cbDevMode);
}

void CGXPrintDeviceImp::SetDefaultPrinter(CGXPrintDevice* pPrintDevice)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    CPrintDialog dialog(TRUE, PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIESANDCOLLATE |
                                  PD_NOPAGENUMS | PD_NOSELECTION);
    // Without a default printer the device keeps what it had.
    if (!app->GetPrinterDeviceDefaults(&dialog.m_pd))
        return;
    // The blocks are the application's: the device takes copies and changes its own.
    SetDevice(pPrintDevice, dialog.m_pd.hDevNames, dialog.m_pd.hDevMode);
    DEVMODE dm{};
    if (pPrintDevice->m_hDM != nullptr && AfxReadDevMode(pPrintDevice->m_hDM, dm)) {
        // TrueType fonts print as graphics.
        dm.dmTTOption = DMTT_BITMAP;
        // A driver heeds this DEVMODE member only when its bit in dmFields is set.
        dm.dmFields |= DM_TTOPTION;
        AfxWriteDevModeBlock(pPrintDevice->m_hDM, dm);
    }
}

HDC CGXPrintDeviceImp::GetPrinterDC(CGXPrintDevice* pPrintDevice)
{
    if (pPrintDevice == nullptr)
        return nullptr;
    // Made on first use and kept; it stays the device's, so callers must not delete it. A failed
    // creation leaves null, and the next call tries again.
    if (pPrintDevice->m_hPrtDC == nullptr) {
        pPrintDevice->EnsureDevice();
        pPrintDevice->m_hPrtDC = AfxCreateDC(pPrintDevice->m_hDN, pPrintDevice->m_hDM);
    }
    return pPrintDevice->m_hPrtDC;
}

void CGXPrintDeviceImp::ResetPrinterDC(CGXPrintDevice* pPrintDevice)
{
    if (pPrintDevice->m_hPrtDC != nullptr)
        ::DeleteDC(pPrintDevice->m_hPrtDC);
    pPrintDevice->m_hPrtDC = nullptr;
}

void CGXPrintDeviceImp::CopyToHandles(CGXPrintDevice* pPrintDevice, HGLOBAL& hDevNames,
                                      HGLOBAL& hDevMode)
{
    hDevNames = hDevMode = nullptr;
    if (pPrintDevice->m_hDN == nullptr)
        return;
    BOOL failed = FALSE;
    hDevNames = CopyHandle(pPrintDevice->m_hDN, failed);
    hDevMode = CopyHandle(pPrintDevice->m_hDM, failed);
    // One copy may have succeeded; both are freed so that the caller is not left with half a pair.
    if (failed) {
        GlobalFree(hDevNames);
        GlobalFree(hDevMode);
        hDevNames = hDevMode = nullptr;
        AfxThrowMemoryException();
    }
}

BOOL CGXPrintDeviceImp::IsSameAs(CGXPrintDevice* pPrintDevice, HGLOBAL hDevNames,
                                 HGLOBAL hDevMode)
{
    DWORD cbNames = 0, cbMode = 0;
    std::unique_ptr<BYTE[]> names(HeapCopy(hDevNames, cbNames));
    std::unique_ptr<BYTE[]> mode(HeapCopy(hDevMode, cbMode));
    return IsSameAsBlocks(pPrintDevice, names.get(), cbNames, mode.get(), cbMode);
}

BOOL CGXPrintDeviceImp::IsSameAsBlocks(CGXPrintDevice* pPrintDevice, const BYTE* pDevNames,
                                       DWORD cbDevNames, const BYTE* pDevMode,
                                       DWORD cbDevMode)
{
    // The comparison is by bytes: a DEVMODE that differs only in its copy count already counts as
    // another device.
    return SameBlock(pPrintDevice->m_hDN, pDevNames, cbDevNames) &&
           SameBlock(pPrintDevice->m_hDM, pDevMode, cbDevMode);
}

void GXInstallPrintDeviceImp()
{
    CGXAppData* appData = GXGetAppData();
    // A filled slot is kept, so calling this again changes nothing.
    if (appData->m_pPrintDeviceImp == nullptr) {
        auto* imp = new CGXPrintDeviceImp;
        appData->m_pPrintDeviceImp = imp;
        appData->AddToDeleteList(imp);
    }
}
