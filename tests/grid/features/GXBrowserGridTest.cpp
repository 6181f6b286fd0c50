#include "grid/features/GXBrowserGrid.h"

#include "tests/grid/features/BrowserGridFixture.h"

using grid_features_test::CBrowserGridFixture;

namespace {

class GXBrowserGrid : public CBrowserGridFixture
{
};

// Typing shows the value from the buffer while the data object and the source keep the old
// one; leaving the row writes the record once with the typed field.
TEST_F(GXBrowserGrid, TypedValueWaitsInTheBufferUntilTheRowIsLeft)
{
    MakeCurrent(3, 2);
    Type("x Tab");
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::edit);
    EXPECT_EQ(Shown(3, 2), "x");
    EXPECT_EQ(Stored(3, 2), "3,2");
    EXPECT_EQ(m_grid->SourceText(3, 2), "3,2");
    EXPECT_TRUE(m_grid->m_writes.empty());

    Type("Down");
    EXPECT_EQ(CurrentRow(), 4u);
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::noMode);
    ASSERT_EQ(m_grid->m_writes.size(), 1u);
    EXPECT_EQ(m_grid->m_writes[0].row, 3u);
    ASSERT_EQ(m_grid->m_writes[0].fields.size(), 1u);
    EXPECT_EQ(m_grid->m_writes[0].fields[0].first, 2u);
    EXPECT_EQ(m_grid->m_writes[0].fields[0].second, "x");
    EXPECT_EQ(Stored(3, 2), "x");
    EXPECT_EQ(m_grid->SourceText(3, 2), "x");
}

} // namespace
