#pragma once

#include "views/graph/GraphAttributes.h"
#include "views/graph/ViewGraph.h"

#include "data/LoadProfileTOU.h"

#include <vector>

// The load profile as one curve over the buckets of a typical day or week: the average ON
// share of each interval over all days, weekdays or weekends, labelled by hour or day name.
class CViewLoadProfileGraph : public CViewGraph
{
    DECLARE_DYNCREATE(CViewLoadProfileGraph)

public:
    CViewLoadProfileGraph();
    ~CViewLoadProfileGraph() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void UpdateTitle() override;
    void GetDateRange(COleDateTime& first, COleDateTime& last) override;

    BOOL Recalculate(BOOL reportErrors);
    void BuildLPData();
    void BuildGraph();
    void SetPopupMenuItems() override;
    void OnGraphClick() override;

    const CLoadProfileTOU& GetProfile() const { return m_profile; }
    const std::vector<float>& GetPlotValues(int subset) const
    {
        return subset == 0 ? m_plot0 : m_plot1;
    }
    DWORD GetGraphColor() const { return m_attributes.values.graphColor; }
    BOOL IsDataTruncated() const { return m_bTruncated; }

protected:
    void OnGraphMenuItem(int item) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSelectColor();
    afx_msg LRESULT OnParametersChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBucketSizeChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLPPeriodChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLPDaysChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    BOOL m_bBuilt = FALSE;
    CGraphViewAttributes m_attributes{2, 3};
    CLoadProfileTOU m_profile;
    BOOL m_bTruncated = FALSE;
    std::vector<float> m_plot0;
    std::vector<float> m_plot1;
    CString m_strXAxisTitle;
    CString m_strLeftAxisTitle;
    CString m_strRightAxisTitle;
    CString m_strSubsetNames[2];

private:
    // One of the frame's settings changed: the profile is built again.
    void ChangeSetting(int& setting, int value);

    // The member the profile took last and its records used, for the title's dates.
    int m_nDateMember = -1;
    int m_nDateRecords = 0;
};
