/*
 * Supplies the analysis list: each row pairs a command id with its label, and the base class posts
 * the chosen id to the parent tagged with UM_SELECT_ANALYSIS.
 */
#include "widgets/ComboBoxAnalysis.h"

#include "services/UserMessages.h"
#include "resources/resource.h"

#include <iterator>

namespace {

// {value, label} in list order.
const int kAnalysisRows[][2] = {
    {ID_ANALYSIS_SUMMARY, IDS_ANALYSIS_SUMMARY},
    {ID_ANALYSIS_TRANSITIONS, IDS_ANALYSIS_TRANSITIONS},
    {ID_ANALYSIS_TS_DATA, IDS_ANALYSIS_TS_DATA},
    {ID_ANALYSIS_TS_GRAPH, IDS_ANALYSIS_TS_GRAPH},
    {ID_ANALYSIS_LP_DATA, IDS_ANALYSIS_LP_DATA},
    {ID_ANALYSIS_LP_GRAPH, IDS_ANALYSIS_LP_GRAPH},
    {ID_ANALYSIS_ON_TIME_GRAPH, IDS_ANALYSIS_ON_TIME_GRAPH},
    {ID_ANALYSIS_RS_SUMMARY, IDS_ANALYSIS_RS_SUMMARY},
    {ID_ANALYSIS_RS_GRAPH, IDS_ANALYSIS_RS_GRAPH},
};

} // namespace

// The base keeps only a pointer to the rows, so they must outlive the box.
CComboBoxAnalysis::CComboBoxAnalysis()
    : CComboBoxTOU(kAnalysisRows, static_cast<int>(std::size(kAnalysisRows)), UM_SELECT_ANALYSIS)
{
}
