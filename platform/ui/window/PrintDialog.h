#pragma once

#include "platform/ui/gdi/WinPrint.h"

// Print dialog: TRUE when the user confirmed. PD_RETURNDEFAULT fills in the default printer
// without showing anything (hDevMode and hDevNames must then be NULL); PD_RETURNDC also creates
// the printer DC in hDC. The dialog itself is shown through the UI services.
BOOL PrintDlg(LPPRINTDLG lppd);

// The real print dialog (QPrintDialog) that the UI services show: it starts from pd's blocks
// and rewrites them, the page range and the range flags on OK. The system's printers and the
// PDF file are offered whatever the flags. IDOK or IDCANCEL.
int AfxShowQtPrintDialog(PRINTDLG& pd);
