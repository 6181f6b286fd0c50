#include "frame/ChildFrame.h"

#include "services/ApplicationServices.h"
#include "services/UserMessages.h"
#include "services/ValuesPCSetup.h"
#include "data/LoggerDataDoc.h"
#include "data/RateSchedule.h"
#include "frame/dialogs/DialogAggregationAskCreate.h"
#include "frame/DialogBarLogger.h"
#include "frame/DialogBarRateSchedule.h"
#include "frame/DialogBarWithBLP.h"
#include "frame/DialogBarWithBucket.h"
#include "frame/DialogBarWithBucketAndZoom.h"
#include "frame/DialogBarWithZoom.h"
#include "frame/dialogs/DialogRemoveFromAggregation.h"
#include "frame/TreeViewAggregationFiles.h"
#include "frame/ViewDefault.h"
#include "frame/ViewNoAggregation.h"
#include "platform/core/File.h"
#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"
#include "views/graph/ViewLoadProfileGraph.h"
#include "views/graph/ViewOnTimeGraph.h"
#include "views/graph/ViewRateScheduleGraph.h"
#include "views/graph/ViewTimeSeriesGraph.h"
#include "views/table/ViewLoadProfileData.h"
#include "views/table/ViewRateScheduleSummary.h"
#include "views/table/ViewRateScheduleSummaryAggregate.h"
#include "views/table/ViewSummary.h"
#include "views/table/ViewSummaryAggregated.h"
#include "views/table/ViewTimeSeriesData.h"
#include "views/table/ViewTransitionData.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(kFirstAnalysis, kLastAnalysis, OnSelectAnalysisCommand)
    ON_COMMAND(ID_ADD_DATA_FILES, OnAddDataFiles)
    ON_COMMAND(ID_REMOVE_DATA_FILES, OnRemoveDataFiles)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateFilePrintPreview)
    ON_MESSAGE(UM_SELECT_ANALYSIS, OnSelectAnalysis)
    ON_MESSAGE(UM_BUCKET_SIZE, OnBucketSizeChanged)
    ON_MESSAGE(UM_ZOOM, OnZoomChanged)
    ON_MESSAGE(UM_LP_PERIOD, OnLPPeriodChanged)
    ON_MESSAGE(UM_LP_DAYS, OnLPDaysChanged)
    ON_MESSAGE(UM_RS_PERIOD, OnRSPeriodChanged)
    ON_MESSAGE(UM_RELAY_TO_VIEW, OnRelayToView)
    ON_MESSAGE(UM_HIDE_BARS, OnHideDialogBars)
    ON_MESSAGE(UM_SHOW_BAR, OnShowDialogBar)
    ON_MESSAGE(UM_FILE_SELECTION, OnFileSelectionChanged)
END_MESSAGE_MAP()

int CChildFrame::s_nChildFrames = 0;

namespace {

// The analyses and their views, one class for one member and one for several; the transition
// table of several members has none and shows the not-applicable placeholder.
struct AnalysisRow
{
    int command;
    CRuntimeClass* one;
    CRuntimeClass* several;
    int barID;
    BOOL needsSchedule;    // for one file: a rate-schedule file must be current
};

const AnalysisRow* FindAnalysis(int command)
{
    static const AnalysisRow kRows[] = {
        {ID_ANALYSIS_SUMMARY, RUNTIME_CLASS(CViewSummary),
         RUNTIME_CLASS(CViewSummaryAggregated), IDW_BAR_LOGGER, FALSE},
        {ID_ANALYSIS_TRANSITIONS, RUNTIME_CLASS(CViewTransitionData),
         RUNTIME_CLASS(CViewNoAggregation), IDW_BAR_LOGGER, FALSE},
        {ID_ANALYSIS_ON_TIME_GRAPH, RUNTIME_CLASS(CViewOnTimeGraph),
         RUNTIME_CLASS(CViewOnTimeGraph), IDW_BAR_ZOOM, FALSE},
        {ID_ANALYSIS_LP_DATA, RUNTIME_CLASS(CViewLoadProfileData),
         RUNTIME_CLASS(CViewLoadProfileData), IDW_BAR_BLP, FALSE},
        {ID_ANALYSIS_TS_DATA, RUNTIME_CLASS(CViewTimeSeriesData),
         RUNTIME_CLASS(CViewTimeSeriesData), IDW_BAR_BUCKET, FALSE},
        {ID_ANALYSIS_TS_GRAPH, RUNTIME_CLASS(CViewTimeSeriesGraph),
         RUNTIME_CLASS(CViewTimeSeriesGraph), IDW_BAR_BUCKET_ZOOM, FALSE},
        {ID_ANALYSIS_LP_GRAPH, RUNTIME_CLASS(CViewLoadProfileGraph),
         RUNTIME_CLASS(CViewLoadProfileGraph), IDW_BAR_BLP, FALSE},
        {ID_ANALYSIS_RS_SUMMARY, RUNTIME_CLASS(CViewRateScheduleSummary),
         RUNTIME_CLASS(CViewRateScheduleSummaryAggregate), IDW_BAR_RATE_SCHEDULE, TRUE},
        {ID_ANALYSIS_RS_GRAPH, RUNTIME_CLASS(CViewRateScheduleGraph),
         RUNTIME_CLASS(CViewRateScheduleGraph), IDW_BAR_ZOOM, TRUE},
    };
    for (const AnalysisRow& row : kRows) {
        if (row.command == command)
            return &row;
    }
    return nullptr;
}

// The analyses laid out in intervals of the frame's time step.
bool UsesStep(int command)
{
    return command == ID_ANALYSIS_TS_DATA || command == ID_ANALYSIS_TS_GRAPH ||
           command == ID_ANALYSIS_LP_DATA || command == ID_ANALYSIS_LP_GRAPH;
}

// The step a frame falls back to when the one it started with is too long for the data: 15
// minutes, the step the On-Time Graph and the peak load always use.
constexpr int kFallbackBucketSizeID = 2;

} // namespace

CChildFrame::CChildFrame()
{
    m_pBars = {new CDialogBarLogger, new CDialogBarWithBucket, new CDialogBarWithZoom,
               new CDialogBarWithBLP, new CDialogBarRateSchedule,
               new CDialogBarWithBucketAndZoom};
    m_nAcceptedBucketSizeID = m_parameters.m_nBucketSizeID;
    ++s_nChildFrames;
}

CChildFrame::~CChildFrame()
{
    for (CDialogBarLogger*& bar : m_pBars) {
        delete bar;
        bar = nullptr;
    }
    // The last frame of the last document: the no-document menu comes back.
    if (--s_nChildFrames == 0)
        GetApplicationServices()->RebuildToolsMenu();
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return CMDIChildWnd::PreCreateWindow(cs);
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    for (CDialogBarLogger* bar : m_pBars) {
        if (bar != nullptr && !bar->CreateBar(this))
            return -1;
    }
    HideDialogBars();
    return 0;
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    IApplicationServices* services = GetApplicationServices();
    // The tree takes a sixth of the frame's width. A file named on the command line opens in
    // a frame of a known size, shown maximised (and returned to when restored): its sixth is
    // of that size, not of the smaller one the frame was created with, or the file's name
    // was cut.
    int frameWidth = lpcs->cx;
    if (services->GetStartupFileFlag() != 0) {
        const CRect startup(0, 0, 1110, 465);
        MoveWindow(startup);
        frameWidth = startup.Width();
    }
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    const BOOL right =
        m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CViewDefault), CSize(0, 0), pContext);
    const BOOL left = m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CTreeViewAggregationFiles),
                                               CSize(frameWidth / 6, 0), pContext);
    // On a small window the tree gives way: never more than a quarter of the width, the
    // analysis keeps the rest.
    m_wndSplitter.SetColumnMaxShare(0, 25);
    PostMessage(UM_SELECT_ANALYSIS, kNone, 0);
    return right && left;
}

BOOL CChildFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The analysis view comes first, whether or not it has the focus; print preview is the
    // frame's, which hides the bar before the view previews.
    if (nID != ID_FILE_PRINT_PREVIEW) {
        if (CWnd* pane = m_wndSplitter.m_hWnd != nullptr ? m_wndSplitter.GetPane(0, 1) : nullptr;
            pane != nullptr && pane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    return CMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CRuntimeClass* CChildFrame::GetAnalysisViewClass(int nCommand, BOOL bSeveral, int* pBarID)
{
    const AnalysisRow* row = FindAnalysis(nCommand);
    if (pBarID != nullptr)
        *pBarID = row != nullptr ? row->barID : kNone;
    if (row == nullptr)
        return nullptr;
    if (bSeveral)
        return row->several;
    if (row->needsSchedule && GetApplicationServices()->GetRateSchedulePath().IsEmpty()) {
        // Reading a chosen file makes it the current schedule.
        CRateSchedule schedule;
        if (!schedule.ReadFile())
            return nullptr;
    }
    return row->one;
}

CRuntimeClass* CChildFrame::GetAnalysisViewClass(int nCommand, BOOL bSeveral)
{
    return GetAnalysisViewClass(nCommand, bSeveral, nullptr);
}

void CChildFrame::SwitchAnalysis(int nCommand, BOOL bForce)
{
    if (nCommand < kFirstAnalysis || nCommand > kLastAnalysis)
        return;
    if (nCommand != m_nCurrentAnalysis || bForce)
        ReplaceView(nCommand);
    if (s_nChildFrames == 1 && m_nFirstShow != 0) {
        m_nFirstShow = 0;
        // The document's menu has just replaced the no-document one.
        GetApplicationServices()->RebuildToolsMenu();
        MDIMaximize();
        // The main frame names the document while its child is maximised.
        OnUpdateFrameTitle(TRUE);
    }
}

void CChildFrame::ReplaceView(int nCommand)
{
    if (m_wndSplitter.m_hWnd == nullptr)
        return;
    // Asked for by something the replacement under way ran (a box's loop): it comes after.
    if (DeferWhileReplacing(UM_SELECT_ANALYSIS, static_cast<WPARAM>(nCommand), 0))
        return;
    if (m_wndSplitter.GetPane(0, 0) == nullptr || m_wndSplitter.GetPane(0, 1) == nullptr ||
        GetActiveDocument() == nullptr)
        return;
    // Held from the start until this replacement is over, however it ends: choosing the class
    // may open the schedule's file dialog, whose loop would otherwise run a waiting switch that
    // destroys the pane being replaced. A count left raised would hold every later switch back.
    struct CReplacing
    {
        CChildFrame& frame;
        explicit CReplacing(CChildFrame& f) : frame(f) { ++frame.m_nReplacing; }
        ~CReplacing()
        {
            if (--frame.m_nReplacing == 0)
                frame.PostDeferred();
        }
    } replacing(*this);

    int barID = kNone;
    CRuntimeClass* viewClass = GetAnalysisViewClass(
        nCommand, m_parameters.m_fileSelection.IsMultipleSelection(), &barID);
    // Read after the dialog: its loop may have closed the window.
    CWnd* right = m_wndSplitter.m_hWnd != nullptr ? m_wndSplitter.GetPane(0, 1) : nullptr;
    CDocument* doc = GetActiveDocument();
    if (right == nullptr || doc == nullptr)
        return;
    if (viewClass == nullptr) {
        // A refused analysis (no schedule chosen) leaves the view as it was; the bar's box,
        // which the user may have set to the new one, shows the current analysis again.
        if (CDialogBarLogger* bar = FindDialogBar(m_nCurrentBarID);
            bar != nullptr && bar->m_hWnd != nullptr)
            bar->SetAnalysis(m_nCurrentAnalysis);
        return;
    }
    m_nCurrentAnalysis = nCommand;

    CView* active = GetActiveView();
    const bool wasActive = active == nullptr || active == right;

    // The document would close with its last view; the tree still shows it, but a frame with
    // one pane must not lose its document while the pane is replaced.
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    CRect rect;
    right->GetWindowRect(&rect);
    m_wndSplitter.DeleteView(0, 1);
    doc->m_bAutoDelete = autoDelete;

    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = doc;
    context.m_pCurrentFrame = this;
    if (!m_wndSplitter.CreateView(0, 1, viewClass, rect.Size(), &context))
        return;
    auto* view = dynamic_cast<CView*>(m_wndSplitter.GetPane(0, 1));
    if (view == nullptr)
        return;

    ShowDialogBar(barID, TRUE);
    m_wndSplitter.ScreenToClient(&rect);
    view->MoveWindow(&rect, TRUE);
    if (wasActive)
        SetActiveView(view);
    // The bar and the view take their places now, not when the program is next idle: the
    // view's first update may raise a box, whose own loop never is, over a half-built window.
    RecalcLayout();
    view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&m_parameters), 0);
    InitialUpdateFrame(doc, TRUE);
}

BOOL CChildFrame::DeferWhileReplacing(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_nReplacing == 0)
        return FALSE;
    m_deferred.push_back(CDeferred{message, wParam, lParam});
    return TRUE;
}

void CChildFrame::PostDeferred()
{
    std::vector<CDeferred> deferred;
    deferred.swap(m_deferred);
    for (const CDeferred& d : deferred)
        PostMessage(d.message, d.wParam, d.lParam);
}

void CChildFrame::HideDialogBars()
{
    for (CDialogBarLogger* bar : m_pBars) {
        if (bar != nullptr && bar->m_hWnd != nullptr)
            ShowControlBar(bar, FALSE, TRUE);
    }
}

CDialogBarLogger* CChildFrame::FindDialogBar(int nBarID)
{
    CDialogBarLogger* found = nullptr;
    for (CDialogBarLogger* bar : m_pBars) {
        if (bar != nullptr && bar->GetBarID() == nBarID)
            found = bar;
    }
    return found;
}

void CChildFrame::ShowDialogBar(int nBarID, BOOL bForce)
{
    if (nBarID == m_nCurrentBarID && !bForce)
        return;
    HideDialogBars();
    CDialogBarLogger* bar = FindDialogBar(nBarID);
    if (bar == nullptr || bar->m_hWnd == nullptr) {
        m_nCurrentBarID = kNone;
        return;
    }
    m_nCurrentBarID = nBarID;
    bar->LoadValues(&m_parameters);
    ShowControlBar(bar, TRUE, TRUE);
    bar->SetAnalysis(m_nCurrentAnalysis);
}

void CChildFrame::CopyAnalysisState(CChildFrame* pOther)
{
    if (pOther == nullptr || pOther == this)
        return;
    m_parameters = pOther->m_parameters;
    m_nAcceptedBucketSizeID = pOther->m_nAcceptedBucketSizeID;
    ShowDialogBar(pOther->m_nCurrentBarID, TRUE);
    SwitchAnalysis(pOther->m_nCurrentAnalysis, FALSE);
    if (CWnd* tree = m_wndSplitter.m_hWnd != nullptr ? m_wndSplitter.GetPane(0, 0) : nullptr)
        tree->PostMessage(UM_FILE_SELECTION,
                          reinterpret_cast<WPARAM>(&m_parameters.m_fileSelection), 0);
}

BOOL CChildFrame::PostCommandToView(int nCommand)
{
    CWnd* view = m_wndSplitter.m_hWnd != nullptr ? m_wndSplitter.GetPane(0, 1) : nullptr;
    if (view == nullptr)
        return FALSE;
    return view->PostMessage(WM_COMMAND, static_cast<WPARAM>(nCommand), 0);
}

LRESULT CChildFrame::OnSelectAnalysis(WPARAM wParam, LPARAM lParam)
{
    if (DeferWhileReplacing(UM_SELECT_ANALYSIS, wParam, lParam))
        return 0;
    const int command = static_cast<int>(wParam);
    if (lParam == kAnalysisRefusedData || lParam == kAnalysisRefusedStep)
        RestoreAcceptedStep(lParam);
    else
        AcceptShownStep();
    if (command != kNone) {
        SwitchAnalysis(command, FALSE);
        return 0;
    }
    if (m_nCurrentAnalysis != kNone) {
        SwitchAnalysis(m_nCurrentAnalysis, TRUE);
        return 0;
    }
    IApplicationServices* services = GetApplicationServices();
    if (services->GetStartupFileFlag() != 0) {
        SwitchAnalysis(ID_ANALYSIS_TRANSITIONS, TRUE);
        services->SetStartupFileFlag(0);
        return 0;
    }
    const CValuesPCSetup values;
    SwitchAnalysis(values.GetReportID(), TRUE);
    return 0;
}

void CChildFrame::OnSelectAnalysisCommand(UINT nID)
{
    if (static_cast<int>(nID) == m_nCurrentAnalysis) {
        AfxMessageBox(IDS_ANALYSIS_ALREADY_ACTIVE);
        return;
    }
    AcceptShownStep();
    SwitchAnalysis(static_cast<int>(nID), FALSE);
}

void CChildFrame::ParameterChanged(int& field, UINT message, WPARAM value)
{
    if (DeferWhileReplacing(message, value, 0))
        return;
    AcceptShownStep();
    field = static_cast<int>(value);
    if (CWnd* view = m_wndSplitter.m_hWnd != nullptr ? m_wndSplitter.GetPane(0, 1) : nullptr)
        view->PostMessage(message, value, 1);
}

void CChildFrame::AcceptShownStep()
{
    // A view that cannot use the step hands over to the Summary before the user can act again,
    // so a stepped view still shown here has used it.
    if (UsesStep(m_nCurrentAnalysis))
        m_nAcceptedBucketSizeID = m_parameters.m_nBucketSizeID;
}

void CChildFrame::RestoreAcceptedStep(LPARAM refusal)
{
    int step = m_nAcceptedBucketSizeID;
    // The step the frame started with was never accepted: when the data are too short for it,
    // keeping it would refuse every stepped analysis, with no bar shown to change it.
    if (refusal == kAnalysisRefusedStep && step == m_parameters.m_nBucketSizeID)
        step = kFallbackBucketSizeID;
    m_parameters.m_nBucketSizeID = step;
    m_nAcceptedBucketSizeID = step;
}

LRESULT CChildFrame::OnBucketSizeChanged(WPARAM wParam, LPARAM)
{
    ParameterChanged(m_parameters.m_nBucketSizeID, UM_BUCKET_SIZE, wParam);
    return 0;
}

LRESULT CChildFrame::OnZoomChanged(WPARAM wParam, LPARAM)
{
    ParameterChanged(m_parameters.m_nZoomID, UM_ZOOM, wParam);
    return 0;
}

LRESULT CChildFrame::OnLPPeriodChanged(WPARAM wParam, LPARAM)
{
    ParameterChanged(m_parameters.m_nPeriodID, UM_LP_PERIOD, wParam);
    return 0;
}

LRESULT CChildFrame::OnLPDaysChanged(WPARAM wParam, LPARAM)
{
    ParameterChanged(m_parameters.m_nDaysID, UM_LP_DAYS, wParam);
    return 0;
}

LRESULT CChildFrame::OnRSPeriodChanged(WPARAM wParam, LPARAM)
{
    ParameterChanged(m_parameters.m_nRSPeriodID, UM_RS_PERIOD, wParam);
    return 0;
}

LRESULT CChildFrame::OnRelayToView(WPARAM wParam, LPARAM lParam)
{
    if (DeferWhileReplacing(UM_RELAY_TO_VIEW, wParam, lParam))
        return 0;
    if (CWnd* view = m_wndSplitter.m_hWnd != nullptr ? m_wndSplitter.GetPane(0, 1) : nullptr)
        view->PostMessage(static_cast<UINT>(wParam), static_cast<WPARAM>(lParam), 1);
    return 0;
}

LRESULT CChildFrame::OnHideDialogBars(WPARAM, LPARAM)
{
    HideDialogBars();
    return 0;
}

LRESULT CChildFrame::OnShowDialogBar(WPARAM, LPARAM)
{
    ShowDialogBar(m_nCurrentBarID, TRUE);
    return 0;
}

LRESULT CChildFrame::OnFileSelectionChanged(WPARAM wParam, LPARAM lParam)
{
    if (DeferWhileReplacing(UM_FILE_SELECTION, wParam, lParam))
        return 0;
    const auto* list = reinterpret_cast<const CFileSelectionList*>(wParam);
    if (list == nullptr)
        return 0;
    AcceptShownStep();
    m_parameters.m_fileSelection = *list;
    CRuntimeClass* several = GetAnalysisViewClass(m_nCurrentAnalysis, TRUE);
    CRuntimeClass* one = GetAnalysisViewClass(m_nCurrentAnalysis, FALSE);
    if (several != nullptr && one != nullptr &&
        CString(several->m_lpszClassName) == one->m_lpszClassName) {
        if (CWnd* view = m_wndSplitter.m_hWnd != nullptr ? m_wndSplitter.GetPane(0, 1) : nullptr)
            view->PostMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&m_parameters), 1);
        return 0;
    }
    SwitchAnalysis(m_nCurrentAnalysis, TRUE);
    return 0;
}

BOOL CChildFrame::ViewPreviews()
{
    CWnd* view = m_wndSplitter.m_hWnd != nullptr ? m_wndSplitter.GetPane(0, 1) : nullptr;
    if (view == nullptr)
        return FALSE;
    CTestCmdUI state;
    state.m_nID = ID_FILE_PRINT_PREVIEW;
    if (view->OnCmdMsg(ID_FILE_PRINT_PREVIEW, CN_UPDATE_COMMAND_UI, &state, nullptr))
        return state.m_bEnabled;
    AFX_CMDHANDLERINFO handler{};
    return view->OnCmdMsg(ID_FILE_PRINT_PREVIEW, CN_COMMAND, nullptr, &handler);
}

void CChildFrame::OnFilePrintPreview()
{
    HideDialogBars();
    // A view without a preview (the placeholders) would never ask for its bar back, and the
    // bar would stay hidden: such a view counts as a failed post.
    if (!ViewPreviews() || !PostCommandToView(ID_FILE_PRINT_PREVIEW))
        ShowDialogBar(m_nCurrentBarID, TRUE);
}

void CChildFrame::OnUpdateFilePrintPreview(CCmdUI* pCmdUI)
{
    // The command is offered only where the view shows a preview: never a silent item.
    pCmdUI->Enable(ViewPreviews());
}

void CChildFrame::OnAddDataFiles()
{
    auto* doc = dynamic_cast<CLoggerDataDoc*>(GetActiveDocument());
    if (doc == nullptr)
        return;
    if (doc->IsCombined()) {
        int count = 0;
        CString reportedName;
        doc->CombineFiles(count, reportedName);
        return;
    }
    CDialogAggregationAskCreate ask(TRUE, this);
    if (ask.DoModal() != IDOK)
        return;
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, ID_CREATE_COMBINED_FILE, 0);
}

void CChildFrame::OnRemoveDataFiles()
{
    auto* doc = dynamic_cast<CLoggerDataDoc*>(GetActiveDocument());
    if (doc == nullptr)
        return;
    if (!doc->IsCombined()) {
        AfxMessageBox(IDS_NOT_COMBINED);
        return;
    }
    // The dialog's loop may close the document.
    const CGuardedPtr<CLoggerDataDoc> held(doc);
    CDialogRemoveFromAggregation remove(doc, this);
    if (remove.DoModal() != IDOK || !remove.GetDeleteFile() || (doc = held.Get()) == nullptr)
        return;
    // The windows close first, as asked; a file that cannot go (one never saved has no path)
    // then reports its error through the framework's handling of the command.
    const CString path = doc->GetPathName();
    doc->CloseAllViews();
    CFile::Remove(path);
}
