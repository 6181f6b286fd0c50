#pragma once

#include "views/common/ParametersForView.h"
#include "platform/ui/framework/MDIChildWnd.h"
#include "platform/ui/framework/SplitterWnd.h"

#include <array>
#include <vector>

class CCmdUI;
class CDialogBarLogger;

// One window of a data document: the tree of its files on the left of a splitter, one
// analysis view on the right, and above them the dialog bar of that analysis. It owns the
// parameters its views are computed from and its six bars; it replaces the right pane when the
// analysis changes and hands parameter changes from the bar and the tree on to the view. Made
// by the document template.
class CChildFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CChildFrame)

public:
    CChildFrame();
    ~CChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The view class of an analysis for one member or several, and the id of its bar
    // (kNone for a command without a view); null when there is none. A rate-schedule analysis
    // of one file without a current schedule file asks for one first.
    CRuntimeClass* GetAnalysisViewClass(int nCommand, BOOL bSeveral, int* pBarID);
    CRuntimeClass* GetAnalysisViewClass(int nCommand, BOOL bSeveral);

    void SwitchAnalysis(int nCommand, BOOL bForce);
    void ReplaceView(int nCommand);
    void ShowDialogBar(int nBarID, BOOL bForce);
    void HideDialogBars();
    CDialogBarLogger* FindDialogBar(int nBarID);
    // For a new window on the same document: the other frame's analysis, bar and members.
    void CopyAnalysisState(CChildFrame* pOther);
    // Posts the command to the right pane's view; 0 without a view.
    BOOL PostCommandToView(int nCommand);

    int GetCurrentAnalysis() const { return m_nCurrentAnalysis; }
    int GetCurrentBarID() const { return m_nCurrentBarID; }
    CParametersForView& GetParameters() { return m_parameters; }
    CSplitterWnd& GetSplitter() { return m_wndSplitter; }
    static int GetChildFrameCount() { return s_nChildFrames; }

    // No analysis, no bar.
    static constexpr int kNone = 0xFFFF;
    static constexpr int kFirstAnalysis = 32790;
    static constexpr int kLastAnalysis = 32805;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSelectAnalysisCommand(UINT nID);
    afx_msg void OnAddDataFiles();
    afx_msg void OnRemoveDataFiles();
    afx_msg void OnFilePrintPreview();
    afx_msg void OnUpdateFilePrintPreview(CCmdUI* pCmdUI);
    afx_msg LRESULT OnSelectAnalysis(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBucketSizeChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnZoomChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLPPeriodChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLPDaysChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRSPeriodChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRelayToView(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHideDialogBars(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowDialogBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFileSelectionChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Stores a parameter the bar changed and tells the view, posted with lParam 1.
    void ParameterChanged(int& field, UINT message, WPARAM value);
    // While a view is replaced, choosing its class may open the schedule's file dialog and its
    // initial update may raise a box; their loops run what was posted meanwhile. A switch, a
    // selection change, a bar's parameter (bucket size, zoom, load-profile period and days,
    // rate period) or a relay to the view would destroy the view being replaced or reach one
    // still in the middle of its first update. They wait here, in order, and are posted again
    // once the replacement is done.
    BOOL DeferWhileReplacing(UINT message, WPARAM wParam, LPARAM lParam);
    void PostDeferred();

    // The time step is kept only once a view has used it: a step the view shown uses counts as
    // accepted when the user goes on from it; a refusal puts the last accepted one back.
    void AcceptShownStep();
    void RestoreAcceptedStep(LPARAM refusal);

    // Whether the analysis view previews now: its own update handler says, else whether it
    // handles the command at all.
    BOOL ViewPreviews();

    CParametersForView m_parameters;
    std::array<CDialogBarLogger*, 6> m_pBars{};
    CSplitterWnd m_wndSplitter;
    int m_nCurrentAnalysis = kNone;
    int m_nCurrentBarID = kNone;
    int m_nAcceptedBucketSizeID = 0;
    int m_nFirstShow = 1;
    int m_nReplacing = 0;
    struct CDeferred
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<CDeferred> m_deferred;

    static int s_nChildFrames;
};
