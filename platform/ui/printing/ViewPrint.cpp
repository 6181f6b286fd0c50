// CView's printing: the hooks' default behaviour, the print preparation with the print dialog,
// the print loop of File > Print and the start of the preview (PrintPreview.cpp).

#include "platform/ui/framework/View.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/gdi/PrinterQt.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/gdi/WinGdi.h"

#include <algorithm>

BOOL CView::OnPreparePrinting(CPrintInfo*)
{
    // A view that prints overrides this and calls DoPreparePrinting.
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*)
{
}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // Without a known page count a view prints one page unless it says otherwise.
    if (pInfo != nullptr)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*)
{
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView*)
{
    OnEndPrinting(pDC, pInfo);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CWinApp* app = AfxGetApp();
    PRINTDLG& pd = pInfo->m_pPD->m_pd;
    if (app == nullptr)
        return FALSE;
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        // No dialog: the application's printer, or its defaults; the dialog only when there
        // is no printer at all.
        if (pd.hDC == nullptr) {
            if (!app->GetPrinterDeviceDefaults(&pd) && app->DoPrintDialog(pInfo->m_pPD) != IDOK)
                return FALSE;
            if (pd.hDC == nullptr && pInfo->m_pPD->CreatePrinterDC() == nullptr)
                return FALSE;
        }
        pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
        pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
    } else {
        pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
        pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
        if (app->DoPrintDialog(pInfo->m_pPD) != IDOK)
            return FALSE;
    }
    return pd.hDC != nullptr;
}

void CView::OnFilePrint()
{
    CPrintInfo printInfo;
    const MSG* msg = GetCurrentMessage();
    if (msg != nullptr && msg->message == WM_COMMAND &&
        LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT)
        printInfo.m_bDirect = TRUE;
    if (!OnPreparePrinting(&printInfo))
        return;
    // A view whose preparation did not make a printer DC has nothing to print on.
    HDC hdc = printInfo.m_pPD->m_pd.hDC;
    if (hdc == nullptr)
        return;

    CDC dcPrint;
    dcPrint.Attach(hdc);
    dcPrint.m_bPrinting = TRUE;
    const CString title = m_pDocument != nullptr ? m_pDocument->GetTitle() : CString();
    DOCINFO docInfo;
    docInfo.lpszDocName = title;

    OnBeginPrinting(&dcPrint, &printInfo);
    bool error = false;
    if (::StartDoc(hdc, &docInfo) == SP_ERROR) {
        error = true;
        AfxReportPrintStartFailure(hdc);
    } else {
        // The chosen range, kept inside the document's pages; a range given backwards prints
        // backwards.
        const UINT minPage = printInfo.GetMinPage();
        const UINT maxPage = std::max(printInfo.GetMaxPage(), minPage);
        const UINT startPage = std::clamp(printInfo.GetFromPage(), minPage, maxPage);
        const UINT endPage = std::clamp(printInfo.GetToPage(), minPage, maxPage);
        const int step = endPage >= startPage ? 1 : -1;
        const UINT stopPage = endPage + step;
        for (printInfo.m_nCurPage = startPage; printInfo.m_nCurPage != stopPage;
             printInfo.m_nCurPage += step) {
            OnPrepareDC(&dcPrint, &printInfo);
            if (!printInfo.m_bContinuePrinting)
                break;
            printInfo.m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES),
                                         dcPrint.GetDeviceCaps(VERTRES));
            dcPrint.DPtoLP(&printInfo.m_rectDraw);
            if (::StartPage(hdc) < 0) {
                error = true;
                break;
            }
            // The page start reset the DC: the view prepares it again.
            OnPrepareDC(&dcPrint, &printInfo);
            OnPrint(&dcPrint, &printInfo);
            if (::EndPage(hdc) < 0) {
                error = true;
                break;
            }
        }
        if (error) {
            ::AbortDoc(hdc);
        } else {
            // A file printed into is replaced only by the whole document; when that fails the
            // file is as it was and the user is told why.
            const CString output = AfxGetPrintOutputFile(hdc);
            if (::EndDoc(hdc) == SP_ERROR)
                AfxReportPrintEndFailure(hdc, output);
        }
    }
    OnEndPrinting(&dcPrint, &printInfo);
    // The print info deletes the DC.
    dcPrint.Detach();
}

void CView::OnFilePrintPreview()
{
    AfxBeginPrintPreview(this);
}
