#pragma once

#include "platform/core/Types.h"

class CGXPrintDevice;
class CPrintDialog;
class CPrintInfo;
class CView;

// The interface of the print-device feature (application data slot m_pPrintDeviceImp): the
// grid views show the print setup and prepare printing through it, so that each view keeps
// printer settings of its own. The feature itself comes with the grid features.
class CGXAbstractPrintDeviceImp
{
public:
    virtual ~CGXAbstractPrintDeviceImp() = default;
    // Shows the print setup for the view's print device; IDOK or IDCANCEL.
    virtual INT_PTR DoPrintDialog(CGXPrintDevice* pPrintDevice, CPrintDialog* pDialog) = 0;
    // Prepares printing the view on its print device; FALSE cancels printing.
    virtual BOOL DoPreparePrinting(CView* pView, CGXPrintDevice* pPrintDevice,
                                   CPrintInfo* pInfo) = 0;
};
