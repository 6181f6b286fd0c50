#pragma once

#include "platform/ui/framework/Dialog.h"

// Offers to create a new combined file when there is nothing to combine with: the document
// is not combined (TRUE) or no file is open (FALSE). IDOK creates one.
class CDialogAggregationAskCreate : public CDialog
{
public:
    explicit CDialogAggregationAskCreate(BOOL notCombined, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    CString m_message;
};
