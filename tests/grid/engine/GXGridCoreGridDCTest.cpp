#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXFont.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/framework/Font.h"

#include <gtest/gtest.h>

using grid_test::CGridLibraryScope;

namespace {

HGDIOBJ SelectedFont(CDC& dc)
{
    CFont probe;
    LOGFONT lf{};
    probe.CreateFontIndirect(&lf);
    CFont* previous = dc.SelectObject(&probe);
    const HGDIOBJ handle = previous != nullptr ? previous->GetSafeHandle() : nullptr;
    dc.SelectObject(previous);
    return handle;
}

class GXGridCoreGridDC : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_grid.Initialize()); }
    // The cached GDI font of the standard style at the grid's zoom.
    HGDIOBJ StandardFont()
    {
        CGXFont font = m_grid.GetStandardStyle()->GetFont();
        if (m_grid.GetZoom() != 100)
            font.SetSize(font.GetSize() * m_grid.GetZoom() / 100.0);
        CFont* cached = m_grid.LookupFont(font);
        return cached != nullptr ? cached->GetSafeHandle() : nullptr;
    }

    CGridLibraryScope m_library;
    CGridTestHost m_grid;
};

} // namespace

// While a paint runs, measuring and drawing go to the paint's DC.
TEST_F(GXGridCoreGridDC, APaintLendsItsDC)
{
    CRecordingDC dc(16, 16);
    CGXGridCore::DrawStruct ds;
    ds.pDC = &dc;
    m_grid.m_drawStack.Push(&ds);
    ++m_grid.m_nDrawNesting;
    EXPECT_EQ(m_grid.GetGridDC(), &dc);
    --m_grid.m_nDrawNesting;
    m_grid.m_drawStack.Pop();
    EXPECT_NE(m_grid.GetGridDC(), &dc);
}

// Outside a paint one client DC is kept, with the standard font at the zoom selected.
TEST_F(GXGridCoreGridDC, KeepsOneClientDCWithTheZoomedStandardFont)
{
    ASSERT_TRUE(m_grid.SetZoom(200));
    CDC* dc = m_grid.GetGridDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(m_grid.GetGridDC(), dc);
    EXPECT_EQ(SelectedFont(*dc), StandardFont());
    m_grid.ReleaseGridDC();
}

// A long operation keeps its DC through a release; freeing the GDI cache meanwhile takes the
// cached font out of it first, and the next use selects the standard font again.
TEST_F(GXGridCoreGridDC, LongOperationKeepsItsDC)
{
    CGXLongOperation operation;
    CDC* dc = m_grid.GetGridDC();
    ASSERT_NE(dc, nullptr);
    const HGDIOBJ cached = SelectedFont(*dc);
    ASSERT_EQ(cached, StandardFont());
    m_grid.ReleaseGridDC();
    EXPECT_EQ(m_grid.GetGridDC(), dc);

    m_grid.FreeGdiCache();
    EXPECT_NE(SelectedFont(*dc), cached);
    LOGFONT lf{};
    EXPECT_NE(::GetObject(SelectedFont(*dc), sizeof lf, &lf), 0) << "a freed font is selected";
    EXPECT_EQ(m_grid.GetGridDC(), dc);
    EXPECT_EQ(SelectedFont(*dc), StandardFont());
}
