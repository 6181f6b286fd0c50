/*
 * Keeps a printer choice as a pair of global blocks and runs the print dialog over them.
 * CPrintDialog wraps one PRINTDLG, whose Flags pick set-up or printing and whose blocks the
 * getters decode afresh at each call. The free functions work on handles passed by reference: they
 * first try to replace a missing or no longer offered choice with the default, then lend the
 * blocks to a dialog structure and, after a modal run, take back whatever handles it holds.
 */
#include "platform/ui/printing/PrintDialog.h"

#include "platform/ui/window/UiServices.h"
#include "platform/ui/framework/Wnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPrintDialog, CObject)

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd)
{
    m_pd.Flags = dwFlags;
    if (bPrintSetupOnly)
        m_pd.Flags |= PD_PRINTSETUP;
    else
        m_pd.Flags |= PD_RETURNDC;
    m_pd.Flags &= ~DWORD{PD_RETURNIC};
}

INT_PTR CPrintDialog::DoModal()
{
    if (m_pd.hwndOwner == nullptr && m_pParentWnd != nullptr)
        m_pd.hwndOwner = m_pParentWnd->GetSafeHwnd();
    return ::PrintDlg(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults()
{
    ASSERT(m_pd.hDevMode == nullptr && m_pd.hDevNames == nullptr);
    // Set for this one call only, so a later DoModal on the same object does not inherit it.
    m_pd.Flags |= PD_RETURNDEFAULT;
    const BOOL ok = ::PrintDlg(&m_pd);
    m_pd.Flags &= ~DWORD{PD_RETURNDEFAULT};
    return ok;
}

CString CPrintDialog::GetDeviceName() const
{
    CString driver, device, output;
    AfxReadDevNames(m_pd.hDevNames, driver, device, output);
    return device;
}

CString CPrintDialog::GetDriverName() const
{
    CString driver, device, output;
    AfxReadDevNames(m_pd.hDevNames, driver, device, output);
    return driver;
}

CString CPrintDialog::GetPortName() const
{
    CString driver, device, output;
    AfxReadDevNames(m_pd.hDevNames, driver, device, output);
    return output;
}

BOOL CPrintDialog::GetDevMode(DEVMODE& dm) const
{
    return m_pd.hDevMode != nullptr && AfxReadDevMode(m_pd.hDevMode, dm);
}

HDC CPrintDialog::CreatePrinterDC()
{
    m_pd.hDC = AfxCreateDC(m_pd.hDevNames, m_pd.hDevMode);
    return m_pd.hDC;
}

int CPrintDialog::GetCopies() const
{
    DEVMODE dm{};
    // The DEVMODE count wins only when the flag, a readable block and its DM_COPIES bit agree:
    // dmCopies 3 then beats nCopies 1.
    if ((m_pd.Flags & PD_USEDEVMODECOPIES) && GetDevMode(dm) && (dm.dmFields & DM_COPIES))
        return dm.dmCopies;
    return m_pd.nCopies;
}

BOOL CPrintDialog::PrintCollate() const
{
    DEVMODE dm{};
    if ((m_pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) && GetDevMode(dm) &&
        (dm.dmFields & DM_COLLATE))
        return dm.dmCollate == DMCOLLATE_TRUE;
    return (m_pd.Flags & PD_COLLATE) != 0;
}

void AfxUpdatePrinterSelection(HGLOBAL& hDevMode, HGLOBAL& hDevNames, BOOL bForceDefaults)
{
    if (!bForceDefaults && hDevNames != nullptr) {
        CString driver, device, output;
        if (AfxReadDevNames(hDevNames, driver, device, output) && AfxIsPrinterOffered(device))
            return;
    }
    CPrintDialog dialog(TRUE);
    // Leaving before the frees keeps the old blocks when no default printer can be had.
    if (!dialog.GetDefaults())
        return;
    GlobalFree(hDevMode);
    GlobalFree(hDevNames);
    // Ownership passes to the caller's handles; the local dialog frees no blocks when it goes.
    hDevMode = dialog.m_pd.hDevMode;
    hDevNames = dialog.m_pd.hDevNames;
}

BOOL AfxGetPrinterDeviceDefaults(PRINTDLG* pPrintDlg, HGLOBAL& hDevMode, HGLOBAL& hDevNames)
{
    AfxUpdatePrinterSelection(hDevMode, hDevNames, hDevNames == nullptr);
    // Without a names block pPrintDlg is left untouched; otherwise it shares the application's
    // handles, not copies.
    if (hDevNames == nullptr)
        return FALSE;
    pPrintDlg->hDevMode = hDevMode;
    pPrintDlg->hDevNames = hDevNames;
    return TRUE;
}

int AfxDoPrintDialog(CPrintDialog* pPD, HGLOBAL& hDevMode, HGLOBAL& hDevNames)
{
    AfxUpdatePrinterSelection(hDevMode, hDevNames, FALSE);
    pPD->m_pd.hDevMode = hDevMode;
    pPD->m_pd.hDevNames = hDevNames;
    const int result = static_cast<int>(pPD->DoModal());
    // The dialog rewrites the blocks in place or, when it had none, allocates them.
    hDevMode = pPD->m_pd.hDevMode;
    hDevNames = pPD->m_pd.hDevNames;
    return result;
}
