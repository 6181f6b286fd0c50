#include "grid/engine/GXDrawingAndFormatting.h"

#include "grid/engine/GXDIBPool.h"
#include "grid/engine/GXDrawRotatedTextImp.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/GridTestControl.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/framework/Edit.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinPaint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using grid_test::CGridLibraryScope;

namespace {

using case_print::PrintTo;

// A packed 24-bit DIB, 4 x 2 pixels, all red: a 40-byte BITMAPINFOHEADER, no palette, then two
// rows of 4 pixels (blue, green, red), 12 bytes each, already on a 4-byte boundary.
const BYTE kRedDib[] = {
    40, 0, 0, 0,                 // biSize
    4, 0, 0, 0,                  // biWidth 4
    2, 0, 0, 0,                  // biHeight 2, bottom-up
    1, 0,                        // biPlanes
    24, 0,                       // biBitCount
    0, 0, 0, 0,                  // BI_RGB
    0, 0, 0, 0,                  // biSizeImage (may be 0 for BI_RGB)
    0, 0, 0, 0, 0, 0, 0, 0,      // pixels per metre, x and y
    0, 0, 0, 0, 0, 0, 0, 0,      // biClrUsed, biClrImportant
    0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255,    // bottom row: four red pixels
    0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255,    // top row
};
constexpr UINT kRedDibId = 31001;

bool HasLine(const std::vector<std::string>& log, const std::string& part)
{
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

struct StaticCase
{
    const char* name;
    bool editWindow;    // the control's window is an edit control
    std::function<void(CGXStyle&, CGridTestHost&)> setUp;
    std::function<void(const std::vector<std::string>&, CRecordingDC&, const CRect& inside)>
        check;
};

void PrintTo(const StaticCase& c, std::ostream* os)
{
    *os << c.name;
}

void ShowsText(const std::vector<std::string>& log, const std::string& text)
{
    EXPECT_TRUE(HasLine(log, "TextOut")) << "no text";
    EXPECT_TRUE(HasLine(log, text)) << text << " in " << testing::PrintToString(log);
}

const StaticCase kStaticCases[] = {
    {"ControlText", false, [](CGXStyle& s, CGridTestHost&) { s.SetValue("shown"); },
     [](const auto& log, CRecordingDC&, const CRect&) { ShowsText(log, "\"shown\""); }},
    // Display option 2: the value stored for the cell, not the style's text.
    {"StoredValue", false,
     [](CGXStyle& s, CGridTestHost& grid) {
         ASSERT_TRUE(grid.SetValueRange(CGXRange(1, 1), "stored"));
         grid.GetParam()->m_wDisplayOptions = kGXDisplayStoredInStatic;
         s.SetValue("shown");
     },
     [](const auto& log, CRecordingDC&, const CRect&) {
         ShowsText(log, "\"stored\"");
         EXPECT_FALSE(HasLine(log, "shown"));
     }},
    // A bitmap value draws the picture at the text rectangle's top-left corner, no text.
    {"BitmapValue", false, [](CGXStyle& s, CGridTestHost&) { s.SetValue("#BMP(31001)"); },
     [](const auto& log, CRecordingDC& dc, const CRect& inside) {
         EXPECT_FALSE(HasLine(log, "TextOut"));
         EXPECT_EQ(dc.GetPixel(inside.left, inside.top), RGB(255, 0, 0));
         EXPECT_EQ(dc.GetPixel(inside.left + 3, inside.top + 1), RGB(255, 0, 0));
         EXPECT_EQ(dc.GetPixel(inside.left + 4, inside.top), RGB(255, 255, 255));
     }},
    // An edit control shows the value as it is.
    {"EditShowsBitmapValueAsText", true,
     [](CGXStyle& s, CGridTestHost&) { s.SetValue("#BMP(31001)"); },
     [](const auto& log, CRecordingDC&, const CRect&) { ShowsText(log, "#BMP(31001)"); }},
    {"IdZeroIsText", false, [](CGXStyle& s, CGridTestHost&) { s.SetValue("#BMP(0)"); },
     [](const auto& log, CRecordingDC&, const CRect&) { ShowsText(log, "#BMP(0)"); }},
    {"LettersAreText", false, [](CGXStyle& s, CGridTestHost&) { s.SetValue("#BMP(abc)"); },
     [](const auto& log, CRecordingDC&, const CRect&) { ShowsText(log, "#BMP(abc)"); }},
    {"UnclosedQuoteIsText", false, [](CGXStyle& s, CGridTestHost&) { s.SetValue("#BMP(\"logo)"); },
     [](const auto& log, CRecordingDC&, const CRect&) { ShowsText(log, "logo)"); }},
    // A font with an orientation goes through the rotated text, which saves the DC to clip.
    {"Orientation", false,
     [](CGXStyle& s, CGridTestHost&) {
         s.SetValue("up");
         CGXFont font = s.GetFont();
         s.SetFont(font.SetOrientation(900));
     },
     [](const auto& log, CRecordingDC&, const CRect&) {
         ShowsText(log, "\"up\"");
         EXPECT_TRUE(HasLine(log, "SaveDC"));
     }},
    // Overflow mode 2: a number too wide for a single line becomes number signs.
    {"OverflowSigns", false,
     [](CGXStyle& s, CGridTestHost&) {
         s.SetValue("1234567891234567891234567891234567891234567890").SetWrapText(FALSE);
         s.SetUserAttribute(kGXOverflowAttribute, "2");
     },
     [](const auto& log, CRecordingDC&, const CRect&) {
         ShowsText(log, "\"#");
         for (const std::string& line : log) {
             if (line.rfind("TextOut", 0) == 0) {
                 EXPECT_EQ(line.find_first_of("123456789", line.find('"')), std::string::npos)
                     << line;
             }
         }
     }},
    // Attribute 52570 makes the text read right to left, for this cell only.
    {"RightToLeft", false,
     [](CGXStyle& s, CGridTestHost&) {
         s.SetValue("abc");
         s.SetUserAttribute(kGXRightToLeftAttribute, "1");
     },
     [](const auto& log, CRecordingDC& dc, const CRect&) {
         ShowsText(log, "\"abc\"");
         EXPECT_TRUE(HasLine(log, "SetTextAlign 0x100")) << testing::PrintToString(log);
         EXPECT_EQ(dc.GetTextAlign() & TA_RTLREADING, 0u);
     }},
    {"RightToLeftZero", false,
     [](CGXStyle& s, CGridTestHost&) {
         s.SetValue("abc");
         s.SetUserAttribute(kGXRightToLeftAttribute, "0");
     },
     [](const auto& log, CRecordingDC&, const CRect&) {
         EXPECT_FALSE(HasLine(log, "SetTextAlign"));
     }},
    {"BlackOnWhiteInBlackAndWhitePrinting", false,
     [](CGXStyle& s, CGridTestHost& grid) {
         s.SetValue("abc").SetTextColor(RGB(255, 0, 0)).SetInterior(RGB(255, 255, 0));
         grid.GetParam()->GetProperties()->SetPrinting(TRUE);
         grid.GetParam()->GetProperties()->SetBlackWhite(TRUE);
     },
     [](const auto& log, CRecordingDC&, const CRect&) {
         EXPECT_TRUE(HasLine(log, "SetTextColor #000000"));
         EXPECT_TRUE(HasLine(log, "SetBkColor #FFFFFF"));
         EXPECT_FALSE(HasLine(log, "#FF0000"));
     }},
    {"StyleColours", false,
     [](CGXStyle& s, CGridTestHost&) {
         s.SetValue("abc").SetTextColor(RGB(255, 0, 0)).SetInterior(RGB(255, 255, 0));
     },
     [](const auto& log, CRecordingDC&, const CRect&) {
         EXPECT_TRUE(HasLine(log, "SetTextColor #FF0000"));
         EXPECT_TRUE(HasLine(log, "SetBkColor #FFFF00"));
     }},
};

// The test control with an edit window part (never created: only its class is asked).
class CEditBackedControl : public CGridTestControl
{
public:
    using CGridTestControl::CGridTestControl;
    CWnd* GetWndPtr() const override { return const_cast<CEdit*>(&m_edit); }

private:
    CEdit m_edit;
};

class DrawStaticCell : public testing::TestWithParam<StaticCase>
{
protected:
    void SetUp() override
    {
        static bool registered = false;
        if (!registered)
            registered = AfxRegisterBitmapResource(MAKEINTRESOURCE(kRedDibId), kRedDib,
                                                   sizeof kRedDib);
        ASSERT_TRUE(registered);
        GXInstallDrawRotatedTextImp();
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(3));
        ASSERT_TRUE(m_grid.SetColCount(3));
    }

    CGridLibraryScope m_library;
    CGridTestHost m_grid;
};

} // namespace

TEST_P(DrawStaticCell, ShowsTheValueAsTheStyleSays)
{
    const StaticCase& c = GetParam();
    CGridTestControl plain(&m_grid);
    CEditBackedControl edit(&m_grid);
    CGridTestControl& control = c.editWindow ? edit : plain;
    CGXStyle style(*m_grid.GetStandardStyle());
    c.setUp(style, m_grid);
    const CRect cell(0, 0, 150, 24);
    CRecordingDC dc(160, 40);
    dc.RecordAttributes(true);
    GetDrawingAndFormatting()->DrawStaticCell(&control, &dc, cell, 1, 1, style, nullptr);
    c.check(dc.Log(), dc, control.GetCellRect(1, 1, &cell, &style));
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawStaticCell, testing::ValuesIn(kStaticCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The test control stands for the edit, static and header controls, with the static control's
// text margins m (half the frame width, at least 2): m on the left; on the right m + 1 for
// right-aligned text, else m / 2. The cell (0, 0, 50, 20) has its lines at the left and top.
TEST(GridTestControl, KeepsTheStaticTextMargins)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    grid.GetParam()->m_nGridLineStyle = 0;
    CGridTestControl::RegisterOn(grid);
    for (const WORD id : {WORD{52512}, WORD{52513}, WORD{52520}}) {
        SCOPED_TRACE(id);
        EXPECT_NE(dynamic_cast<CGridTestControl*>(grid.GetRegisteredControl(id)), nullptr);
    }
    const int m = CGridTestControl::TextMargin();
    EXPECT_GE(m, 2);
    struct Case
    {
        const char* name;
        BOOL setAlignment;
        DWORD alignment;
        CRect inside;
    };
    const Case cases[] = {
        {"NoAlignment", FALSE, 0, CRect(1 + m, 1, 50 - m / 2, 20)},
        {"Left", TRUE, DT_LEFT, CRect(1 + m, 1, 50 - m / 2, 20)},
        {"Right", TRUE, DT_RIGHT, CRect(1 + m, 1, 50 - m - 1, 20)},
    };
    CGXControl* control = grid.GetRegisteredControl(52513);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        if (c.setAlignment)
            style.SetHorizontalAlignment(c.alignment);
        const CRect cell(0, 0, 50, 20);
        EXPECT_EQ(control->GetCellRect(1, 1, &cell, &style), c.inside);
    }
}
