#pragma once

#include "platform/core/String.h"
#include "platform/ui/gdi/Rect.h"

class CPrintDialog;

// The box shown when a print job cannot start.
#define AFX_IDP_FAILED_TO_START_PRINT 0xF106

// Tells why StartDoc refused `hdc`'s job: a file the job may not replace (read-only) or whose
// folder takes no new files is named with the reason; anything else is the framework's "could
// not start".
void AfxReportPrintStartFailure(HDC hdc);

// Tells why EndDoc failed for `hdc`'s job into the file `output` (read before EndDoc; nothing
// for a printer's job), with errno as EndDoc left it: a file that could not be replaced is as
// it was; one in place whose folder the disk did not confirm is written, not confirmed.
void AfxReportPrintEndFailure(HDC hdc, const CString& output);

// The state of one print or preview run, shared by the view's printing hooks: the print
// dialog with its page range and printer DC, the page being printed, the drawing rectangle of
// the page and whether to go on. The print loop owns it; its destructor deletes the dialog and
// the printer DC the dialog made.
class CPrintInfo
{
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    CPrintDialog* m_pPD;
    BOOL m_bDocObject = FALSE;
    DWORD m_dwFlags = 0;
    UINT m_nOffsetPage = 0;
    BOOL m_bPreview = FALSE;
    BOOL m_bDirect = FALSE;
    // Set by OnPrepareDC before each page: FALSE ends the job before that page.
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 0;
    // The page text: "Page %u" on its first line, "Pages %u-%u" on its second.
    CString m_strPageDesc;
    void* m_lpUserData = nullptr;
    // The page in logical units of the DC as OnPrepareDC left it.
    CRect m_rectDraw;

    void SetMinPage(UINT nMinPage);
    void SetMaxPage(UINT nMaxPage);
    UINT GetMinPage() const;
    // 0xFFFF while the length of the document is not known.
    UINT GetMaxPage() const;
    UINT GetFromPage() const;
    UINT GetToPage() const;
    UINT GetOffsetPage() const { return m_nOffsetPage; }
};
