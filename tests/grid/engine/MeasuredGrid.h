#pragma once

#include "tests/support/GridTestHost.h"

namespace grid_test {

// A grid whose standard font measures 13 x 7 pixels, so sizes in units can be derived by hand:
// the factors are 1000 / 13 = 76 and 1000 / 7 = 142, so the default row is 1200 / 76 = 15
// pixels high, the header row 1400 / 76 = 18, the default column 10000 / 142 = 70 pixels wide
// and the header column 6000 / 142 = 42.
class CMeasuredGrid : public CGridTestHost
{
public:
    int GetFontHeight() override { return 13; }
    int GetFontWidth() override { return 7; }
};

} // namespace grid_test
