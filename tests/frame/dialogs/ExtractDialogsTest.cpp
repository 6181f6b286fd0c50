/*
 * Drives two modal dialogs that cut a logger document down to part of its records, one by record
 * number and one by date and time, and checks what they show, refuse and leave in the document. A
 * test queues its message box answers and registers a step for the dialog's template, then calls
 * DoModal, during which the step types and clicks. What can be read only while the window exists
 * goes into locals captured by reference and is checked once DoModal has returned. Answers and
 * step must be in place before DoModal, because the test goes on only after the dialog has ended.
 */
#include "frame/dialogs/DialogExtractDataByDate.h"
#include "frame/dialogs/DialogExtractDataByRecord.h"

#include "resources/resource.h"
#include "tests/frame/DataDocs.h"
#include "tests/frame/DialogDriver.h"
#include "tests/frame/LocaleItems.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// Gives the control's place in screen coordinates, so the rectangles of different controls can be
// compared with each other directly.
CRect ControlRect(HWND hDlg, UINT nID)
{
    // Zeroed first, so a call that writes nothing yields an empty rectangle instead of leftover
    // stack values.
    RECT r{};
    ::GetWindowRect(::GetDlgItem(hDlg, nID), &r);
    return CRect(r);
}

// Returns the lower and the upper limit of a spin control. The message writes them through the two
// pointers, which is why its result is not used.
std::pair<int, int> SpinRange(HWND hDlg, UINT spin)
{
    // No expected range contains -1, so a message that fills in nothing makes the comparison fail.
    int lower = -1;
    int upper = -1;
    ::SendDlgItemMessage(hDlg, spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                         reinterpret_cast<LPARAM>(&upper));
    return {lower, upper};
}

void Focus(HWND hDlg, UINT nID)
{
    ::SetFocus(::GetDlgItem(hDlg, nID));
    // Lets the messages that the focus change has posted be handled before the caller reads a text
    // or a spin range that depends on them.
    AfxPumpPendingMessages();
}

// Copies the record times out of the document as plain numbers. Extraction changes the document
// itself, so a test that compares before and after has to take this copy before it runs the
// dialog.
std::vector<LONG> Times(const CLoggerDataDoc& doc)
{
    std::vector<LONG> times;
    for (int i = 0; i < doc.GetRecordCount(0); ++i) {
        CTimestampTOU record;
        doc.GetRecord(i, record, 0);
        times.push_back(static_cast<LONG>(record.GetTime().GetTime()));
    }
    return times;
}

// ---- By record number

class ExtractByRecord : public testing::Test
{
protected:
    // The 500 records are what the cases below count on: the dialog must offer 1 to 500, and 501
    // is the first number past the end.
    void SetUp() override { m_doc = SingleDoc("A.log", MakeData("A123", Minutes(500))); }
    // The dialogs get only the raw pointer, so the fixture has to keep the document alive until
    // they are gone.
    std::unique_ptr<CLoggerDataDoc> m_doc;
    CScriptedUiServices m_ui;
    CDialogDriver m_driver;
};

// A range that OK accepts, with what must be left in the document. The two numbers are typed as
// text, as a user would enter them.
struct RangeCase
{
    const char* name;
    const char* first;
    const char* last;
    // Expected IsValidRange after OK. It is FALSE for the whole file although OK ends the dialog,
    // so it does not tell whether the entry was accepted.
    BOOL validRange;
    // Must be at least 1, because the test reads the first and the last record left.
    int kept;
    int firstKept;    // index in the 500 records of the first one kept
};

// The parameter is added in a derived class because ExtractByRecord also serves a plain TEST_F,
// which has no parameter to read.
class ExtractByRecordRange : public ExtractByRecord,
                             public testing::WithParamInterface<RangeCase>
{
};

TEST_P(ExtractByRecordRange, ExtractsWhatOkAccepts)
{
    const RangeCase& c = GetParam();
    const std::vector<LONG> before = Times(*m_doc);
    // Filled by the step before it types, so they hold what the dialog offered on opening and not
    // the range of the case.
    CString fileFirst, fileLast, newFirst, newLast;
    m_driver.On(IDD_EXTRACT_BY_RECORD, [&](HWND hDlg) {
        fileFirst = CDialogDriver::Text(hDlg, IDC_RECORD_FILE_FIRST);
        fileLast = CDialogDriver::Text(hDlg, IDC_RECORD_FILE_LAST);
        newFirst = CDialogDriver::Text(hDlg, IDC_RECORD_NEW_FIRST);
        newLast = CDialogDriver::Text(hDlg, IDC_RECORD_NEW_LAST);
        CDialogDriver::Type(hDlg, IDC_RECORD_NEW_FIRST, c.first);
        CDialogDriver::Type(hDlg, IDC_RECORD_NEW_LAST, c.last);
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogExtractDataByRecord dlg(m_doc.get());
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.IsValidRange(), c.validRange);
    EXPECT_EQ(fileFirst, "1");
    EXPECT_EQ(fileLast, "500");
    EXPECT_EQ(newFirst, "1");
    EXPECT_EQ(newLast, "500");
    const std::vector<LONG> after = Times(*m_doc);
    // An ASSERT, because front() and back() below are undefined on an empty vector.
    ASSERT_EQ(after.size(), static_cast<std::size_t>(c.kept));
    EXPECT_EQ(after.front(), before[static_cast<std::size_t>(c.firstKept)]);
    // For 10 to 20 this is index 9 + 11 - 1 = 19, which is record number 20. With the size and the
    // first record it fixes both ends of the cut.
    EXPECT_EQ(after.back(), before[static_cast<std::size_t>(c.firstKept + c.kept - 1)]);
    EXPECT_TRUE(m_ui.Shown().empty());
}

// Record numbers start at 1 and both ends are kept: 10 to 20 leaves 20 - 10 + 1 = 11 records, the
// first at index 10 - 1 = 9. The names become part of the test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ranges, ExtractByRecordRange,
                         testing::Values(RangeCase{"TenToTwenty", "10", "20", TRUE, 11, 9},
                                         RangeCase{"WholeFile", "1", "500", FALSE, 500, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A range that OK must refuse, with the exact text and style of the box that says why.
struct RefusedCase
{
    const char* name;
    const char* first;
    const char* last;
    const char* box;
    UINT type;
};

class ExtractByRecordRefused : public ExtractByRecord,
                               public testing::WithParamInterface<RefusedCase>
{
};

// A refused range is reported once and the dialog stays open with it; nothing is cut.
TEST_P(ExtractByRecordRefused, ReportsAndStaysOpen)
{
    const RefusedCase& c = GetParam();
    bool stayedOpen = false;
    CString first, last;
    // Answers are used in the order given: this one closes the refusal box, the next one the
    // question that Cancel brings up.
    m_ui.Answer(IDOK);
    m_ui.Answer(IDYES);    // discard the changes when cancelling afterwards
    m_driver.On(IDD_EXTRACT_BY_RECORD, [&](HWND hDlg) {
        CDialogDriver::ShowNow(hDlg);
        CDialogDriver::Type(hDlg, IDC_RECORD_NEW_FIRST, c.first);
        CDialogDriver::Type(hDlg, IDC_RECORD_NEW_LAST, c.last);
        CDialogDriver::Click(hDlg, IDOK);
        // Read before Cancel is clicked, since the window and its fields are gone after that.
        stayedOpen = CDialogDriver::StillOpen(hDlg);
        first = CDialogDriver::Text(hDlg, IDC_RECORD_NEW_FIRST);
        last = CDialogDriver::Text(hDlg, IDC_RECORD_NEW_LAST);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CDialogExtractDataByRecord dlg(m_doc.get());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    // The refused entry is neither corrected nor reset. In the EmptyFirst case the field must
    // still be empty.
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    EXPECT_FALSE(dlg.IsValidRange());
    EXPECT_EQ(m_doc->GetRecordCount(0), 500);
    const auto shown = m_ui.Shown();
    // Exactly the refusal and the discard question. A second report of the same error would make
    // it three.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, c.box);
    EXPECT_EQ(shown[0].caption, "");
    EXPECT_EQ(shown[0].nType, c.type);
    EXPECT_EQ(shown[1].text, "Do you want to discard the changes you made?");
}

// Each case breaks one rule on a file of 500 records: a start below 1, a start of 20 after an end
// of 10, an end of 501, and a field with no number in it. Only the last box carries the
// exclamation icon; the three range messages are plain MB_OK.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ExtractByRecordRefused,
    testing::Values(
        RefusedCase{"ZeroToTwenty", "0", "20",
                    "Invalid range: The new starting record must be 1 or more.", MB_OK},
        RefusedCase{"StartAfterEnd", "20", "10",
                    "Invalid range: The new starting record is greater than the ending record.",
                    MB_OK},
        RefusedCase{"EndPastFile", "10", "501",
                    "Invalid range: The new ending record is greater than number of records in "
                    "the file.",
                    MB_OK},
        RefusedCase{"EmptyFirst", "", "20", "Please enter an integer.",
                    MB_OK | MB_ICONEXCLAMATION}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExtractByRecord, CancelAsksOnlyAfterAChange)
{
    // Unchanged: no question.
    m_driver.On(IDD_EXTRACT_BY_RECORD, [](HWND hDlg) { CDialogDriver::Click(hDlg, IDCANCEL); });
    {
        // The inner block destroys this dialog before the second one is created on the same
        // document.
        CDialogExtractDataByRecord dlg(m_doc.get());
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_TRUE(m_ui.Shown().empty());
    // Changed: No keeps the dialog and the edit, Yes ends it.
    bool stayedOpen = false;
    CString kept;
    // Queued only now, after the unchanged dialog has been shown to ask nothing, so both answers
    // belong to the second run.
    m_ui.Answer(IDNO);
    m_ui.Answer(IDYES);
    m_driver.On(IDD_EXTRACT_BY_RECORD, [&](HWND hDlg) {
        CDialogDriver::ShowNow(hDlg);
        CDialogDriver::Type(hDlg, IDC_RECORD_NEW_LAST, "300");
        CDialogDriver::Click(hDlg, IDCANCEL);
        stayedOpen = CDialogDriver::StillOpen(hDlg);
        kept = CDialogDriver::Text(hDlg, IDC_RECORD_NEW_LAST);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CDialogExtractDataByRecord dlg(m_doc.get());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(kept, "300");
    EXPECT_EQ(m_doc->GetRecordCount(0), 500);
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 2u);
    // Both Cancel clicks bring the same question: answering No does not clear the change, so the
    // dialog asks again.
    for (const auto& box : shown) {
        EXPECT_EQ(box.text, "Do you want to discard the changes you made?");
        EXPECT_EQ(box.nType, UINT(MB_YESNO));
    }
}

// ---- By date

// The example of extraction: Was OFF 08:00, Turned ON 09:00, Turned OFF 10:00, Turned ON
// 11:00, Turned OFF 12:00 on 13 May 2015.
CLoggerData* Example()
{
    // The file's limits are therefore 08:00:00 and 12:00:00, and the refusal cases further down
    // are chosen just outside them or in the wrong order.
    return MakeData("A123", {{kMay13 + 8 * kHour, kWasOff},
                             {kMay13 + 9 * kHour, kTurnedOn},
                             {kMay13 + 10 * kHour, kTurnedOff},
                             {kMay13 + 11 * kHour, kTurnedOn},
                             {kMay13 + 12 * kHour, kTurnedOff}});
}

class ExtractByDate : public testing::Test
{
protected:
    void SetUp() override { m_doc = SingleDoc("A.log", Example()); }
    std::unique_ptr<CLoggerDataDoc> m_doc;
    // Fixed formats, so the expected texts do not depend on the settings of the machine. Declared
    // before m_scope, which is given its address and must be destroyed first.
    CItemLocale m_locale{CItemLocale::EnUs()};
    CLocaleInfoScope m_scope{&m_locale};
    CScriptedUiServices m_ui;
    CDialogDriver m_driver;
};

TEST_F(ExtractByDate, OpensWithTheFilesRangeInTheUsersFormats)
{
    std::map<UINT, CString> texts;
    m_driver.On(IDD_EXTRACT_BY_DATE, [&](HWND hDlg) {
        for (const UINT id :
             {IDC_START_MONTH, IDC_START_DAY, IDC_START_YEAR, IDC_START_HOUR, IDC_START_MINUTE,
              IDC_START_SECOND, IDC_END_MONTH, IDC_END_DAY, IDC_END_YEAR, IDC_END_HOUR,
              IDC_END_MINUTE, IDC_END_SECOND, IDC_DATE_FORMAT, IDC_TIME_FORMAT,
              IDC_START_DATE_SEP1, IDC_END_TIME_SEP2})
            texts[id] = CDialogDriver::Text(hDlg, id);
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogExtractDataByDate dlg(m_doc.get());
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Pressing OK alone is no change, so DoModal gives IDOK while IsChanged stays false. The two
    // have to be read separately.
    EXPECT_FALSE(dlg.IsChanged());
    EXPECT_EQ(texts[IDC_START_MONTH], "5");
    EXPECT_EQ(texts[IDC_START_DAY], "13");
    EXPECT_EQ(texts[IDC_START_YEAR], "2015");
    // The single h and M of the formats give "8" and "5" without a zero, while mm and ss always
    // give two digits, hence "00" below.
    EXPECT_EQ(texts[IDC_START_HOUR], "8");
    EXPECT_EQ(texts[IDC_START_MINUTE], "00");
    EXPECT_EQ(texts[IDC_START_SECOND], "00");
    EXPECT_EQ(texts[IDC_END_HOUR], "12");
    EXPECT_EQ(texts[IDC_DATE_FORMAT], "M/d/yyyy");
    EXPECT_EQ(texts[IDC_TIME_FORMAT], "h:mm:ss");
    EXPECT_EQ(texts[IDC_START_DATE_SEP1], "/");
    EXPECT_EQ(texts[IDC_END_TIME_SEP2], ":");
    // OK on the file's own range cuts nothing and leaves the document unedited.
    EXPECT_EQ(m_doc->GetRecordCount(0), 5);
    EXPECT_FALSE(m_doc->IsDataEdited());
    EXPECT_TRUE(m_ui.Shown().empty());
}

// Day first: both rows read day, month, year, the four-digit year twice as wide as a month.
TEST_F(ExtractByDate, DayFirstLocaleOrdersTheFields)
{
    CItemLocale dayFirst{CItemLocale::DayFirst()};
    // Takes over from the fixture's scope for this test. It has to exist before the dialog is
    // opened, which reads the formats to lay out its fields.
    CLocaleInfoScope scope{&dayFirst};
    std::map<UINT, CRect> rects;
    CString format;
    m_driver.On(IDD_EXTRACT_BY_DATE, [&](HWND hDlg) {
        for (const UINT id : {IDC_START_MONTH, IDC_START_DAY, IDC_START_YEAR, IDC_END_MONTH,
                              IDC_END_DAY, IDC_END_YEAR, IDC_START_DATE_RECT,
                              IDC_START_DATE_SPIN})
            rects[id] = ControlRect(hDlg, id);
        format = CDialogDriver::Text(hDlg, IDC_DATE_FORMAT);
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogExtractDataByDate dlg(m_doc.get());
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(format, "dd/MM/yyyy");
    for (const auto& [day, month, year] : {std::tuple{IDC_START_DAY, IDC_START_MONTH,
                                                      IDC_START_YEAR},
                                           std::tuple{IDC_END_DAY, IDC_END_MONTH,
                                                      IDC_END_YEAR}}) {
        SCOPED_TRACE(day);
        // Strictly less, so neighbouring fields may not touch or overlap, whatever the pixel sizes
        // are.
        EXPECT_LT(rects[day].right, rects[month].left);
        EXPECT_LT(rects[month].right, rects[year].left);
        EXPECT_EQ(rects[year].Width(), 2 * rects[month].Width());
        EXPECT_EQ(rects[day].top, rects[year].top);
    }
    // The white rectangle holds the row and the spin follows it.
    EXPECT_LT(rects[IDC_START_DATE_RECT].left, rects[IDC_START_DAY].left);
    EXPECT_GT(rects[IDC_START_DATE_RECT].right, rects[IDC_START_YEAR].right);
    EXPECT_GT(rects[IDC_START_DATE_SPIN].left, rects[IDC_START_DATE_RECT].right);
}

// Two-digit years: 95 is 1995 and 05 is 2005; the year spin runs between the two.
TEST_F(ExtractByDate, TwoDigitYearsWidenAndBoundTheSpin)
{
    // 1 January 1995 and 1 January 2005, 00:00 in the fixed zone.
    const LONG jan1995 = 788936400 + 5 * kHour;
    const LONG jan2005 = 1104537600 + 5 * kHour;
    // The middle record lies 400 days after the first, which is February 1996. No record falls in
    // the years between it and 2005.
    auto doc = SingleDoc("Y.log", MakeData("Y1", {{jan1995, kWasOff},
                                                  {jan1995 + 400 * 24 * kHour, kTurnedOn},
                                                  {jan2005, kTurnedOff}}));
    CItemLocale twoDigits{{{LOCALE_SSHORTDATE, "M/d/yy"}, {LOCALE_SDATE, "/"},
                           {LOCALE_STIMEFORMAT, "h:mm:ss tt"}, {LOCALE_STIME, ":"}}};
    CLocaleInfoScope scope{&twoDigits};
    CString startYear, endYear;
    std::pair<int, int> range;
    CRect month, year;
    m_driver.On(IDD_EXTRACT_BY_DATE, [&](HWND hDlg) {
        startYear = CDialogDriver::Text(hDlg, IDC_START_YEAR);
        endYear = CDialogDriver::Text(hDlg, IDC_END_YEAR);
        month = ControlRect(hDlg, IDC_START_MONTH);
        year = ControlRect(hDlg, IDC_START_YEAR);
        // The date spin is shared by the fields of its row, so the year must have the focus before
        // the range is read.
        Focus(hDlg, IDC_START_YEAR);
        range = SpinRange(hDlg, IDC_START_DATE_SPIN);
        CDialogDriver::Type(hDlg, IDC_START_YEAR, "96");
        CDialogDriver::Type(hDlg, IDC_END_YEAR, "4");
        // Leaving the year field is what turns the typed 4 into 04. The text is read again only
        // after that.
        Focus(hDlg, IDC_END_MONTH);
        endYear = endYear + "|" + CDialogDriver::Text(hDlg, IDC_END_YEAR);
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogExtractDataByDate dlg(doc.get());
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.IsChanged());
    EXPECT_EQ(startYear, "95");
    EXPECT_EQ(endYear, "05|04");    // as shown, then after typing 4 and leaving
    // The limits are the two-digit numbers in rising order, 5 for 2005 and 95 for 1995, although
    // 1995 is the earlier year.
    EXPECT_EQ(range, std::make_pair(5, 95));
    // Two digits need no more room than a month, unlike the double width of a four-digit year.
    EXPECT_EQ(year.Width(), month.Width());
    COleDateTime start, end;
    ASSERT_TRUE(doc->GetStartTime(start));
    ASSERT_TRUE(doc->GetEndTime(end));
    EXPECT_EQ(start.GetYear(), 1996);
    // No record of the file is from 2004, so this year comes from the typed end of the range and
    // not from a record that was kept.
    EXPECT_EQ(end.GetYear(), 2004);
    EXPECT_TRUE(m_ui.Shown().empty());
}

// Focus gives a field the spin with its range; minutes and seconds are padded on leaving;
// Midnight empties a row's time.
TEST_F(ExtractByDate, FieldsTakeTheSpinAndArePaddedOnLeaving)
{
    // One focus change: the field that got the focus, the spin of its row, and the range that spin
    // then had.
    struct Seen
    {
        UINT field;
        UINT spin;
        std::pair<int, int> range;
    };
    std::vector<Seen> seen;
    CString minute, second, endTime;
    m_driver.On(IDD_EXTRACT_BY_DATE, [&](HWND hDlg) {
        CDialogDriver::ShowNow(hDlg);    // a hidden button takes no click
        // End day and end year follow each other on the same spin, so its range must change from 1
        // to 31 into 2015 to 2015 when the focus moves.
        for (const auto& [field, spin] :
             {std::pair{UINT(IDC_START_MONTH), UINT(IDC_START_DATE_SPIN)},
              std::pair{UINT(IDC_END_DAY), UINT(IDC_END_DATE_SPIN)},
              std::pair{UINT(IDC_END_YEAR), UINT(IDC_END_DATE_SPIN)},
              std::pair{UINT(IDC_START_HOUR), UINT(IDC_START_TIME_SPIN)},
              std::pair{UINT(IDC_END_SECOND), UINT(IDC_END_TIME_SPIN)}}) {
            Focus(hDlg, field);
            seen.push_back({field, spin, SpinRange(hDlg, spin)});
        }
        CDialogDriver::Type(hDlg, IDC_START_MINUTE, "7");
        CDialogDriver::Type(hDlg, IDC_START_SECOND, "12");
        // Moves the focus out of the seconds, so both typed fields have been left when they are
        // read: 7 becomes 07 and 12 stays as it is.
        Focus(hDlg, IDC_START_HOUR);
        minute = CDialogDriver::Text(hDlg, IDC_START_MINUTE);
        second = CDialogDriver::Text(hDlg, IDC_START_SECOND);
        CDialogDriver::Click(hDlg, IDC_END_MIDNIGHT);
        endTime = CDialogDriver::Text(hDlg, IDC_END_HOUR) + ":"
                  + CDialogDriver::Text(hDlg, IDC_END_MINUTE) + ":"
                  + CDialogDriver::Text(hDlg, IDC_END_SECOND);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    m_ui.Answer(IDYES);
    CDialogExtractDataByDate dlg(m_doc.get());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // In the order of the fields above. The file lies within 2015, so the year has a single value;
    // hours run from 0 to 23.
    const std::pair<int, int> expected[] = {{1, 12}, {1, 31}, {2015, 2015}, {0, 23}, {0, 59}};
    // An ASSERT, because the loop uses the index of one list to read the other.
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t k = 0; k < seen.size(); ++k) {
        SCOPED_TRACE(seen[k].field);
        EXPECT_EQ(seen[k].range, expected[k]);
    }
    EXPECT_EQ(minute, "07");
    EXPECT_EQ(second, "12");
    EXPECT_EQ(endTime, "0:00:00");
}

// A click with the mouse into a field, then digits typed with the keyboard; the field's text
// is read while it keeps the focus.
CString ClickAndType(HWND hDlg, UINT nID, const char* keys)
{
    CDialogDriver::Click(hDlg, nID);
    // Sends real key events to the Qt widget, so the digits replace a selection or go in at the
    // caret, which is what the test is about.
    QTest::keyClicks(WidgetFromHandle(::GetDlgItem(hDlg, nID)), keys);
    AfxPumpPendingMessages();
    // The field still has the focus, so a minute typed as 7 reads "7" here and not yet the padded
    // "07".
    return CDialogDriver::Text(hDlg, nID);
}

// A click that brings the focus into a field leaves its whole text selected, as Tab does, so
// typed digits replace it: after Midnight, 30 in the minutes, 1 and 2 in the hour, 45 in the
// minutes again. Every digit field of both rows does the same. A click in the field that
// already has the focus only places the caret: at the left edge of "1", a 1 makes "11".
TEST_F(ExtractByDate, ClickedFieldIsReplacedByTypedDigits)
{
    // The text starts empty and is filled by the step. It must end up equal to the keys, which
    // shows that nothing of the old content was left.
    struct Typed
    {
        UINT field;
        const char* keys;
        CString text;
    };
    // The start minute comes twice: on the second visit it already holds 30, and only a full
    // selection lets 45 replace it.
    std::vector<Typed> typed = {
        {IDC_START_MINUTE, "30", ""}, {IDC_START_HOUR, "12", ""}, {IDC_START_MINUTE, "45", ""},
        {IDC_START_SECOND, "59", ""}, {IDC_START_MONTH, "11", ""}, {IDC_START_DAY, "7", ""},
        {IDC_START_YEAR, "2014", ""}, {IDC_END_DAY, "29", ""},     {IDC_END_YEAR, "2016", ""},
        {IDC_END_HOUR, "3", ""},      {IDC_END_MINUTE, "7", ""},   {IDC_END_SECOND, "15", ""},
        {IDC_END_MONTH, "1", ""},    // keeps the focus for the click that follows
    };
    CString clickedAgain;
    m_ui.Answer(IDYES);
    m_driver.On(IDD_EXTRACT_BY_DATE, [&](HWND hDlg) {
        CDialogDriver::ShowNow(hDlg);
        CDialogDriver::Click(hDlg, IDC_START_MIDNIGHT);
        for (Typed& t : typed)
            t.text = ClickAndType(hDlg, t.field, t.keys);
        QWidget* month = WidgetFromHandle(::GetDlgItem(hDlg, IDC_END_MONTH));
        // Clicks one pixel from the left edge, halfway down. The field has kept the focus from the
        // last entry of the list, so this click must not select its text again.
        QTest::mouseClick(month, Qt::LeftButton, {}, QPoint(1, month->height() / 2));
        QTest::keyClicks(month, "1");
        AfxPumpPendingMessages();
        clickedAgain = CDialogDriver::Text(hDlg, IDC_END_MONTH);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CDialogExtractDataByDate dlg(m_doc.get());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.field);
        EXPECT_STREQ(t.text, t.keys);
    }
    // Had the click selected the text, the typed 1 would have replaced the old one and the field
    // would read "1".
    EXPECT_EQ(clickedAgain, "11");
}

// One field changed to something OK must refuse. The other fields keep the values of the file,
// 08:00:00 to 12:00:00 on 13 May 2015.
struct DateRefusal
{
    const char* name;
    UINT field;
    const char* keys;
    const char* box;
};

class ExtractByDateRefused : public ExtractByDate, public testing::WithParamInterface<DateRefusal>
{
};

// The first failing check is reported; the dialog stays open with what was typed.
TEST_P(ExtractByDateRefused, ReportsAndStaysOpen)
{
    const DateRefusal& c = GetParam();
    bool stayedOpen = false;
    CString kept;
    m_ui.Answer(IDOK);
    m_ui.Answer(IDYES);
    m_driver.On(IDD_EXTRACT_BY_DATE, [&](HWND hDlg) {
        CDialogDriver::ShowNow(hDlg);
        CDialogDriver::Type(hDlg, c.field, c.keys);
        CDialogDriver::Click(hDlg, IDOK);
        stayedOpen = CDialogDriver::StillOpen(hDlg);
        kept = CDialogDriver::Text(hDlg, c.field);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CDialogExtractDataByDate dlg(m_doc.get());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Stays true after Cancel, so a caller has to look at the result of DoModal before it acts on
    // IsChanged.
    EXPECT_TRUE(dlg.IsChanged());
    EXPECT_TRUE(stayedOpen);
    // The entry must come back as typed, so an empty field stays empty and is not padded to 00.
    EXPECT_EQ(kept, c.keys);
    EXPECT_EQ(m_doc->GetRecordCount(0), 5);
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, c.box);
    EXPECT_EQ(shown[0].caption, "");
    EXPECT_EQ(shown[0].nType, UINT(MB_OK));
    EXPECT_EQ(shown[1].text, "Do you want to discard the changes you made?");
    // This dialog asks with the question icon, while the one by record number asks with plain
    // MB_YESNO.
    EXPECT_EQ(shown[1].nType, UINT(MB_YESNO | MB_ICONQUESTION));
}

// With the file's 08:00:00 to 12:00:00, a start hour of 13 comes after the end, 7 lies before the
// first record, and an end minute of 01 gives 12:01:00, one minute past the last. The start at
// 13:00 also lies beyond the file, yet the box about the order is the one expected. The minute is
// typed with its zero, so padding cannot make it differ from the keys.
INSTANTIATE_TEST_SUITE_P(
    Entries, ExtractByDateRefused,
    testing::Values(
        DateRefusal{"StartMonth13", IDC_START_MONTH, "13", "The starting date or time is invalid."},
        DateRefusal{"EndMonth13", IDC_END_MONTH, "13", "The ending date or time is invalid."},
        // An empty field read as 0 and gave 08:00:00 again, so OK went through unasked.
        DateRefusal{"EmptyStartSecond", IDC_START_SECOND, "",
                    "The starting date or time is invalid."},
        DateRefusal{"EmptyEndDay", IDC_END_DAY, "", "The ending date or time is invalid."},
        DateRefusal{"StartAfterEnd", IDC_START_HOUR, "13",
                    "The starting date/time must be earlier than the ending date/time.\r\nChange "
                    "the starting or ending date/time so that the start comes before the end."},
        DateRefusal{"StartBeforeFile", IDC_START_HOUR, "7",
                    "The starting date/time exceeds the file's range of data.\r\nSpecify a "
                    "date/time that is within the Existing Date/Time Limits."},
        DateRefusal{"EndAfterFile", IDC_END_MINUTE, "01",
                    "The ending date/time exceeds the file's range of data.\r\nSpecify a "
                    "date/time that is within the Existing Date/Time Limits."}),
    [](const auto& info) { return std::string(info.param.name); });

// Cancel after an edit asks once; No keeps the dialog with the edit.
TEST_F(ExtractByDate, CancelAfterAnEditAsksAndNoKeepsTheEdit)
{
    bool stayedOpen = false;
    CString kept;
    std::size_t boxesAfterFirstCancel = 0;
    m_ui.Answer(IDNO);
    m_ui.Answer(IDYES);
    m_driver.On(IDD_EXTRACT_BY_DATE, [&](HWND hDlg) {
        CDialogDriver::ShowNow(hDlg);
        CDialogDriver::Type(hDlg, IDC_START_HOUR, "9");
        CDialogDriver::Click(hDlg, IDCANCEL);
        // Counted between the two Cancel clicks. The total of two at the end could not tell one
        // box for each click from two boxes for the first.
        boxesAfterFirstCancel = m_ui.Shown().size();
        stayedOpen = CDialogDriver::StillOpen(hDlg);
        kept = CDialogDriver::Text(hDlg, IDC_START_HOUR);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CDialogExtractDataByDate dlg(m_doc.get());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(boxesAfterFirstCancel, 1u);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(kept, "9");
    EXPECT_TRUE(dlg.IsChanged());
    EXPECT_EQ(m_doc->GetRecordCount(0), 5);
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Do you want to discard the changes you made?");
    EXPECT_EQ(shown[0].caption, "");
    EXPECT_EQ(shown[0].nType, UINT(MB_YESNO | MB_ICONQUESTION));
}

// With no records there is no first or last time to fill the fields with, so the dialog reports
// that and ends by itself.
TEST_F(ExtractByDate, FileWithoutUsableTimesClosesAtOnce)
{
    auto empty = SingleDoc("E.log", MakeData("E1", {}));
    // The step does nothing, so the IDCANCEL below comes from the dialog and not from a click.
    m_driver.On(IDD_EXTRACT_BY_DATE, [](HWND) {});
    CDialogExtractDataByDate dlg(empty.get());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(dlg.IsChanged());
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "There is a problem with the existing data that makes it impossible to extract by "
              "date. \r\nTry extracting the data by record number.");
    EXPECT_EQ(shown[0].nType, UINT(MB_OK));
}

} // namespace
