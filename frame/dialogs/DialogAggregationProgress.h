#pragma once

#include "platform/ui/framework/Dialog.h"

// The combine's two-way message about one file: button 1 carries the given caption (skip the
// file, IDOK), Cancel ends the combine.
class CDialogAggregationProgress : public CDialog
{
public:
    CDialogAggregationProgress(const CString& okCaption, const CString& message,
                               CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    CString m_okCaption;
    CString m_message;
};
