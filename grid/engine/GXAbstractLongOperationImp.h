#pragma once

#include "platform/core/Types.h"

class CGXLongOperation;

// The interface of the long-operation feature (application data slot m_pLongOperationImp):
// status texts, progress display, the message pump and the cancel question behind every
// CGXLongOperation scope. The operations are in slot order.
class CGXAbstractLongOperationImp
{
public:
    virtual ~CGXAbstractLongOperationImp() = default;

    virtual void Enter(CGXLongOperation* pScope) = 0;
    virtual void Leave(CGXLongOperation* pScope) = 0;
    virtual void FreeLevelText() = 0;
    virtual void SetStatusText(CGXLongOperation* pScope, LPCTSTR pszText, BOOL bCopyBuffer) = 0;
    virtual BOOL DoMessages(CGXLongOperation* pScope, BOOL& bCanceled) = 0;
    virtual BOOL ShowProgress(CGXLongOperation* pScope) = 0;
    virtual void PumpMessages() = 0;
};
