#include "frame/ratedialogs/DialogMinorPeriod.h"

#include "data/DateTimeFormatHelper.h"
#include "data/MajorPeriod.h"
#include "platform/ui/framework/DC.h"
#include "resources/resource.h"
#include "tests/frame/DialogDriver.h"
#include "tests/frame/LocaleItems.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using case_print::PrintTo;

// A Peak period's minor period from 6/1 to 9/30, 08:00 to 23:59, under a locale of the test's
// choice.
class MinorPeriodDialog : public testing::Test
{
protected:
    void Use(std::map<LCTYPE, CString> items)
    {
        m_scope.reset();
        m_locale = std::make_unique<CItemLocale>(std::move(items));
        m_scope = std::make_unique<CLocaleInfoScope>(m_locale.get());
        m_formats = CDateTimeFormatHelper();
        m_formats.LoadLocaleFormats(TRUE);
    }
    void SetUp() override
    {
        Use(CItemLocale::EnUs());
        m_major.SetName("Peak");
        m_major.SetColor(RGB(255, 0, 0));
        m_minor = CMinorPeriod(m_major.GetId());
        m_minor.SetDates(6, 1, 9, 30);
        m_minor.SetTimes(8, 0, 23, 59);
        ASSERT_EQ(m_minor.Validate(), 0);
    }
    INT_PTR Run(CDialogMinorPeriod& dlg, CDialogDriver::Step step)
    {
        CDialogDriver driver;
        driver.On(IDD_RS_MINOR_PERIOD, std::move(step));
        return dlg.DoModal();
    }

    std::unique_ptr<CItemLocale> m_locale;
    std::unique_ptr<CLocaleInfoScope> m_scope;
    CDateTimeFormatHelper m_formats;
    CMajorPeriod m_major;
    CMinorPeriod m_minor;
    CScriptedUiServices m_ui;
};

struct OrderCase
{
    const char* name;
    bool dayFirst;
    const char* first;    // what 1186 shows for 6/1
    int upper;            // the spin's range on 1186 once it has the focus: 1..upper
    const char* dateHint;
};

class MinorPeriodOrder : public MinorPeriodDialog, public testing::WithParamInterface<OrderCase>
{
};

// The first date edit holds the month or the day as the user's short date puts them, and the
// spin attached to it offers that field's range.
TEST_P(MinorPeriodOrder, DateFieldsFollowTheUsersOrder)
{
    const OrderCase& c = GetParam();
    Use(c.dayFirst ? CItemLocale::DayFirst() : CItemLocale::EnUs());
    CDialogMinorPeriod dlg(m_major, &m_minor, &m_formats);
    struct Seen { CString first, second, dateHint, timeHint, endHour, endMinute, name; };
    Seen seen;
    int lower = -1, upper = -1;
    Run(dlg, [&](HWND hDlg) {
        seen = {CDialogDriver::Text(hDlg, IDC_RS_START_DATE_1),
                CDialogDriver::Text(hDlg, IDC_RS_START_DATE_2),
                CDialogDriver::Text(hDlg, IDC_RS_END_DATE_HINT),
                CDialogDriver::Text(hDlg, IDC_RS_START_TIME_HINT),
                CDialogDriver::Text(hDlg, IDC_RS_END_TIME_1),
                CDialogDriver::Text(hDlg, IDC_RS_END_TIME_2),
                CDialogDriver::Text(hDlg, IDC_RS_MAJOR_NAME)};
        EXPECT_EQ(CDialogDriver::Text(hDlg, IDC_RS_START_DATE_HINT), c.dateHint);
        ::SetFocus(::GetDlgItem(hDlg, IDC_RS_START_DATE_1));
        AfxPumpPendingMessages();
        ::SendDlgItemMessage(hDlg, IDC_RS_START_DATE_SPIN, UDM_GETRANGE32,
                             reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(seen.first, c.first);
    EXPECT_EQ(seen.dateHint, c.dateHint);
    EXPECT_EQ(seen.timeHint, "hh : mm");
    EXPECT_EQ(seen.endHour, "24");    // 23:59 ends at the start of the next minute
    EXPECT_EQ(seen.endMinute, "00");
    EXPECT_EQ(seen.name, "Peak");
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, c.upper);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MinorPeriodOrder,
    testing::Values(OrderCase{"MonthFirst", false, " 6", 12, "mm / dd"},
                    OrderCase{"DayFirst", true, " 1", 31, "dd / mm"}),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

// The day-first order also reads the month back from the second edit.
TEST_F(MinorPeriodDialog, DayFirstReadsTheMonthFromTheSecondEdit)
{
    Use(CItemLocale::DayFirst());
    CDialogMinorPeriod dlg(m_major, &m_minor, &m_formats);
    EXPECT_EQ(Run(dlg, [](HWND hDlg) {
                  CDialogDriver::Type(hDlg, IDC_RS_START_DATE_1, "15");    // the day
                  CDialogDriver::Type(hDlg, IDC_RS_START_DATE_2, "7");     // the month
                  CDialogDriver::Click(hDlg, IDOK);
              }),
              IDOK);
    EXPECT_TRUE(dlg.IsChanged());
    EXPECT_EQ(dlg.GetMinorPeriod().GetStartMonth(), 7);
    EXPECT_EQ(dlg.GetMinorPeriod().GetStartDay(), 15);
}

struct OkCase
{
    const char* name;
    struct Entry { UINT id; const char* keys; } entries[3];
    const char* box;    // nullptr: closes with IDOK
    int endHour, endMinute;
};

// The entries are an array, which the field printer cannot bind.
void PrintTo(const OkCase& c, std::ostream* os)
{
    *os << "{ " << testing::PrintToString(c.name) << ", " << testing::PrintToString(c.entries)
        << ", " << testing::PrintToString(c.box) << ", " << c.endHour << ", " << c.endMinute
        << " }";
}

class MinorPeriodOk : public MinorPeriodDialog, public testing::WithParamInterface<OkCase>
{
};

// What OK does with what the user typed: the stored end time, or the message that keeps the
// dialog open (it is then cancelled) with the text as typed.
TEST_P(MinorPeriodOk, StoresOrReportsWhatWasTyped)
{
    const OkCase& c = GetParam();
    CDialogMinorPeriod dlg(m_major, &m_minor, &m_formats);
    CString kept;
    UINT focused = 0;
    const INT_PTR result = Run(dlg, [&](HWND hDlg) {
        for (const auto& e : c.entries)
            if (e.keys != nullptr)
                CDialogDriver::Type(hDlg, e.id, e.keys);
        CDialogDriver::Click(hDlg, IDOK);
        if (c.box != nullptr) {
            kept = CDialogDriver::Text(hDlg, c.entries[0].id);
            focused = static_cast<UINT>(::GetDlgCtrlID(::GetFocus()));
            CDialogDriver::Click(hDlg, IDCANCEL);
        }
    });
    const auto shown = m_ui.Shown();
    if (c.box == nullptr) {
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(dlg.GetMinorPeriod().GetEndHour(), c.endHour);
        EXPECT_EQ(dlg.GetMinorPeriod().GetEndMinute(), c.endMinute);
        return;
    }
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.box);
    EXPECT_EQ(shown[0].caption, "");    // no application object here to lend its title
    EXPECT_EQ(shown[0].nType & MB_TYPEMASK, UINT(MB_OK));
    EXPECT_EQ(kept, c.entries[0].keys);
    if (CString(c.box) == "Please enter an integer.") {
        EXPECT_EQ(focused, c.entries[0].id);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MinorPeriodOk,
    testing::Values(
        OkCase{"EndOfDayIs2359", {{IDC_RS_END_TIME_1, "24"}, {IDC_RS_END_TIME_2, "00"}, {}},
               nullptr, 23, 59},
        OkCase{"EndAtHalfPast", {{IDC_RS_END_TIME_1, "17"}, {IDC_RS_END_TIME_2, "30"}, {}},
               nullptr, 17, 29},
        OkCase{"MidnightEndIsBad", {{IDC_RS_END_TIME_1, "0"}, {IDC_RS_END_TIME_2, "00"}, {}},
               "There is a problem with the ending time", 0, 0},
        OkCase{"DatesReportedBeforeTimes",
               {{IDC_RS_END_DATE_1, "5"}, {IDC_RS_END_DATE_2, "31"}, {IDC_RS_END_TIME_1, "0"}},
               "The ending date must be later than the starting date.", 0, 0},
        OkCase{"LettersInAMinute", {{IDC_RS_START_TIME_2, "ab"}, {}, {}},
               "Please enter an integer.", 0, 0}),
    [](const testing::TestParamInfo<OkCase>& info) { return info.param.name; });

// A new period accepted as it came is checked, so it leaves the dialog usable and counts as
// changed, which is what lets the caller insert it.
TEST_F(MinorPeriodDialog, NewPeriodWithItsDefaultsComesBackUsable)
{
    CMinorPeriod fresh(m_major.GetId());
    ASSERT_TRUE(fresh.IsUnusable());
    CDialogMinorPeriod dlg(m_major, &fresh, &m_formats);
    EXPECT_EQ(Run(dlg, [](HWND hDlg) { CDialogDriver::Click(hDlg, IDOK); }), IDOK);
    EXPECT_TRUE(dlg.IsChanged());
    EXPECT_FALSE(dlg.GetMinorPeriod().IsUnusable());
    EXPECT_TRUE(m_ui.Shown().empty());
}

TEST_F(MinorPeriodDialog, UnchangedPeriodIsNotChanged)
{
    CDialogMinorPeriod dlg(m_major, &m_minor, &m_formats);
    EXPECT_EQ(Run(dlg, [](HWND hDlg) { CDialogDriver::Click(hDlg, IDOK); }), IDOK);
    EXPECT_FALSE(dlg.IsChanged());
}

// The separators stand on white, whatever the dialog's own background.
TEST_F(MinorPeriodDialog, SeparatorsArePaintedOnWhite)
{
    CDialogMinorPeriod dlg(m_major, &m_minor, &m_formats);
    Run(dlg, [](HWND hDlg) {
        ::ShowWindow(hDlg, SW_SHOW);
        AfxPumpPendingMessages();
        for (const UINT id : {IDC_RS_START_DATE_SEP, IDC_RS_END_DATE_SEP, IDC_RS_START_TIME_SEP,
                              IDC_RS_END_TIME_SEP}) {
            SCOPED_TRACE(id);
            CWnd* sep = CWnd::FromHandle(::GetDlgItem(hDlg, id));
            CClientDC dc(sep);
            EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
        }
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
}

// The day-type box opens on the period's day type, and the one the user picks is stored.
TEST_F(MinorPeriodDialog, DayTypeShowsThePeriodsAndStoresTheChoice)
{
    m_minor.SetDayType(CMinorPeriod::Weekends);
    CDialogMinorPeriod dlg(m_major, &m_minor, &m_formats);
    CString shown;
    EXPECT_EQ(Run(dlg, [&shown](HWND hDlg) {
                  shown = CDialogDriver::Text(hDlg, IDC_RS_DAY_TYPE);
                  const HWND box = ::GetDlgItem(hDlg, IDC_RS_DAY_TYPE);
                  ::SetFocus(box);
                  AfxPumpPendingMessages();
                  QTest::keyClick(WidgetFromHandle(box), Qt::Key_Up);
                  AfxPumpPendingMessages();
                  CDialogDriver::Click(hDlg, IDOK);
              }),
              IDOK);
    EXPECT_EQ(shown, "Weekends Only");
    EXPECT_EQ(dlg.GetMinorPeriod().GetDayType(), CMinorPeriod::Weekdays);
    EXPECT_TRUE(dlg.IsChanged());
}

} // namespace
