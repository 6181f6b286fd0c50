/*
 * Gives the base class the three day choices of the load profiles; UM_LP_DAYS selects one of them
 * here and tags the choice posted to the parent.
 */
#include "widgets/ComboBoxDaysLP.h"

#include "services/UserMessages.h"
#include "resources/resource.h"

#include "platform/ui/framework/MessageMap.h"

#include <iterator>

namespace {

// {value, label} in list order.
const int kDaysLPRows[][2] = {
    {0, IDS_DAYS_ALL},
    {1, IDS_DAYS_WEEKDAYS},
    {2, IDS_DAYS_WEEKENDS},
};

} // namespace

CComboBoxDaysLP::CComboBoxDaysLP()
    : CComboBoxTOU(kDaysLPRows, static_cast<int>(std::size(kDaysLPRows)), UM_LP_DAYS)
{
}

BEGIN_MESSAGE_MAP(CComboBoxDaysLP, CComboBoxTOU)
    ON_MESSAGE(UM_LP_DAYS, SelectValue)
END_MESSAGE_MAP()
