/*
 * Opens the gap and overlap report dialogs modally and checks what they show and how they close. A
 * script registered on the dialog driver for a template id runs while that dialog is up, copies
 * texts and swatch colours into locals and clicks the closing button; the expectations on them
 * follow after DoModal returns. The check result is filled in by hand, so no coverage check runs
 * here. Formats loads the date and time formats from a given locale, and tests that compare shown
 * times also keep a locale scope open while the dialog runs.
 */
#include "frame/ratedialogs/DialogRateScheduleReports.h"

#include "data/MajorPeriod.h"
#include "data/MinorPeriod.h"
#include "data/RateSchedule.h"
#include "data/RateScheduleCheck.h"
#include "platform/core/LocaleInfo.h"
#include "resources/resource.h"
#include "tests/frame/DialogDriver.h"
#include "tests/frame/LocaleItems.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using case_print::PrintTo;

std::map<LCTYPE, CString> EnUs() { return CItemLocale::EnUs(); }
std::map<LCTYPE, CString> DayFirst() { return CItemLocale::DayFirst(); }

CDateTimeFormatHelper Formats(ILocaleInfo& locale)
{
    // This scope ends with the function. The returned formats keep what was loaded, but a caller
    // whose dialog formats times through the service needs a scope of its own.
    CLocaleInfoScope scope(&locale);
    CDateTimeFormatHelper formats;
    formats.LoadLocaleFormats(TRUE);
    return formats;
}

CStaticColor* Swatch(HWND hDlg, UINT nID)
{
    // Null when no framework object is attached to the control or when it is not a CStaticColor,
    // so callers test the pointer before reading a colour.
    return dynamic_cast<CStaticColor*>(CWnd::FromHandlePermanent(::GetDlgItem(hDlg, nID)));
}

struct WhereCase
{
    const char* name;
    bool dayFirst;
    // list selects the day text: 0 gives "All Days", 1 "Weekdays Only", 2 "Weekends Only". Months
    // and days count from 1, hours run from 0 to 23.
    int list, month, day, hour, minute;
    const char* days;
    const char* date;
    const char* time;
};

class ReportWhere : public testing::TestWithParam<WhereCase>
{
};

// Both reports say where the problem starts in the user's own date and time formats.
TEST_P(ReportWhere, ShowsDaysDateAndTimeInTheUsersFormats)
{
    const WhereCase& c = GetParam();
    CItemLocale locale(c.dayFirst ? DayFirst() : EnUs());
    CLocaleInfoScope localeScope(&locale);    // times are formatted through the service
    const CDateTimeFormatHelper formats = Formats(locale);
    RateScheduleCheckResult result;
    result.list = c.list;
    result.month = c.month;
    result.day = c.day;
    result.hour = c.hour;
    result.minute = c.minute;
    CRateSchedule schedule;
    CScriptedUiServices ui;
    // Both dialogs get the same result object. The casts give the braced list one element type,
    // which the range loop needs.
    for (const UINT id : {UINT(IDD_RS_GAP), UINT(IDD_RS_OVERLAP)}) {
        SCOPED_TRACE(id);
        CDialogDriver driver;
        // Declared inside the loop, so a script that does not run leaves them empty instead of
        // holding the other dialog's texts.
        CString days, date, time;
        driver.On(id, [&](HWND hDlg) {
            days = CDialogDriver::Text(hDlg, IDC_RS_REPORT_DAYS);
            date = CDialogDriver::Text(hDlg, IDC_RS_REPORT_DATE);
            time = CDialogDriver::Text(hDlg, IDC_RS_REPORT_TIME);
            CDialogDriver::Click(hDlg, IDCANCEL);
        });
        if (id == IDD_RS_GAP)
            CDialogRateScheduleGap(&schedule, &result, formats).DoModal();
        else
            CDialogRateScheduleOverlap(&schedule, &result, formats).DoModal();
        EXPECT_EQ(days, c.days);
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(time, c.time);
    }
    EXPECT_TRUE(ui.Shown().empty());
}

// The same 29 February at 0:00 reads "2/29" and "12:00 AM" in one locale, "29/02" and "00:00" in
// the other. 13:05 becomes "1:05 PM", which shows the 12-hour conversion.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportWhere,
    testing::Values(
        WhereCase{"LeapDayWeekendsEnUs", false, 2, 2, 29, 0, 0, "Weekends Only", "2/29",
                  "12:00 AM"},
        WhereCase{"LeapDayWeekendsDayFirst", true, 2, 2, 29, 0, 0, "Weekends Only", "29/02",
                  "00:00"},
        WhereCase{"AllDaysAfternoon", false, 0, 6, 30, 13, 5, "All Days", "6/30", "1:05 PM"},
        WhereCase{"WeekdaysEvening", true, 1, 12, 1, 23, 59, "Weekdays Only", "01/12",
                  "23:59"}),
    [](const testing::TestParamInfo<WhereCase>& info) { return info.param.name; });

struct ChoiceCase
{
    const char* name;
    UINT nIDTemplate;
    UINT button;
    INT_PTR result;
    // 0 stands for both OK and Cancel, so it has a meaning only together with the result. Ignore
    // gives -1 and still ends with IDOK; 1 and 2 name the overlapping period to edit.
    int choice;
};

class ReportChoice : public testing::TestWithParam<ChoiceCase>
{
};

// The dialog is a named object here because GetChoice is read after DoModal has returned and the
// window is gone.
TEST_P(ReportChoice, EachButtonClosesWithItsResultAndChoice)
{
    const ChoiceCase& c = GetParam();
    CItemLocale locale(EnUs());
    const CDateTimeFormatHelper formats = Formats(locale);
    RateScheduleCheckResult result;
    CRateSchedule schedule;
    CScriptedUiServices ui;
    CDialogDriver driver;
    driver.On(c.nIDTemplate, [&c](HWND hDlg) { CDialogDriver::Click(hDlg, c.button); });
    if (c.nIDTemplate == IDD_RS_GAP) {
        CDialogRateScheduleGap dlg(&schedule, &result, formats);
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.GetChoice(), c.choice);
    } else {
        CDialogRateScheduleOverlap dlg(&schedule, &result, formats);
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.GetChoice(), c.choice);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportChoice,
    testing::Values(ChoiceCase{"GapEdit", IDD_RS_GAP, IDOK, IDOK, 0},
                    ChoiceCase{"GapIgnore", IDD_RS_GAP, IDC_RS_IGNORE, IDOK, -1},
                    ChoiceCase{"GapDiscard", IDD_RS_GAP, IDCANCEL, IDCANCEL, 0},
                    ChoiceCase{"OverlapReviewAll", IDD_RS_OVERLAP, IDOK, IDOK, 0},
                    ChoiceCase{"OverlapEditFirst", IDD_RS_OVERLAP, IDC_RS_EDIT_FIRST, IDOK, 1},
                    ChoiceCase{"OverlapEditSecond", IDD_RS_OVERLAP, IDC_RS_EDIT_SECOND, IDOK, 2},
                    ChoiceCase{"OverlapIgnore", IDD_RS_OVERLAP, IDC_RS_IGNORE, IDOK, -1},
                    ChoiceCase{"OverlapDiscard", IDD_RS_OVERLAP, IDCANCEL, IDCANCEL, 0}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// Peak (red) from January to June and Offpeak (blue) from June to December, every day.
class OverlapPeriods : public testing::Test
{
protected:
    void SetUp() override
    {
        m_formats = Formats(m_locale);
        CMajorPeriod peak;
        peak.SetName("Peak");
        peak.SetColor(RGB(255, 0, 0));
        CMinorPeriod first(peak.GetId());
        first.SetDates(1, 1, 6, 30);
        first.SetTimes(0, 0, 23, 59);
        first.Validate();
        peak.AddMinorPeriod(first);
        CMajorPeriod offpeak;
        offpeak.SetName("Offpeak");
        offpeak.SetColor(RGB(0, 0, 255));
        CMinorPeriod second(offpeak.GetId());
        second.SetDates(6, 30, 12, 31);
        second.SetTimes(0, 0, 23, 59);
        second.Validate();
        offpeak.AddMinorPeriod(second);
        m_schedule.AddMajorPeriod(peak);
        m_schedule.AddMajorPeriod(offpeak);
        // The pointers come from the schedule, after both major periods are in it, because the
        // local periods end with SetUp.
        m_peakMinor = m_schedule.GetMajorPeriodAt(0)->GetMinorPeriodAt(0);
        m_offpeakMinor = m_schedule.GetMajorPeriodAt(1)->GetMinorPeriodAt(0);
    }

    struct Shown
    {
        CString first, second;
        // 1 is a colour no test expects, so a missing swatch fails the comparison instead of
        // passing as black.
        COLORREF firstColor = 1, secondColor = 1;
    };
    // Shows the overlap report for two minor period ids and returns what it displayed. The ids go
    // straight into the result, so a test can also pass ids that match nothing.
    Shown Run(int minorId1, int minorId2)
    {
        RateScheduleCheckResult result;
        result.overlap = 1;
        result.minorId1 = minorId1;
        result.minorId2 = minorId2;
        Shown shown;
        CDialogDriver driver;
        driver.On(IDD_RS_OVERLAP, [&shown](HWND hDlg) {
            shown.first = CDialogDriver::Text(hDlg, IDC_RS_OVERLAP_FIRST);
            shown.second = CDialogDriver::Text(hDlg, IDC_RS_OVERLAP_SECOND);
            if (CStaticColor* s = Swatch(hDlg, IDC_RS_OVERLAP_FIRST_COLOR))
                shown.firstColor = s->GetColor();
            if (CStaticColor* s = Swatch(hDlg, IDC_RS_OVERLAP_SECOND_COLOR))
                shown.secondColor = s->GetColor();
            CDialogDriver::Click(hDlg, IDCANCEL);
        });
        CDialogRateScheduleOverlap(&m_schedule, &result, m_formats).DoModal();
        return shown;
    }
    CString Description(const CMinorPeriod* minor)
    {
        CString text;
        minor->GetDescription(m_formats, text);
        return text;
    }

    // Members are built in this order and destroyed in reverse: the locale must exist before the
    // scope that points to it and must outlive it.
    CItemLocale m_locale{EnUs()};
    CLocaleInfoScope m_localeScope{&m_locale};
    CDateTimeFormatHelper m_formats;
    CRateSchedule m_schedule;
    CMinorPeriod* m_peakMinor = nullptr;
    CMinorPeriod* m_offpeakMinor = nullptr;
    CScriptedUiServices m_ui;
};

TEST_F(OverlapPeriods, NamesBothPeriodsWithTheirOwnersAndColours)
{
    const Shown shown = Run(m_peakMinor->GetId(), m_offpeakMinor->GetId());
    EXPECT_EQ(shown.first, Description(m_peakMinor) + " (Peak)");
    EXPECT_EQ(shown.second, Description(m_offpeakMinor) + " (Offpeak)");
    // Without this, an empty description on both sides would let the two text comparisons above
    // pass.
    EXPECT_FALSE(Description(m_peakMinor).IsEmpty());
    EXPECT_EQ(shown.firstColor, RGB(255, 0, 0));
    EXPECT_EQ(shown.secondColor, RGB(0, 0, 255));
}

// Ids that name no period leave both edits empty and the swatches in their first colour.
TEST_F(OverlapPeriods, UnknownIdsShowNothing)
{
    const Shown shown = Run(9999, -1);
    EXPECT_EQ(shown.first, "");
    EXPECT_EQ(shown.second, "");
    // Black differs from the starting value 1 in Shown, so this also proves that the swatch was
    // found and read.
    EXPECT_EQ(shown.firstColor, RGB(0, 0, 0));
    EXPECT_EQ(shown.secondColor, RGB(0, 0, 0));
}

} // namespace
