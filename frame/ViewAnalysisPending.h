#pragma once

#include "views/common/ParametersForView.h"
#include "frame/ViewNoAggregation.h"

// Stands in the right pane for an analysis whose view is still to come: one centred line, the
// analysis's name and that it will be shown in a later version, after the same pause as
// CViewNoAggregation. It edits the chosen member's connected load and kWh cost as the analysis
// views will, so those commands never fall through to the main frame while a document is open.
class CViewAnalysisPending : public CViewNoAggregation
{
    DECLARE_DYNCREATE(CViewAnalysisPending)

public:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    // The line shown for an analysis command; empty for a command that is no analysis.
    static CString PendingText(int nAnalysis);
    int GetAnalysis() const { return m_nAnalysis; }
    const CParametersForView& GetParameters() const { return m_parameters; }

protected:
    afx_msg LRESULT OnParametersChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetConnectedLoad();
    afx_msg void OnSetKWhCost();
    DECLARE_MESSAGE_MAP()

private:
    // The single member chosen in the tree, -1 when not exactly one.
    int SelectedMember() const;

    int m_nAnalysis = 0;
    CParametersForView m_parameters;
};
