#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/Edit.h"

// Shows the range every member of the combined file is cut to; IDOK accepts it, IDCANCEL
// ends the combine.
class CDialogAggregationRange : public CDialog
{
public:
    CDialogAggregationRange(const COleDateTime& start, const COleDateTime& end,
                            CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    COleDateTime m_start;
    COleDateTime m_end;
    CEdit m_startEdit;
    CEdit m_endEdit;
};
