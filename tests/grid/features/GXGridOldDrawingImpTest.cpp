#include "grid/features/GXGridOldDrawingImp.h"

#include "tests/grid/features/SpanGridFixture.h"
#include "tests/support/RecordingDC.h"

#include <algorithm>
#include <string>
#include <vector>

namespace old_drawing_test {

using span_test::CSpanGridFixture;

class GXGridOldDrawing : public CSpanGridFixture<>
{
protected:
    std::vector<std::string> Paint()
    {
        CRecordingDC dc(400, 300);
        m_grid->OnGridDraw(&dc);
        return dc.Log();
    }
    // Columns B and C of rows top..bottom as the recording DC writes a rectangle.
    std::string Rect(ROWCOL top, ROWCOL bottom)
    {
        const CRect r = m_grid->CalcRectFromRange(top, 2, bottom, 3);
        return std::to_string(r.left) + ',' + std::to_string(r.top) + ',' +
               std::to_string(r.right) + ',' + std::to_string(r.bottom);
    }
    static long Count(const std::vector<std::string>& log, const std::string& wanted)
    {
        return std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line == wanted;
        });
    }
};

// B2:C3 share a red interior. The compatibility path fills it as
// one rectangle, grown right and then down; the core's own path fills row by row.
TEST_F(GXGridOldDrawing, JoinsEqualBackgroundsIntoOneRectangle)
{
    ASSERT_NE(m_grid->m_pOldDrawingImp, nullptr);
    CGXStyle style;
    style.SetInterior(RGB(255, 0, 0));
    ASSERT_TRUE(m_grid->SetStyleRange(CGXRange(2, 2, 3, 3), &style, CGXStyle::mergeOverride));
    m_grid->SetCurrentCell(10, 1);
    ASSERT_EQ(m_grid->GetLeftCol(), 1u);
    const std::string block = "FillRect " + Rect(2, 3) + " #FF0000";
    const std::string row2 = "FillRect " + Rect(2, 2) + " #FF0000";
    const std::string row3 = "FillRect " + Rect(3, 3) + " #FF0000";

    const std::vector<std::string> rowByRow = Paint();
    EXPECT_EQ(Count(rowByRow, block), 0);
    EXPECT_EQ(Count(rowByRow, row2), 1);

    m_grid->m_bOldDrawing = TRUE;
    const std::vector<std::string> joined = Paint();
    EXPECT_EQ(Count(joined, block), 1);
    EXPECT_EQ(Count(joined, row2), 0);
    EXPECT_EQ(Count(joined, row3), 0);
}

} // namespace old_drawing_test
