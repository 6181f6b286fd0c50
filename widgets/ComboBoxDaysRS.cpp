/*
 * Holds the same values and labels as the load-profile day list, but tied to UM_RS_DAYS, which
 * selects a row here and tags the posted choice.
 */
#include "widgets/ComboBoxDaysRS.h"

#include "services/UserMessages.h"
#include "resources/resource.h"

#include "platform/ui/framework/MessageMap.h"

#include <iterator>

namespace {

// {value, label} in list order.
const int kDaysRSRows[][2] = {
    {0, IDS_DAYS_ALL},
    {1, IDS_DAYS_WEEKDAYS},
    {2, IDS_DAYS_WEEKENDS},
};

} // namespace

CComboBoxDaysRS::CComboBoxDaysRS()
    : CComboBoxTOU(kDaysRSRows, static_cast<int>(std::size(kDaysRSRows)), UM_RS_DAYS)
{
}

BEGIN_MESSAGE_MAP(CComboBoxDaysRS, CComboBoxTOU)
    ON_MESSAGE(UM_RS_DAYS, SelectValue)
END_MESSAGE_MAP()
