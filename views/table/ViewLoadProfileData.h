#pragma once

#include "views/table/ViewGrid.h"

#include "data/LoadProfileTOU.h"
#include "platform/core/OleDateTime.h"

// The Load Profile Data Points table: one row per interval of a typical day, or of a typical
// week from Monday, with its day (weekly), start and end, the average ON share and, with a
// connected load, the average kW. Virtual rows, read from the profile when drawn.
class CViewLoadProfileData : public CViewGrid
{
    DECLARE_DYNCREATE(CViewLoadProfileData)

public:
    enum { kDayCol = 1, kStartCol, kEndCol, kPercentCol, kKWCol, kColCount = kKWCol };

    CViewLoadProfileData();
    ~CViewLoadProfileData() override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL WriteCSV(CStdioFile& file, const CString& path) override;
    BOOL QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType) override;
    ROWCOL GetRowCount() override;

    // Rebuilds the profile from the selected members; silent, it tells no member's errors.
    // FALSE (and back to the Summary) when no member could be used.
    BOOL Recalculate(BOOL silent);
    // The text of a record cell: row r is bucket r - 1.
    void GetCellText(ROWCOL nRow, ROWCOL nCol, CString& out);
    void GetHeaderText(ROWCOL nCol, CString& out);

    const CLoadProfileTOU& GetProfile() const { return m_profile; }

protected:
    afx_msg LRESULT OnParametersChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBucketSizeChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPeriodChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDaysChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Stores a changed setting and rebuilds.
    void ChangeSetting(int& setting, WPARAM value);
    BOOL IsWeekly() const { return m_parameters.m_nPeriodID == 1; }

    CLoadProfileTOU m_profile;
    COleDateTimeSpan m_intervalSpan;
    // The last build found no usable member and asked the frame for the Summary.
    BOOL m_bSummaryAsked = FALSE;
};
