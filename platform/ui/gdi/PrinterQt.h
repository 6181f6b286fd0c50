#pragma once

// Inside platform/ui (and its tests) only: the Qt side of printing — the paper of a DEVMODE
// as a Qt page layout, and the preview window's page area for tests that check what it shows.

#include "platform/ui/gdi/WinPrint.h"

#include <QPageLayout>
#include <QPageSize>

class CView;
class CPreviewPages;
class QWidget;

// The paper of a DEVMODE in its orientation, without margins: the explicit width and length
// when both fields are set, else the paper size, else Letter.
QPageLayout AfxPageLayoutOf(const DEVMODE& dm);
// The DMPAPER_ number of a Qt page size; 0 for a size without one.
short AfxPaperOfPageSize(const QPageSize& size);

// Clears a printer DC's page to white and its attributes to a new DC's, as a page start does.
void AfxResetPrinterPage(HDC hdc);

// Opens the print preview of a view (closing one already open): the view prepares printing
// as a preview, begins printing, and the preview opens on the page OnBeginPrinting left
// current. A page is drawn through the view's hooks when it is shown, never before. Closing
// the window ends the preview (OnEndPrintPreview).
void AfxBeginPrintPreview(CView* pView);
void AfxClosePrintPreview();
// The print preview window that is open (nullptr when none) and its page area.
QWidget* AfxGetPrintPreviewWindow();
CPreviewPages* AfxGetPrintPreviewPages();
