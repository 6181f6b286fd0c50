#pragma once

#include "platform/ui/framework/Dialog.h"

// Asks before one member leaves a combined file; the text names it. IDOK confirms.
class CDialogAskRemoveFromAggregation : public CDialog
{
public:
    explicit CDialogAskRemoveFromAggregation(const CString& text, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    CString m_text;
};
