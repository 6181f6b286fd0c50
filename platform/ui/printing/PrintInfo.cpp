/*
 * Words the messages for a print job that fails to start or to finish, and sets up and frees the
 * state of one print run. The page limits, chosen range and printer DC live in the print dialog's
 * own record, so the dialog and the print loop work on the same values. Both failure reports query
 * the printer DC, so they must run before it is deleted.
 */
#include "platform/ui/printing/PrintInfo.h"

#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/ui/framework/SaveReport.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/gdi/WinPrint.h"
#include "platform/ui/window/UiServices.h"

#include <cerrno>

void AfxReportPrintStartFailure(HDC hdc)
{
    int nErrno = 0;
    const int cause = AfxGetPrintStartRefusal(hdc, nErrno);
    if (cause != CFileException::none)
        CFileException(cause, nErrno, AfxGetPrintOutputFile(hdc))
            .ReportError(MB_OK | MB_ICONEXCLAMATION);
    else
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
}

void AfxReportPrintEndFailure(HDC hdc, const CString& output)
{
    // Taken first, since the calls below may change errno.
    const int cause = errno;
    if (output.IsEmpty())
        return;
    const int fileCause = CFileException::ErrnoToException(cause);
    if (AfxPrintOutputUnconfirmed(hdc))
        AfxMessageBox(AfxUnconfirmedSaveText(CUnconfirmedFileException(fileCause, cause, output)),
                      MB_ICONEXCLAMATION);
    else
        CFileException(fileCause, cause, output).ReportError();
}

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)),
      m_strPageDesc("Page %u\nPages %u-%u\n")
{
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo()
{
    // The handle is read out of the dialog, so the DC goes before the dialog does.
    if (m_pPD->m_pd.hDC != nullptr)
        ::DeleteDC(m_pPD->m_pd.hDC);
    delete m_pPD;
}

void CPrintInfo::SetMinPage(UINT nMinPage)
{
    // Limits are kept in 16 bits: 0x10001 would be stored as 1.
    m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage);
}

void CPrintInfo::SetMaxPage(UINT nMaxPage)
{
    m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage);
}

UINT CPrintInfo::GetMinPage() const
{
    return m_pPD->m_pd.nMinPage;
}

UINT CPrintInfo::GetMaxPage() const
{
    return m_pPD->m_pd.nMaxPage;
}

UINT CPrintInfo::GetFromPage() const
{
    return m_pPD->m_pd.nFromPage;
}

UINT CPrintInfo::GetToPage() const
{
    return m_pPD->m_pd.nToPage;
}
