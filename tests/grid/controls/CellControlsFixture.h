#pragma once

#include "grid/controls/GXCellControls.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"

#include <gtest/gtest.h>

namespace grid_test {

// The real cell controls registered before the grid library starts, as the program does, and
// a 5 x 5 grid on the test host. The library scope forgets the registrations afterwards.
class CCellControlsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(5));
    }

    // The control the grid gets from the factory for an id.
    CGXControl* Control(WORD nID) { return m_grid.GetRegisteredControl(nID); }

    // A paint leaves each cell's background to its control; outside one the controls draw no
    // background.
    void PaintingCells(BOOL bOn)
    {
        m_grid.m_nDrawNesting = bOn ? 1 : 0;
        m_grid.m_bDrawCellBackground = bOn;
    }

private:
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    CGridLibraryScope m_library;

protected:
    CGridTestHost m_grid;
};

} // namespace grid_test
