/*
 * Draws one line of text naming the current analysis and handles two edit commands for the
 * document. OnInitialUpdate takes the analysis from the child frame, and OnDraw turns it into text
 * through PendingText once the base class reports that it is ready. Parameters arrive by message
 * and are kept as a copy; their file selection decides which member the edit commands pass to the
 * document.
 */
#include "frame/ViewAnalysisPending.h"

#include "services/UserMessages.h"
#include "data/LoggerDataDoc.h"
#include "frame/ChildFrame.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/win32/SysColors.h"
#include "resources/resource.h"

IMPLEMENT_DYNCREATE(CViewAnalysisPending, CViewNoAggregation)

BEGIN_MESSAGE_MAP(CViewAnalysisPending, CViewNoAggregation)
    ON_MESSAGE(UM_PARAMETERS_CHANGED, OnParametersChanged)
    ON_COMMAND(ID_SET_CONNECTED_LOAD, OnSetConnectedLoad)
    ON_COMMAND(ID_SET_KWH_COST, OnSetKWhCost)
END_MESSAGE_MAP()

CString CViewAnalysisPending::PendingText(int nAnalysis)
{
    struct Name
    {
        int analysis;
        UINT id;
    };
    // Pairs each analysis command with the string that names it. A command without an entry here
    // gets an empty line.
    static constexpr Name kNames[] = {
        {ID_ANALYSIS_SUMMARY, IDS_ANALYSIS_SUMMARY},
        {ID_ANALYSIS_TRANSITIONS, IDS_ANALYSIS_TRANSITIONS},
        {ID_ANALYSIS_ON_TIME_GRAPH, IDS_ANALYSIS_ON_TIME_GRAPH},
        {ID_ANALYSIS_LP_DATA, IDS_ANALYSIS_LP_DATA},
        {ID_ANALYSIS_TS_DATA, IDS_ANALYSIS_TS_DATA},
        {ID_ANALYSIS_TS_GRAPH, IDS_ANALYSIS_TS_GRAPH},
        {ID_ANALYSIS_LP_GRAPH, IDS_ANALYSIS_LP_GRAPH},
        {ID_ANALYSIS_RS_SUMMARY, IDS_ANALYSIS_RS_SUMMARY},
        {ID_ANALYSIS_RS_GRAPH, IDS_ANALYSIS_RS_GRAPH},
    };
    for (const Name& name : kNames) {
        if (name.analysis != nAnalysis)
            continue;
        CString text;
        CString tail;
        VERIFY(text.LoadString(name.id));
        VERIFY(tail.LoadString(IDS_ANALYSIS_PENDING));
        // Joined without a separator, so any space between the two must come from the strings
        // themselves.
        return text + tail;
    }
    return CString();
}

void CViewAnalysisPending::OnInitialUpdate()
{
    // The frame makes the analysis current before it makes this view.
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        m_nAnalysis = frame->GetCurrentAnalysis();
    // Called after the analysis is read, because the base class starts the redraw pause here and
    // the text must be known when it ends.
    CViewNoAggregation::OnInitialUpdate();
}

void CViewAnalysisPending::OnDraw(CDC* pDC)
{
    if (!IsReady())
        return;
    CRect client;
    GetClientRect(&client);
    // The text background set below has the same colour as this fill, so no box shows around the
    // line.
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
    pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    pDC->SetBkColor(::GetSysColor(COLOR_WINDOW));
    DrawCentredLine(pDC, PendingText(m_nAnalysis));
}

LRESULT CViewAnalysisPending::OnParametersChanged(WPARAM wParam, LPARAM)
{
    // Copied, so the sender's object need only last for the message. A null pointer keeps the
    // previous parameters.
    if (const auto* parameters = reinterpret_cast<const CParametersForView*>(wParam))
        m_parameters = *parameters;
    return 0;
}

int CViewAnalysisPending::SelectedMember() const
{
    int member = -1;
    // Returns -1 explicitly, so whatever a failed call may have left in member is not used.
    if (!m_parameters.m_fileSelection.GetSingleSelection(member))
        return -1;
    return member;
}

void CViewAnalysisPending::OnSetConnectedLoad()
{
    // With another kind of document, or none, the command does nothing but still counts as
    // handled.
    if (auto* doc = dynamic_cast<CLoggerDataDoc*>(GetDocument()))
        doc->EditConnectedLoad(SelectedMember());
}

void CViewAnalysisPending::OnSetKWhCost()
{
    if (auto* doc = dynamic_cast<CLoggerDataDoc*>(GetDocument()))
        doc->EditEnergyCost(SelectedMember());
}
