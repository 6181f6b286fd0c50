#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/ui/window/PrintDialog.h"

class CWnd;

// The print and print-setup dialog of the framework, over a PRINTDLG. DoModal shows it through
// the UI services; GetDefaults fills in the default printer without showing anything. The
// DEVMODE and DEVNAMES handles in m_pd belong to whoever put them there (the application);
// a DC it creates belongs to the caller (CPrintInfo deletes the one of a print job).
class CPrintDialog : public CObject
{
    DECLARE_DYNAMIC(CPrintDialog)

public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                          PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    PRINTDLG m_pd;
    CWnd* m_pParentWnd = nullptr;

    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();
    // The default printer's blocks into m_pd (both handles must be NULL) and, for a print
    // dialog, its DC; FALSE when there is none.
    BOOL GetDefaults();

    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    // The printer settings of m_pd.hDevMode; FALSE without a readable block.
    BOOL GetDevMode(DEVMODE& dm) const;
    HDC GetPrinterDC() const { return m_pd.hDC; }
    // A DC from m_pd's blocks, stored in m_pd.hDC (the caller deletes it).
    HDC CreatePrinterDC();

    int GetCopies() const;
    BOOL PrintCollate() const;
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }
};

// The application's printer choice behind CWinApp's printer functions: the handles are the
// application's m_hDevMode and m_hDevNames, which these functions fill, replace and free.
//
// Takes the default printer when there is no choice yet, when bForceDefaults is set, or when
// the chosen printer is no longer offered.
void AfxUpdatePrinterSelection(HGLOBAL& hDevMode, HGLOBAL& hDevNames, BOOL bForceDefaults);
// Puts the application's blocks into pPrintDlg (after AfxUpdatePrinterSelection); FALSE when
// there is no printer at all.
BOOL AfxGetPrinterDeviceDefaults(PRINTDLG* pPrintDlg, HGLOBAL& hDevMode, HGLOBAL& hDevNames);
// Shows pPD on the application's blocks; whatever the answer, the application keeps the
// blocks the dialog ends with. IDOK or IDCANCEL.
int AfxDoPrintDialog(CPrintDialog* pPD, HGLOBAL& hDevMode, HGLOBAL& hDevNames);
