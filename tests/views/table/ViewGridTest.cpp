#include "views/table/ViewGrid.h"

#include "resources/resource.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewGrid, StartsUnnamedWithoutCsvAndWithEveryRateSchedulePeriod)
{
    CViewGrid view;
    CString name;
    view.GetViewName(name);
    CString none;
    none.LoadString(IDS_GRAPH_NO_NAME);
    EXPECT_EQ(name, none);
    EXPECT_FALSE(view.CanExportCSV());
    EXPECT_FALSE(view.IsInitialised());
    EXPECT_EQ(view.GetLayoutTimer(), 0u);
    EXPECT_EQ(view.GetParameters().m_nRSPeriodID, -1);
}

} // namespace
