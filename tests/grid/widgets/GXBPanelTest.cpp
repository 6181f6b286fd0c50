// The calendar's panels: their frames, what the flags let them be, their texts, and how a
// font is fitted to them.

#include "grid/widgets/GXBCalendar.h"
#include "grid/widgets/GXBDayBar.h"
#include "grid/widgets/GXBDayBox.h"
#include "grid/widgets/GXInputWidgets.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/win32/LocaleInformation.h"
#include "tests/grid/widgets/CalendarTestSupport.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FakeThemeModule.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using calendar_test::Day;

namespace {

using case_print::PrintTo;

constexpr DWORD kSelectAndMark = CGXBCalendar::kSelectable | CGXBCalendar::kMarkable;

struct InsetCase
{
    const char* name;
    DWORD style;
    BOOL selected;
    BOOL marked;
    int border;
    int edge;
    int mark;
    int total;
};

// The outer frame takes one pixel (0x8 selected, 0x10 not), the 3-D edge a border width
// (0x2, 0x4), the mark frame another (0x20, 0x40) when the day is marked.
const InsetCase kInsetCases[] = {
    {"FullStyleSelectedAndMarked", 0x17F, TRUE, TRUE, 2, 1, 3, 5},
    {"FullStyleUnmarked", 0x17F, FALSE, FALSE, 2, 1, 3, 3},
    {"FullStyleWideBorder", 0x17F, TRUE, TRUE, 3, 1, 4, 7},
    {"DropDownStyleSelected", 0x83, TRUE, TRUE, 2, 0, 2, 2},
    {"DropDownStyleUnselected", 0x83, FALSE, TRUE, 2, 0, 0, 0},
    {"OtherMonthStyle", 0x101, TRUE, TRUE, 2, 0, 0, 0},
    {"MarkFrameOnlyWhenUnselected", 0x40, FALSE, TRUE, 2, 0, 0, 2},
};

class PanelInsets : public testing::TestWithParam<InsetCase>
{
};

TEST_P(PanelInsets, FollowStyleAndState)
{
    const InsetCase& c = GetParam();
    CGXBDayBox box;
    box.SetUp(CRect(0, 0, 39, 29), nullptr, 0, c.selected, c.marked, c.style, kSelectAndMark,
              c.border);
    EXPECT_EQ(box.GetEdgeInset(), c.edge);
    EXPECT_EQ(box.GetMarkInset(), c.mark);
    EXPECT_EQ(box.GetTotalInset(), c.total);
    EXPECT_EQ(box.GetInnerRect(), CRect(c.total, c.total, 39 - c.total, 29 - c.total));
}

INSTANTIATE_TEST_SUITE_P(Table, PanelInsets, testing::ValuesIn(kInsetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DayBox, AnotherMonthsDayIsNeverMarkedAndSelectedOnlyWithItsFlag)
{
    for (const DWORD flags : {kSelectAndMark, kSelectAndMark | CGXBCalendar::kOtherMonthSelectable}) {
        const bool selectable = (flags & CGXBCalendar::kOtherMonthSelectable) != 0;
        SCOPED_TRACE(selectable ? "with 0x200" : "without 0x200");
        CGXBDayBox box;
        box.SetUp(CRect(0, 0, 39, 29), nullptr, 0, FALSE, FALSE, 0x17F, flags, 2);
        box.SetOutside(TRUE);
        EXPECT_EQ(box.SetSelected(TRUE, FALSE) != FALSE, selectable);
        EXPECT_EQ(box.IsSelected() != FALSE, selectable);
        EXPECT_FALSE(box.SetMarked(TRUE, FALSE));
        EXPECT_FALSE(box.IsMarked());
        // Back in the shown month it can be both.
        box.SetOutside(FALSE);
        EXPECT_TRUE(box.SetMarked(TRUE, FALSE));
        EXPECT_TRUE(box.SetSelected(TRUE, FALSE));
    }
}

// The texts a recording DC saw, in order.
std::vector<std::string> Texts(const CRecordingDC& dc)
{
    std::vector<std::string> texts;
    for (const std::string& line : dc.Log()) {
        const auto quote = line.find('"');
        if (line.rfind("ExtTextOut", 0) == 0 && quote != std::string::npos &&
            line.size() > quote + 2)
            texts.push_back(line.substr(quote + 1, line.size() - quote - 2));
    }
    return texts;
}

class PanelText : public testing::Test
{
protected:
    CLocaleInformation m_locale;
    CLocaleInfoScope m_scope{&m_locale};
    CGXBCalendar m_calendar;    // fonts and names only; no window
};

TEST_F(PanelText, TheBarStartsWithTheFirstDayOfTheWeek)
{
    for (const auto& [firstDay, style, first, last] :
         {std::tuple{1, 0x17Fu, "Sun", "Sat"}, std::tuple{2, 0x17Fu, "Mon", "Sun"},
          std::tuple{2, 0x2000017Fu, "Monday", "Sunday"}}) {
        SCOPED_TRACE(first);
        CGXBDayBar bar;
        bar.SetUp(CRect(0, 0, 349, 24), &m_calendar, 0, FALSE, FALSE, style, 0, 2);
        bar.SetFirstDay(firstDay);
        CRecordingDC dc(400, 100);
        bar.Draw(&dc);
        const std::vector<std::string> texts = Texts(dc);
        ASSERT_EQ(texts.size(), 7u);
        EXPECT_EQ(texts.front(), first);
        EXPECT_EQ(texts.back(), last);
    }
}

TEST_F(PanelText, ADayTooSmallForItsFramesDrawsNoNumber)
{
    CGXBDayBox box;
    box.SetUp(CRect(0, 0, 39, 29), &m_calendar, 0, FALSE, FALSE, 0x17F, kSelectAndMark, 2);
    box.SetDate(Day(2024, 8, 15));
    CRecordingDC dc(100, 100);
    box.Draw(&dc);
    EXPECT_EQ(Texts(dc), (std::vector<std::string>{"15"}));

    // Selected and marked, the frames take 5 pixels a side: 8 pixels leave nothing inside.
    ASSERT_TRUE(box.SetSelected(TRUE, FALSE));
    ASSERT_TRUE(box.SetMarked(TRUE, FALSE));
    box.SetRect(CRect(0, 0, 8, 8));
    EXPECT_TRUE(box.GetInnerRect().IsRectEmpty());
    dc.ClearLog();
    box.Draw(&dc);
    EXPECT_TRUE(Texts(dc).empty());
}

TEST_F(PanelText, AnOtherMonthsDayIsGreyWithItsStyle)
{
    for (const auto& [style, grey] : {std::pair{0x101u, true}, std::pair{0x001u, false}}) {
        CGXBDayBox box;
        box.SetUp(CRect(0, 0, 39, 29), &m_calendar, 0, FALSE, FALSE, style, kSelectAndMark, 2);
        box.SetDate(Day(2024, 7, 30));
        box.SetOutside(TRUE);
        box.SetTextColor(RGB(0, 0, 0));
        box.SetGreyColor(RGB(128, 128, 128));
        CRecordingDC dc(100, 100);
        dc.RecordAttributes(true);
        box.Draw(&dc);
        const auto& log = dc.Log();
        const bool sawGrey =
            std::find(log.begin(), log.end(), "SetTextColor #808080") != log.end();
        EXPECT_EQ(sawGrey, grey) << style;
    }
}

// A DC whose text stops growing past a size (as a font with a largest size does) and, for
// the shrinking loop, stops shrinking below another. It counts its measurements; past a
// thousand it answers `runaway`, a size that ends the loop under test, so a fitting loop
// that would never end fails the test instead of hanging it.
class CCappedDC : public CRecordingDC
{
public:
    CCappedDC(CSize most, CSize least, CSize runaway)
        : m_most(most), m_least(least), m_runaway(runaway)
    {
    }
    CSize GetTextExtent(LPCSTR lpszString, int nCount) const override
    {
        if (++m_count > 1000)
            return m_runaway;
        const CSize real = CRecordingDC::GetTextExtent(lpszString, nCount);
        return CSize(std::clamp(real.cx, m_least.cx, m_most.cx),
                     std::clamp(real.cy, m_least.cy, m_most.cy));
    }
    mutable int m_count = 0;

private:
    CSize m_most;
    CSize m_least;
    CSize m_runaway;
};

TEST_F(PanelText, FittingEndsWhenTheFontStopsGrowing)
{
    CGXBDayBox box;
    box.SetUp(CRect(0, 0, 399, 299), &m_calendar, 0, FALSE, FALSE, 0x17F, kSelectAndMark, 2);
    CCappedDC dc(CSize(30, 20), CSize(1, 1), CSize(1000000, 1000000));
    LOGFONT source{};
    source.lfHeight = 16;
    LOGFONT lf{};
    box.FitFont(lf, &dc, &source);
    EXPECT_LT(dc.m_count, 100);
    EXPECT_GE(lf.lfHeight, 16);
    EXPECT_LE(lf.lfHeight, 0x100000);
}

TEST_F(PanelText, FittingNeverTakesTheHeightBelowOne)
{
    // The bar's text never gets narrower than 40 pixels, its rectangle is 20 wide.
    CGXBDayBar bar;
    bar.SetUp(CRect(0, 0, 19, 9), &m_calendar, 0, FALSE, FALSE, 0x17F, 0, 2);
    for (const LONG height : {16, -16}) {
        SCOPED_TRACE(height);
        CCappedDC dc(CSize(100000, 100000), CSize(40, 40), CSize(0, 0));
        LOGFONT source{};
        source.lfHeight = height;
        LOGFONT lf{};
        bar.FitFont(lf, &dc, &source);
        EXPECT_LT(dc.m_count, 100);
        EXPECT_EQ(lf.lfHeight, height > 0 ? 1 : -1);
    }
}

TEST_F(PanelText, AnEmptyRectangleFitsNothing)
{
    CGXBDayBox box;
    box.SetUp(CRect(0, 0, 0, 0), &m_calendar, 0, FALSE, FALSE, 0x17F, kSelectAndMark, 2);
    CRecordingDC dc(10, 10);
    LOGFONT lf{};
    lf.lfHeight = 16;
    lf.lfWidth = 7;
    box.FitFont(lf, &dc);
    EXPECT_EQ(lf.lfHeight, 0);
    EXPECT_EQ(lf.lfWidth, 0);
}

TEST(CalendarFonts, FittedToTheirPanels)
{
    CScriptedUiServices ui;
    CLocaleInformation locale;
    CLocaleInfoScope scope(&locale);
    GXRegisterInputWidgets();
    calendar_test::CCalendarOwner owner;
    ASSERT_TRUE(owner.CreateOwner());
    CGXBCalendar calendar;
    ASSERT_TRUE(calendar.SetMonth(Day(2024, 8, 15), FALSE));
    CRect rc(0, 0, 420, 360);
    ASSERT_TRUE(calendar.Create(WS_VISIBLE, rc, &owner, 1));
    // Each panel's text fits the panel; the day font grew from the system font's 16.
    CClientDC dc(&calendar);
    const CSize day = calendar.GetDayBox(0)->CalcSize(&dc, &calendar);
    EXPECT_LE(day.cx, calendar.GetDayBox(0)->GetRect().Width());
    EXPECT_LE(day.cy, calendar.GetDayBox(0)->GetRect().Height());
    LOGFONT lf{};
    calendar.GetDayFont()->GetLogFont(&lf);
    EXPECT_GT(lf.lfHeight, 16);
    const CSize title = calendar.GetTitle()->CalcSize(&dc, &calendar);
    EXPECT_LE(title.cx, calendar.GetTitle()->GetRect().Width());
    const CSize bar = calendar.GetDayBar()->CalcSize(&dc, &calendar);
    EXPECT_LE(bar.cy, calendar.GetDayBar()->GetRect().Height());
    calendar.DestroyWindow();
    owner.DestroyWindow();
    AfxPumpPendingMessages();
}

// With a visual-styles module, every panel drawn on the window's DC is a themed button: the
// selected day pressed, days that cannot be selected (and the bar) disabled.
TEST(CalendarThemed, PanelsAreThemedButtons)
{
    CScriptedUiServices ui;
    CLocaleInformation locale;
    CLocaleInfoScope scope(&locale);
    GXRegisterInputWidgets();
    calendar_test::CCalendarOwner owner;
    ASSERT_TRUE(owner.CreateOwner());
    CGXBCalendar calendar;
    ASSERT_TRUE(calendar.SetMonth(Day(2024, 8, 15), FALSE));
    calendar.SelectDate(Day(2024, 8, 15), TRUE);
    CRect rc(0, 0, 280, 240);
    ASSERT_TRUE(calendar.Create(WS_VISIBLE, rc, &owner, 1));
    {
        CFakeThemeModule fake;
        ASSERT_TRUE(fake.Installed());
        VsEnableVisualStyles(1);
        CClientDC dc(&calendar);
        calendar.GetTitle()->Draw(&dc);
        calendar.GetDayBar()->Draw(&dc);
        for (int i = 0; i < CGXBCalendar::kDayCount; ++i)
            calendar.GetDayBox(i)->Draw(&dc);
        const auto count = [&](int state) {
            return std::count(fake.m_drawn.begin(), fake.m_drawn.end(),
                              CFakeThemeModule::CDrawn{"Button", 1, state});
        };
        // August 2024 shows 11 days of July and September.
        EXPECT_EQ(count(3), 1);
        EXPECT_EQ(count(4), 11 + 1);
        EXPECT_EQ(count(1), 30 + 1);
        EXPECT_EQ(fake.m_closed, static_cast<int>(fake.m_opened.size()));
    }
    calendar.DestroyWindow();
    owner.DestroyWindow();
    AfxPumpPendingMessages();
}

} // namespace
