#pragma once

#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/Edit.h"

// Edits a graph's title: the report name, the file description and whether the title shows
// the report name and the date range. The caller reads the members after IDOK.
class CDialogGraphTitle : public CDialog
{
public:
    CDialogGraphTitle(const CString& reportName, const CString& fileDescription,
                      BOOL showReportName, BOOL showDateRange, CWnd* pParent = nullptr);

    CEdit m_editReportName;
    BOOL m_bShowDateRange;
    BOOL m_bShowReportName;
    CString m_strFileDescription;
    CString m_strReportName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnShowReportName();
    DECLARE_MESSAGE_MAP()
};
