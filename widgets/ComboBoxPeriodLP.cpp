/*
 * Offers the load-profile periods, daily as 0 and weekly as 1. UM_LP_PERIOD with either value
 * selects its row; a value outside the table selects nothing new.
 */
#include "widgets/ComboBoxPeriodLP.h"

#include "services/UserMessages.h"
#include "resources/resource.h"

#include "platform/ui/framework/MessageMap.h"

#include <iterator>

namespace {

// {value, label} in list order.
const int kPeriodLPRows[][2] = {
    {0, IDS_LP_PERIOD_DAILY},
    {1, IDS_LP_PERIOD_WEEKLY},
};

} // namespace

CComboBoxPeriodLP::CComboBoxPeriodLP()
    : CComboBoxTOU(kPeriodLPRows, static_cast<int>(std::size(kPeriodLPRows)), UM_LP_PERIOD)
{
}

BEGIN_MESSAGE_MAP(CComboBoxPeriodLP, CComboBoxTOU)
    ON_MESSAGE(UM_LP_PERIOD, SelectValue)
END_MESSAGE_MAP()
