#include "widgets/ComboBoxAnalysis.h"

#include "services/UserMessages.h"
#include "resources/resource.h"

#include <iterator>

namespace {

// {value, label} in list order.
const int kRows[][2] = {
    {32790, IDS_ANALYSIS_SUMMARY},
    {32791, IDS_ANALYSIS_TRANSITIONS},
    {32794, IDS_ANALYSIS_TS_DATA},
    {32795, IDS_ANALYSIS_TS_GRAPH},
    {32793, IDS_ANALYSIS_LP_DATA},
    {32796, IDS_ANALYSIS_LP_GRAPH},
    {32792, IDS_ANALYSIS_ON_TIME_GRAPH},
    {32797, IDS_ANALYSIS_RS_SUMMARY},
    {32798, IDS_ANALYSIS_RS_GRAPH},
};

} // namespace

CComboBoxAnalysis::CComboBoxAnalysis()
    : CComboBoxTOU(kRows, static_cast<int>(std::size(kRows)), UM_SELECT_ANALYSIS)
{
}
