/*
 * Works the rate schedule editor through its controls: tree messages select and read items, and
 * clicks press its buttons. The base fixture builds a fully covered schedule, keeps a copy for
 * comparison and owns the scripted message boxes and the dialog driver. A test queues the box
 * answers and registers a script for each dialog it expects, then calls DoModal; a click in the
 * editor's script may open a further dialog, whose own script runs before that click returns.
 * Scripts copy values into locals, and most expectations follow after DoModal, on those locals,
 * the recorded boxes, the dialog's working copy and the caller's schedule.
 */
#include "frame/ratedialogs/DialogRateSchedule.h"

#include "widgets/StaticColor.h"
#include "data/MajorPeriod.h"
#include "data/MinorPeriod.h"
#include "data/RateScheduleCheck.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "resources/resource.h"
#include "tests/frame/DialogDriver.h"
#include "tests/frame/LocaleItems.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// One helper serves every walk through the tree: the code picks root, first child, next sibling or
// the selected item, and null marks the end. The starting item plays no part for TVGN_ROOT and
// TVGN_CARET, so callers pass null there.
HTREEITEM Next(HWND hDlg, UINT code, HTREEITEM from)
{
    return reinterpret_cast<HTREEITEM>(::SendDlgItemMessage(hDlg, IDC_RS_TREE, TVM_GETNEXTITEM,
                                                            code, reinterpret_cast<LPARAM>(from)));
}
CString ItemText(HWND hDlg, HTREEITEM item)
{
    // Holds 127 characters and the terminator; a longer label would come back cut. sizeof can
    // serve as the character count below because the elements are char.
    char text[128] = "";
    TVITEM tvi{};
    tvi.mask = TVIF_TEXT;
    tvi.hItem = item;
    tvi.pszText = text;
    tvi.cchTextMax = sizeof text;
    ::SendDlgItemMessage(hDlg, IDC_RS_TREE, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tvi));
    return text;
}
// A null item clears the selection, which RateScheduleRefused uses to test the buttons with
// nothing selected.
void Select(HWND hDlg, HTREEITEM item)
{
    ::SendDlgItemMessage(hDlg, IDC_RS_TREE, TVM_SELECTITEM, TVGN_CARET,
                         reinterpret_cast<LPARAM>(item));
}
// Null when no item is selected.
HTREEITEM Selected(HWND hDlg)
{
    return Next(hDlg, TVGN_CARET, nullptr);
}
int ItemImage(HWND hDlg, HTREEITEM item)
{
    TVITEM tvi{};
    tvi.mask = TVIF_IMAGE;
    tvi.hItem = item;
    // -1 stays if the tree does not answer, and it is no valid image index.
    tvi.iImage = -1;
    ::SendDlgItemMessage(hDlg, IDC_RS_TREE, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tvi));
    return tvi.iImage;
}
// The item of a major period (minor -1) or of one of its minor periods, by position.
HTREEITEM ItemAt(HWND hDlg, int major, int minor = -1)
{
    // Major periods are the children of the single root, so position 0 is the root's first child.
    // ItemAt(hDlg, 0, 1) takes that child, then its first child, then one sibling on: the second
    // minor period of the first major. A position past the end gives null.
    HTREEITEM item = Next(hDlg, TVGN_CHILD, Next(hDlg, TVGN_ROOT, nullptr));
    for (int i = 0; i < major && item != nullptr; ++i)
        item = Next(hDlg, TVGN_NEXT, item);
    if (minor < 0 || item == nullptr)
        return item;
    item = Next(hDlg, TVGN_CHILD, item);
    for (int i = 0; i < minor && item != nullptr; ++i)
        item = Next(hDlg, TVGN_NEXT, item);
    return item;
}
// Follows siblings only, so the minor periods below each major are left out.
std::vector<CString> MajorLabels(HWND hDlg)
{
    std::vector<CString> labels;
    for (HTREEITEM item = ItemAt(hDlg, 0); item != nullptr; item = Next(hDlg, TVGN_NEXT, item))
        labels.push_back(ItemText(hDlg, item));
    return labels;
}
CString Loaded(UINT nID)
{
    CString text;
    // A string missing from the resources fails here by id; otherwise its empty text would only
    // show up as a puzzling mismatch in the caller.
    EXPECT_TRUE(text.LoadString(nID)) << nID;
    return text;
}

// The colour at (5, 5) of an image of the list.
COLORREF ImagePixel(CImageList& images, int index)
{
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap canvas;
    // Made compatible with the screen, not with dc: a new memory DC holds a monochrome bitmap, and
    // a canvas made from it could not carry the colours.
    canvas.CreateCompatibleBitmap(&screen, 10, 10);
    CBitmap* old = dc.SelectObject(&canvas);
    images.Draw(&dc, index, CPoint(0, 0), ILD_NORMAL);
    const COLORREF color = dc.GetPixel(5, 5);
    // The canvas must be out of the DC before it is destroyed, since GDI does not delete a bitmap
    // that is still selected.
    dc.SelectObject(old);
    return color;
}

// "Summer": Peak (red, 0.126) all day in the first half year and the mornings of the second;
// Offpeak (blue, 0.05) the afternoons of the second. Every minute is covered once.
class RateScheduleEditor : public testing::Test
{
protected:
    // Formats can be loaded first because the locale scope is a member and is already in force
    // when SetUp runs.
    void SetUp() override
    {
        m_formats.LoadLocaleFormats(TRUE);
        m_summer.SetName("Summer");
        CMajorPeriod peak;
        peak.SetName("Peak");
        peak.SetColor(RGB(255, 0, 0));
        // Chosen with a third decimal so that the label shows rounding: 0.126 appears as $0.13.
        peak.SetKWhCost(0.126f);
        AddMinor(peak, 1, 1, 6, 30, 0, 0, 23, 59);
        // From 7/1 on the day is split: Peak ends at 11:59 and Offpeak starts at 12:00. The
        // minutes are inclusive, so the two neither overlap nor leave a gap.
        AddMinor(peak, 7, 1, 12, 31, 0, 0, 11, 59);
        CMajorPeriod offpeak;
        offpeak.SetName("Offpeak");
        offpeak.SetColor(RGB(0, 0, 255));
        offpeak.SetKWhCost(0.05f);
        AddMinor(offpeak, 7, 1, 12, 31, 12, 0, 23, 59);
        m_summer.AddMajorPeriod(peak);
        m_summer.AddMajorPeriod(offpeak);
        RateScheduleCheckResult result;
        // The starting schedule must pass the check; otherwise the gap tests could not tell their
        // own gap from one already there.
        ASSERT_TRUE(m_summer.CheckCoverage(result));
        // Taken before any dialog runs. Tests compare both the caller's schedule and the editor's
        // copy with it.
        m_before = m_summer;
    }
    // Dates come first, then times: month and day of start and end, then hour and minute of start
    // and end. 7, 1, 12, 31, 12, 0, 23, 59 means 7/1 to 12/31, 12:00 to 23:59. The major period
    // must already exist, because the minor one is created with its id.
    static void AddMinor(CMajorPeriod& major, int m1, int d1, int m2, int d2, int h1, int n1,
                         int h2, int n2)
    {
        CMinorPeriod minor(major.GetId());
        minor.SetDates(m1, d1, m2, d2);
        minor.SetTimes(h1, n1, h2, n2);
        minor.Validate();
        major.AddMinorPeriod(minor);
    }
    // Reads m_summer and not the editor's copy, so a period deleted in the editor can still be
    // described. Both positions must exist; there is no null check.
    CString Description(int major, int minor)
    {
        CString text;
        m_summer.GetMajorPeriodAt(major)->GetMinorPeriodAt(minor)->GetDescription(m_formats,
                                                                                  text);
        return text;
    }
    // The label the editor gives a major period (minor -1) or a minor period of m_summer.
    CString Label(int major, int minor)
    {
        if (minor >= 0)
            return Description(major, minor);
        const CMajorPeriod* period = m_summer.GetMajorPeriodAt(major);
        CString text;
        // The name goes through a variable argument list, which needs a plain character pointer
        // and not a CString object.
        text.Format("%s - kWh Cost: $%.2f", static_cast<LPCSTR>(period->GetName()),
                    static_cast<double>(period->GetKWhCost()));
        return text;
    }
    // Deletes Peak's second minor period with clicks, which leaves a gap on 7/1 at 00:00.
    static void DeletePeaksSecondMinor(HWND hDlg)
    {
        const HTREEITEM peak = Next(hDlg, TVGN_CHILD, Next(hDlg, TVGN_ROOT, nullptr));
        Select(hDlg, Next(hDlg, TVGN_NEXT, Next(hDlg, TVGN_CHILD, peak)));
        // Delete opens a confirmation, so the caller must have registered a script for
        // IDD_RS_ASK_DELETE_MINOR beforehand. The gap starts on 7/1 because Peak alone covered the
        // mornings from that day.
        CDialogDriver::Click(hDlg, IDC_RS_DELETE);
    }

    // The locale comes before its scope and both come before the formats, since members are built
    // in this order; the scope is then gone before the locale it points to.
    CItemLocale m_locale{CItemLocale::EnUs()};
    CLocaleInfoScope m_scope{&m_locale};
    CDateTimeFormatHelper m_formats;
    CRateSchedule m_summer;
    CRateSchedule m_before;
    CScriptedUiServices m_ui;
    CDialogDriver m_driver;
};

TEST_F(RateScheduleEditor, ShowsTheScheduleAsATree)
{
    CDialogRateSchedule dlg(&m_summer);
    CString title;
    std::vector<CString> texts;
    // 1 is neither white nor red, and TRUE below is the opposite of what is expected, so values
    // the script does not reach make the test fail.
    COLORREF rootPixel = 1, peakPixel = 1;
    BOOL saveAsEnabled = TRUE;
    m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        char caption[64] = "";
        ::GetWindowText(hDlg, caption, sizeof caption);
        title = caption;
        const HTREEITEM root = Next(hDlg, TVGN_ROOT, nullptr);
        texts.push_back(ItemText(hDlg, root));
        // Visits each major period and then its minor periods before moving on, which gives the
        // order of the expected list further down.
        for (HTREEITEM major = Next(hDlg, TVGN_CHILD, root); major != nullptr;
             major = Next(hDlg, TVGN_NEXT, major)) {
            texts.push_back(ItemText(hDlg, major));
            for (HTREEITEM minor = Next(hDlg, TVGN_CHILD, major); minor != nullptr;
                 minor = Next(hDlg, TVGN_NEXT, minor))
                texts.push_back(ItemText(hDlg, minor));
        }
        saveAsEnabled = ::IsWindowEnabled(::GetDlgItem(hDlg, IDC_RS_SAVE_AS));
        // Image 0 belongs to the root and image 1 to the first major period. Both are drawn while
        // the dialog is still open.
        rootPixel = ImagePixel(dlg.GetImageList(), 0);
        peakPixel = ImagePixel(dlg.GetImageList(), 1);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(title, "Rate Schedule: Summer");
    // The list pins both the order and the labels. The cost is rounded to two decimals, so 0.126
    // reads $0.13, while minor periods show their description alone.
    EXPECT_EQ(texts, (std::vector<CString>{"Summer", "Peak - kWh Cost: $0.13", Description(0, 0),
                                           Description(0, 1), "Offpeak - kWh Cost: $0.05",
                                           Description(1, 0)}));
    EXPECT_EQ(rootPixel, RGB(255, 255, 255));
    EXPECT_EQ(peakPixel, RGB(255, 0, 0));
    EXPECT_FALSE(saveAsEnabled);
}

struct TitleCase
{
    const char* name;
    const char* schedule;
    const char* title;
    const char* root;
};

// The fixture is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RateScheduleTitle : public RateScheduleEditor, public testing::WithParamInterface<TitleCase>
{
};

// The title and the root label come from the same name but treat special cases differently, so
// each is checked by itself.
TEST_P(RateScheduleTitle, FollowsTheName)
{
    const TitleCase& c = GetParam();
    m_summer.SetName(c.schedule);
    CDialogRateSchedule dlg(&m_summer);
    CString title, root;
    m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        char caption[64] = "";
        ::GetWindowText(hDlg, caption, sizeof caption);
        title = caption;
        root = ItemText(hDlg, Next(hDlg, TVGN_ROOT, nullptr));
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(root, c.root);
}

// The default name appears alone in the title, without the prefix that "Summer" gets. An empty
// name keeps the prefix with nothing after it, while the root falls back to "Rate Schedule" so
// that the item has a label.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateScheduleTitle,
    testing::Values(TitleCase{"DefaultName", "Rate Schedule", "Rate Schedule", "Rate Schedule"},
                    TitleCase{"Empty", "", "Rate Schedule: ", "Rate Schedule"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

// With nothing edited, OK needs neither the save question nor a report. No box answer is queued
// and no report script is registered.
TEST_F(RateScheduleEditor, OkOnAnUnchangedDefaultClosesAtOnce)
{
    CRateSchedule schedule;
    schedule.SetDefault();
    // The flag is global and outlives each dialog, so it is set to the value not expected; the 1
    // found afterwards must come from this run.
    g_rateScheduleCheckPending = 0;
    m_driver.On(IDD_RS_EDITOR, [](HWND hDlg) { CDialogDriver::Click(hDlg, IDOK); });
    CDialogRateSchedule dlg(&schedule);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(dlg.IsModified());
    EXPECT_EQ(g_rateScheduleCheckPending, 1);
    EXPECT_TRUE(m_ui.Shown().empty());
}

// Cancel means discard: before any OK it closes without a question.
TEST_F(RateScheduleEditor, CancelBeforeAnyOkDiscardsWithoutAsking)
{
    m_driver.On(IDD_RS_ASK_DELETE_MINOR, [](HWND hDlg) { CDialogDriver::Click(hDlg, IDOK); });
    m_driver.On(IDD_RS_EDITOR, [](HWND hDlg) {
        // The deletion really changes the working copy, so the missing question is due to Cancel
        // coming before any OK and not to a lack of changes.
        DeletePeaksSecondMinor(hDlg);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CDialogRateSchedule dlg(&m_summer);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(m_ui.Shown().empty());
    // The deletion stayed in the editor's own copy.
    EXPECT_TRUE(m_summer.IsEqual(m_before));
}

struct GapCase
{
    const char* name;
    // IDOK is the report's Edit button here, IDC_RS_IGNORE the one that accepts the gap.
    UINT reportButton;
    INT_PTR result;
    // Expected value of the global check flag: 0 once the gap was ignored, 1 when the user went
    // back to edit and then cancelled.
    int pending;
};

class RateScheduleGap : public RateScheduleEditor, public testing::WithParamInterface<GapCase>
{
};

// A changed schedule with a gap: the save question, then the gap report. Ignore closes with
// IDOK; Edit returns to the editor, whose Cancel now asks (No stays, Yes discards).
TEST_P(RateScheduleGap, SaveQuestionThenReport)
{
    const GapCase& c = GetParam();
    const bool edit = c.reportButton == IDOK;
    // Answers are used in the order in which they are queued, so this order must match the order
    // in which the editor asks.
    m_ui.Answer(IDYES);    // save the modified schedule
    if (edit) {
        m_ui.Answer(IDNO);     // first Cancel: keep editing
        m_ui.Answer(IDYES);    // second Cancel: discard
    }
    m_driver.On(IDD_RS_ASK_DELETE_MINOR, [](HWND hDlg) { CDialogDriver::Click(hDlg, IDOK); });
    m_driver.On(IDD_RS_GAP, [&c](HWND hDlg) {
        EXPECT_EQ(CDialogDriver::Text(hDlg, IDC_RS_REPORT_DATE), "7/1");
        CDialogDriver::Click(hDlg, c.reportButton);
    });
    int minorsAfterNo = -1;
    CDialogRateSchedule dlg(&m_summer);
    m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        DeletePeaksSecondMinor(hDlg);
        // This click returns only after the save question and the gap report have both been
        // answered.
        CDialogDriver::Click(hDlg, IDOK);
        // After Ignore the editor has already closed, so the script must not click in it again.
        if (!edit)
            return;
        CDialogDriver::Click(hDlg, IDCANCEL);
        // Read between the two Cancels: the first was answered No, so the deletion must still be
        // in the working copy. Peak had two minor periods and now has one.
        minorsAfterNo = dlg.GetRateSchedule().GetMajorPeriodAt(0)->GetMinorPeriodCount();
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    // 7 is neither of the expected values, so the dialog must have written the flag itself.
    g_rateScheduleCheckPending = 7;
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_TRUE(dlg.IsModified());
    EXPECT_EQ(g_rateScheduleCheckPending, c.pending);
    EXPECT_TRUE(m_summer.IsEqual(m_before));    // the caller's schedule is never touched

    const auto shown = m_ui.Shown();
    // With Edit there are three boxes: one save question and two discard questions. Ignore brings
    // the save question alone. The assertion also guards the indexing below.
    ASSERT_EQ(shown.size(), edit ? 3u : 1u);
    EXPECT_EQ(shown[0].text, "The Rate Schedule has been modified.\n\nDo you want to save the "
                             "modified schedule?.");
    EXPECT_EQ(shown[0].caption, "Save Rate Schedule");
    EXPECT_EQ(shown[0].nType, UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
    if (edit) {
        EXPECT_EQ(minorsAfterNo, 1);    // No kept the editor and its change
        // Boxes 1 and 2 are the discard questions for the first and the second Cancel, and both
        // must read the same.
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(shown[i].text,
                      "Do you really want to discard changes you made to the Rate Schedule?");
            EXPECT_EQ(shown[i].caption, "");
            EXPECT_EQ(shown[i].nType, UINT(MB_YESNO | MB_ICONQUESTION));
        }
    }
}

// Ignore accepts the gap, so the editor ends with IDOK and flag 0. Edit goes back, and the two
// Cancels end with IDCANCEL and flag 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateScheduleGap,
    testing::Values(GapCase{"Ignore", IDC_RS_IGNORE, IDOK, 0},
                    GapCase{"EditThenCancel", IDOK, IDCANCEL, 1}),
    [](const testing::TestParamInfo<GapCase>& info) { return info.param.name; });

// Describes one way to repair the overlap: which report button to press, what to type in the
// dialog that opens, and which date must result.
struct OverlapCase
{
    const char* name;
    UINT button;             // in the overlap report
    const char* owner;       // the major period whose minor period's dialog opens
    // Each entry gives one date field, the text it must show when the dialog opens and the keys
    // that then replace it. The first is the month and the second the day.
    struct Entry { UINT id; const char* before; const char* keys; } entries[2];
    int major;               // the repaired period: that major period's only minor period ...
    bool end;                // ... with its end (else its start) ...
    int month, day;          // ... now on this date
};

// The entries are an array, which the field printer cannot bind.
void PrintTo(const OverlapCase& c, std::ostream* os)
{
    *os << "{ " << testing::PrintToString(c.name) << ", " << c.button << ", "
        << testing::PrintToString(c.owner) << ", " << testing::PrintToString(c.entries) << ", "
        << c.major << ", " << c.end << ", " << c.month << ", " << c.day << " }";
}

class RateScheduleOverlap : public RateScheduleEditor,
                            public testing::WithParamInterface<OverlapCase>
{
};

// Peak all days 1/1-6/30 and Offpeak 6/30-12/31 both claim 30 June. Nothing was changed, so OK
// goes straight to the overlap report; Edit 1st or 2nd repairs that period, the check runs
// again by itself, and now the copy differs from the given schedule, so the save question
// comes.
TEST_P(RateScheduleOverlap, RepairedFromTheReport)
{
    const OverlapCase& c = GetParam();
    CRateSchedule schedule;
    schedule.SetName("Summer");
    CMajorPeriod peak;
    peak.SetName("Peak");
    peak.SetColor(RGB(255, 0, 0));
    AddMinor(peak, 1, 1, 6, 30, 0, 0, 23, 59);
    CMajorPeriod offpeak;
    offpeak.SetName("Offpeak");
    offpeak.SetColor(RGB(0, 0, 255));
    AddMinor(offpeak, 6, 30, 12, 31, 0, 0, 23, 59);
    schedule.AddMajorPeriod(peak);
    schedule.AddMajorPeriod(offpeak);
    // Kept to prove at the end that the repair went into the editor's copy and not into the
    // caller's schedule.
    const CRateSchedule before(schedule);
    CString peakText, offpeakText;
    // The local periods hold the same dates as those added to the schedule, so their descriptions
    // serve as the expected report texts.
    peak.GetMinorPeriodAt(0)->GetDescription(m_formats, peakText);
    offpeak.GetMinorPeriodAt(0)->GetDescription(m_formats, offpeakText);

    // One answer is enough, because the save question is the only box expected. It comes after the
    // repair, when the second check has passed.
    m_ui.Answer(IDYES);    // save the modified schedule
    // The counters show that the repair worked the first time: a second overlap report or a second
    // period dialog would raise them above 1.
    int reports = 0, minorDialogs = 0;
    CString days, date, time, first, second, majorName;
    std::vector<CString> shownBefore;
    COLORREF firstColor = 1, secondColor = 1;
    m_driver.On(IDD_RS_OVERLAP, [&](HWND hDlg) {
        ++reports;
        days = CDialogDriver::Text(hDlg, IDC_RS_REPORT_DAYS);
        date = CDialogDriver::Text(hDlg, IDC_RS_REPORT_DATE);
        time = CDialogDriver::Text(hDlg, IDC_RS_REPORT_TIME);
        first = CDialogDriver::Text(hDlg, IDC_RS_OVERLAP_FIRST);
        second = CDialogDriver::Text(hDlg, IDC_RS_OVERLAP_SECOND);
        const auto swatch = [hDlg](UINT nID) {
            auto* s = dynamic_cast<CStaticColor*>(
                CWnd::FromHandlePermanent(::GetDlgItem(hDlg, nID)));
            // 1 marks a swatch that was not found, a colour that neither period has.
            return s != nullptr ? s->GetColor() : COLORREF(1);
        };
        firstColor = swatch(IDC_RS_OVERLAP_FIRST_COLOR);
        secondColor = swatch(IDC_RS_OVERLAP_SECOND_COLOR);
        CDialogDriver::Click(hDlg, c.button);
    });
    m_driver.On(IDD_RS_MINOR_PERIOD, [&](HWND hDlg) {
        ++minorDialogs;
        majorName = CDialogDriver::Text(hDlg, IDC_RS_MAJOR_NAME);
        // Each field is read just before it is overwritten, so shownBefore holds the values the
        // dialog opened with.
        for (const auto& e : c.entries) {
            shownBefore.push_back(CDialogDriver::Text(hDlg, e.id));
            CDialogDriver::Type(hDlg, e.id, e.keys);
        }
        CDialogDriver::Click(hDlg, IDOK);
    });
    HWND editor = nullptr;
    // The editor's OK is clicked once only. The report, the repair, the second check and the save
    // question all happen inside that click, and the handle is kept to check who owns the box.
    m_driver.On(IDD_RS_EDITOR, [&editor](HWND hDlg) {
        editor = hDlg;
        CDialogDriver::Click(hDlg, IDOK);
    });
    g_rateScheduleCheckPending = 0;
    CDialogRateSchedule dlg(&schedule);
    EXPECT_EQ(dlg.DoModal(), IDOK);

    EXPECT_EQ(reports, 1);
    EXPECT_EQ(days, "All Days");
    EXPECT_EQ(date, "6/30");
    EXPECT_EQ(time, "12:00 AM");
    EXPECT_EQ(first, peakText + " (Peak)");
    EXPECT_EQ(second, offpeakText + " (Offpeak)");
    EXPECT_EQ(firstColor, RGB(255, 0, 0));
    EXPECT_EQ(secondColor, RGB(0, 0, 255));
    EXPECT_EQ(minorDialogs, 1);
    EXPECT_EQ(majorName, c.owner);
    EXPECT_EQ(shownBefore, (std::vector<CString>{c.entries[0].before, c.entries[1].before}));

    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    // The save question must belong to the editor window, although the report and the period
    // dialog were opened before it.
    EXPECT_EQ(shown[0].hWndOwner, editor);
    EXPECT_EQ(shown[0].text, "The Rate Schedule has been modified.\n\nDo you want to save the "
                             "modified schedule?.");
    EXPECT_EQ(shown[0].caption, "Save Rate Schedule");
    EXPECT_EQ(shown[0].nType, UINT(MB_YESNOCANCEL | MB_ICONQUESTION));

    EXPECT_TRUE(dlg.IsModified());
    EXPECT_EQ(g_rateScheduleCheckPending, 1);
    // Each major period has a single minor period here, so position 0 is the repaired one. It is
    // read from the dialog's copy, which outlives the window.
    const CMinorPeriod* repaired =
        dlg.GetRateSchedule().GetMajorPeriodAt(c.major)->GetMinorPeriodAt(0);
    EXPECT_EQ(c.end ? repaired->GetEndMonth() : repaired->GetStartMonth(), c.month);
    EXPECT_EQ(c.end ? repaired->GetEndDay() : repaired->GetStartDay(), c.day);
    EXPECT_FALSE(dlg.GetRateSchedule().IsDefault());    // Yes to saving clears the mark
    EXPECT_TRUE(schedule.IsEqual(before));
}

// EditFirst moves Peak's end from 6/30 to 6/29, and Offpeak still starts on 6/30. EditSecond moves
// Offpeak's start from 6/30 to 7/1, the day after Peak ends. Both repairs remove the shared day
// without opening a gap, so the second check passes. Single-digit months are shown with a leading
// space, hence " 6".
INSTANTIATE_TEST_SUITE_P(
    Cases, RateScheduleOverlap,
    testing::Values(
        OverlapCase{"EditFirst", IDC_RS_EDIT_FIRST, "Peak",
                    {{IDC_RS_END_DATE_1, " 6", "6"}, {IDC_RS_END_DATE_2, "30", "29"}}, 0, true,
                    6, 29},
        OverlapCase{"EditSecond", IDC_RS_EDIT_SECOND, "Offpeak",
                    {{IDC_RS_START_DATE_1, " 6", "7"}, {IDC_RS_START_DATE_2, "30", "1"}}, 1,
                    false, 7, 1}),
    [](const testing::TestParamInfo<OverlapCase>& info) { return info.param.name; });

// Each new period starts with a colour no other period uses, so OK takes two new periods
// added without a colour chosen. Every new period once started black, and the second one was
// refused with "Selected color has already been used".
TEST_F(RateScheduleEditor, AddMajorTwiceWithoutAColourTakesBoth)
{
    // Does two jobs: it records the name each new dialog starts with, and its size tells the
    // script which showing this is.
    std::vector<CString> namesShown;
    // A refused colour would bring the dialog back: a third showing cancels.
    m_driver.On(IDD_RS_MAJOR_PERIOD, [&namesShown](HWND hDlg) {
        namesShown.push_back(CDialogDriver::Text(hDlg, IDC_RS_NAME));
        CDialogDriver::Type(hDlg, IDC_RS_NAME, namesShown.size() == 1 ? "A" : "B");
        // The name was pushed above, so the size is 1 at the first showing and 2 at the second;
        // both get OK.
        CDialogDriver::Click(hDlg, namesShown.size() <= 2 ? IDOK : IDCANCEL);
    });
    CDialogRateSchedule dlg(&m_summer);
    std::vector<CString> labels;
    std::vector<COLORREF> colors;
    CString selected;
    m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        CDialogDriver::Click(hDlg, IDC_RS_ADD_MAJOR);
        CDialogDriver::Click(hDlg, IDC_RS_ADD_MAJOR);
        labels = MajorLabels(hDlg);
        selected = ItemText(hDlg, Selected(hDlg));
        // The colours come from the working copy while the dialog is open, since the Cancel that
        // follows may discard the new periods.
        for (int i = 0; i < dlg.GetRateSchedule().GetMajorPeriodCount(); ++i)
            colors.push_back(dlg.GetRateSchedule().GetMajorPeriodAt(i)->GetColor());
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    // Exactly two showings, each opening with an empty name. A refused colour would add a third
    // entry.
    EXPECT_EQ(namesShown, (std::vector<CString>{"", ""}));
    EXPECT_TRUE(m_ui.Shown().empty());
    EXPECT_EQ(labels, (std::vector<CString>{Label(0, -1), Label(1, -1), "A - kWh Cost: $0.10",
                                            "B - kWh Cost: $0.10"}));
    // Red and blue are Peak's and Offpeak's: the next free colours of the list.
    EXPECT_EQ(colors, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0),
                                             RGB(255, 128, 0)}));
    // The period added last is the one selected.
    EXPECT_EQ(selected, "B - kWh Cost: $0.10");
}

// Whatever colours the schedule's periods hold, the new one starts with another: black taken,
// a schedule of many coloured periods, and one that takes black and every colour before it.
TEST_F(RateScheduleEditor, NewPeriodStartsWithAColourNoPeriodUses)
{
    struct Case
    {
        // Names the failing case in the trace, since all three cases run in one test.
        const char* name;
        std::vector<COLORREF> taken;
    };
    std::vector<COLORREF> many;
    // Forty different colours, because red alone grows by 6 each time: i = 0 gives RGB(0, 255, 0),
    // i = 1 gives RGB(6, 249, 37) and i = 39 gives RGB(234, 21, 163).
    for (int i = 0; i < 40; ++i)
        many.push_back(RGB(i * 6, 255 - i * 6, (i * 37) % 256));
    // These fifteen begin with the four colours seen in AddMajorTwiceWithoutAColourTakesBoth, so
    // the new period has to find a colour beyond them.
    std::vector<COLORREF> lowest = {RGB(255, 0, 0),   RGB(0, 0, 255),   RGB(0, 128, 0),
                                    RGB(255, 128, 0), RGB(128, 0, 128), RGB(0, 128, 128),
                                    RGB(128, 128, 0), RGB(255, 0, 255), RGB(128, 64, 0),
                                    RGB(0, 0, 128),   RGB(128, 0, 0),   RGB(0, 128, 255),
                                    RGB(0, 192, 0),   RGB(255, 192, 0), RGB(128, 128, 128)};
    // A COLORREF keeps red in its lowest byte, so 0 to 255 are black up to full red and 256 is
    // RGB(0, 1, 0). The loop ends at 299, RGB(43, 1, 0). 255 repeats the red already in the list,
    // which makes 315 periods but 314 colours.
    for (COLORREF c = 0; c < 300; ++c)
        lowest.push_back(c);
    const Case cases[] = {{"BlackTaken", {RGB(0, 0, 0)}}, {"Many", many}, {"Lowest", lowest}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRateSchedule schedule;
        schedule.SetName("Colours");
        for (std::size_t i = 0; i < c.taken.size(); ++i) {
            CMajorPeriod major;
            // Numbers as names keep the existing periods apart from the "New" one searched for
            // below.
            major.SetName(CString(std::to_string(i).c_str()));
            major.SetColor(c.taken[i]);
            schedule.AddMajorPeriod(major);
        }
        // A refused colour would bring the dialog back: the second showing cancels.
        int shows = 0;
        // The scripts refer to variables of this pass, so both are registered again in each pass.
        m_driver.On(IDD_RS_MAJOR_PERIOD, [&shows](HWND hDlg) {
            CDialogDriver::Type(hDlg, IDC_RS_NAME, "New");
            CDialogDriver::Click(hDlg, ++shows == 1 ? IDOK : IDCANCEL);
        });
        CDialogRateSchedule dlg(&schedule);
        CRateSchedule edited;
        m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
            CDialogDriver::Click(hDlg, IDC_RS_ADD_MAJOR);
            // Copied before Cancel, because the working copy may lose the new period when the
            // editor closes.
            edited = dlg.GetRateSchedule();
            CDialogDriver::Click(hDlg, IDCANCEL);
        });
        // The box record is shared by all three passes, so only its growth during this one counts.
        const std::size_t before = m_ui.Shown().size();
        dlg.DoModal();
        EXPECT_EQ(m_ui.Shown().size(), before);    // no "already been used"
        EXPECT_EQ(shows, 1);
        ASSERT_EQ(edited.GetMajorPeriodCount(), static_cast<int>(c.taken.size()) + 1);
        // Found by name, since its place depends on the selection. -1 stays if it was not added,
        // and the assertion below stops the test before that is used as an index.
        int added = -1;
        for (int i = 0; i < edited.GetMajorPeriodCount(); ++i)
            if (edited.GetMajorPeriodAt(i)->GetName() == "New")
                added = i;
        ASSERT_GE(added, 0);
        const COLORREF color = edited.GetMajorPeriodAt(added)->GetColor();
        EXPECT_EQ(std::count(c.taken.begin(), c.taken.end(), color), 0) << std::hex << color;
    }
}

// With the root selected a new minor period has a home only when there is one major period.
TEST_F(RateScheduleEditor, AddMinorWithTheRootSelected)
{
    for (const bool onlyPeak : {false, true}) {
        SCOPED_TRACE(onlyPeak ? "one major period" : "two major periods");
        // New services and a new driver for each pass start with no recorded boxes, so the size
        // checks below count this pass alone.
        CScriptedUiServices ui;
        CRateSchedule schedule(m_summer);
        // Removes Offpeak, which leaves Peak as the only possible owner.
        if (onlyPeak)
            schedule.DeleteMajorPeriod(*schedule.GetMajorPeriodAt(1));
        CDialogDriver driver;
        int minorDialogs = 0;
        driver.On(IDD_RS_MINOR_PERIOD, [&minorDialogs](HWND hDlg) {
            ++minorDialogs;
            // March is the start month of none of Summer's periods, so the new period can be
            // recognised by it.
            CDialogDriver::Type(hDlg, IDC_RS_START_DATE_1, "3");
            CDialogDriver::Click(hDlg, IDOK);
        });
        CDialogRateSchedule dlg(&schedule);
        CString selected, expected;
        std::vector<int> startMonths;
        BOOL unusable = TRUE;
        driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
            Select(hDlg, Next(hDlg, TVGN_ROOT, nullptr));
            CDialogDriver::Click(hDlg, IDC_RS_EDITOR_ADD_MINOR);
            selected = ItemText(hDlg, Selected(hDlg));
            const CMajorPeriod* major = dlg.GetRateSchedule().GetMajorPeriodAt(0);
            for (int i = 0; i < major->GetMinorPeriodCount(); ++i)
                startMonths.push_back(major->GetMinorPeriodAt(i)->GetStartMonth());
            // The last minor period is the new one only when the command was accepted. In the
            // refused pass it is Peak's old second period, and neither expected nor unusable is
            // then checked.
            const CMinorPeriod* last = major->GetMinorPeriodAt(major->GetMinorPeriodCount() - 1);
            last->GetDescription(m_formats, expected);
            unusable = last->IsUnusable();
            CDialogDriver::Click(hDlg, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        const auto shown = ui.Shown();
        if (onlyPeak) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(minorDialogs, 1);
            // Peak's own periods start in months 1 and 7, and the new one stands behind them.
            EXPECT_EQ(startMonths, (std::vector<int>{1, 7, 3}));    // appended
            EXPECT_EQ(selected, expected);
            EXPECT_FALSE(unusable);
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, Loaded(IDS_RS_NO_MAJOR_FOR_MINOR));
            EXPECT_EQ(shown[0].nType, UINT(MB_OK));
            EXPECT_EQ(minorDialogs, 0);
            EXPECT_EQ(startMonths, (std::vector<int>{1, 7}));
            // The refused command leaves the selection on the root.
            EXPECT_EQ(selected, "Summer");
        }
    }
}

struct DeleteCase
{
    const char* name;
    int major, minor;    // the item deleted: a major period when minor is -1
    // Template id of the confirmation that Delete opens, which differs for major and minor
    // periods.
    UINT ask;
    int selectMajor, selectMinor;    // the item selected after, as labelled before
};

class RateScheduleDelete : public RateScheduleEditor, public testing::WithParamInterface<DeleteCase>
{
};

// After a deletion the item now at the same place is selected, else the new last one, else
// the major period that lost its last minor period.
TEST_P(RateScheduleDelete, SelectsTheNeighbour)
{
    const DeleteCase& c = GetParam();
    m_driver.On(c.ask, [](HWND hDlg) { CDialogDriver::Click(hDlg, IDOK); });
    CString selected;
    int majors = -1;
    CDialogRateSchedule dlg(&m_summer);
    m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        Select(hDlg, ItemAt(hDlg, c.major, c.minor));
        CDialogDriver::Click(hDlg, IDC_RS_DELETE);
        // Compared by text and not by handle, because the tree is refilled after the deletion.
        selected = ItemText(hDlg, Selected(hDlg));
        majors = dlg.GetRateSchedule().GetMajorPeriodCount();
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Deleting a major period leaves one of the two; deleting a minor period leaves both, even
    // when it was the owner's last.
    EXPECT_EQ(majors, c.minor < 0 ? 1 : 2);
    // The label comes from the unchanged m_summer, so the positions are those from before the
    // deletion.
    EXPECT_EQ(selected, Label(c.selectMajor, c.selectMinor));
    EXPECT_TRUE(m_ui.Shown().empty());
}

// FirstMinor deletes (0, 0); the old (0, 1) moves into its place and is selected.
// LastMinorOfSeveral deletes (0, 1), nothing follows, so (0, 0) is taken. OnlyMinor leaves Offpeak
// empty, so Offpeak itself is selected. Major periods follow the same rule: Offpeak after Peak is
// deleted, Peak after Offpeak.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateScheduleDelete,
    testing::Values(DeleteCase{"FirstMinor", 0, 0, IDD_RS_ASK_DELETE_MINOR, 0, 1},
                    DeleteCase{"LastMinorOfSeveral", 0, 1, IDD_RS_ASK_DELETE_MINOR, 0, 0},
                    DeleteCase{"OnlyMinor", 1, 0, IDD_RS_ASK_DELETE_MINOR, 1, -1},
                    DeleteCase{"FirstMajor", 0, -1, IDD_RS_ASK_DELETE_MAJOR, 1, -1},
                    DeleteCase{"LastMajor", 1, -1, IDD_RS_ASK_DELETE_MAJOR, 0, -1}),
    [](const testing::TestParamInfo<DeleteCase>& info) { return info.param.name; });

struct RenameCase
{
    const char* name;
    int major;    // -1: the root
    // Typed over the old label; an empty string means that the label is cleared.
    const char* keys;
    const char* label;     // the item's label after
    const char* schedule;  // the working copy's name after
};

class RateScheduleRename : public RateScheduleEditor, public testing::WithParamInterface<RenameCase>
{
};

// Only the root is renamed in place, and never to nothing; the title stays as it was.
TEST_P(RateScheduleRename, InPlace)
{
    const RenameCase& c = GetParam();
    CDialogRateSchedule dlg(&m_summer);
    CString label, name, peak, title;
    m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        const HTREEITEM item = c.major < 0 ? Next(hDlg, TVGN_ROOT, nullptr) : ItemAt(hDlg, 0);
        Select(hDlg, item);
        // TVM_EDITLABEL returns the handle of the edit field it opens over the item. The field
        // opens for a major period too; its new text is refused only when the edit ends.
        const auto edit = reinterpret_cast<HWND>(::SendDlgItemMessage(
            hDlg, IDC_RS_TREE, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)));
        ASSERT_NE(edit, nullptr);
        QWidget* typing = WidgetFromHandle(edit);
        // Selects the whole old label, so that the keys replace it instead of adding to it.
        QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
        // Typing an empty string would send no key and leave the old text, so the selection is
        // deleted instead.
        if (*c.keys == '\0')
            QTest::keyClick(typing, Qt::Key_Delete);
        else
            QTest::keyClicks(typing, c.keys);
        QTest::keyClick(typing, Qt::Key_Return);
        // Lets messages still waiting after Return be handled before the label and the name are
        // read.
        AfxPumpPendingMessages();
        label = ItemText(hDlg, item);
        name = dlg.GetRateSchedule().GetName();
        peak = dlg.GetRateSchedule().GetMajorPeriodAt(0)->GetName();
        char caption[64] = "";
        ::GetWindowText(hDlg, caption, sizeof caption);
        title = caption;
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);    // Return ended the edit, not the dialog
    EXPECT_EQ(label, c.label);
    EXPECT_EQ(name, c.schedule);
    EXPECT_EQ(peak, "Peak");
    EXPECT_EQ(title, "Rate Schedule: Summer");
    EXPECT_TRUE(m_ui.Shown().empty());
}

// "Winter" reaches both the label and the working copy. Empty text is refused and both stay
// "Summer". "Lunch" typed on Peak changes neither its label nor its name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateScheduleRename,
    testing::Values(RenameCase{"Root", -1, "Winter", "Winter", "Winter"},
                    RenameCase{"RootToNothing", -1, "", "Summer", "Summer"},
                    RenameCase{"MajorPeriod", 0, "Lunch", "Peak - kWh Cost: $0.13", "Summer"}),
    [](const testing::TestParamInfo<RenameCase>& info) { return info.param.name; });

// One button pressed with no period selected, and the string that must explain the refusal.
struct RefusedCase
{
    const char* name;
    UINT button;
    bool root;    // else nothing is selected
    UINT message;
};

class RateScheduleRefused : public RateScheduleEditor,
                            public testing::WithParamInterface<RefusedCase>
{
};

// Delete and Edit need a period: nothing selected, or the root, is explained and opens nothing.
TEST_P(RateScheduleRefused, ExplainsAndOpensNothing)
{
    const RefusedCase& c = GetParam();
    CDialogRateSchedule dlg(&m_summer);
    // Starts false, so the test also fails if the editor's script does not get as far as the
    // comparison.
    bool unchanged = false;
    m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        Select(hDlg, c.root ? Next(hDlg, TVGN_ROOT, nullptr) : nullptr);
        CDialogDriver::Click(hDlg, c.button);
        // Compared before Cancel, which could otherwise undo a change and hide it.
        unchanged = dlg.GetRateSchedule().IsEqual(m_before) != FALSE;
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(unchanged);
    const auto shown = m_ui.Shown();
    // One box and no other dialog: no script is registered for the confirmations or the period
    // dialogs.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, Loaded(c.message));
    EXPECT_EQ(shown[0].caption, "");
    EXPECT_EQ(shown[0].nType, UINT(MB_OK));
}

// With nothing selected Delete and Edit share one message; on the root each has its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateScheduleRefused,
    testing::Values(RefusedCase{"DeleteNothing", IDC_RS_DELETE, false, IDS_RS_NO_PERIOD_SELECTED},
                    RefusedCase{"EditNothing", IDC_RS_EDIT, false, IDS_RS_NO_PERIOD_SELECTED},
                    RefusedCase{"DeleteRoot", IDC_RS_DELETE, true, IDS_RS_ROOT_NOT_DELETABLE},
                    RefusedCase{"EditRoot", IDC_RS_EDIT, true, IDS_RS_ROOT_NOT_EDITABLE}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// Each refill starts from an empty image list: after Peak is deleted the list holds the root's
// white and Offpeak's blue, and Offpeak's item shows the blue one.
TEST_F(RateScheduleEditor, RefillEmptiesTheImageList)
{
    m_driver.On(IDD_RS_ASK_DELETE_MAJOR, [](HWND hDlg) { CDialogDriver::Click(hDlg, IDOK); });
    CDialogRateSchedule dlg(&m_summer);
    int images = -1, offpeakImage = -1, rootImage = -1;
    std::vector<COLORREF> pixels;
    m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        // Peak is the first major period. Once it is deleted, Offpeak takes position 0, which is
        // why the same ItemAt call finds Offpeak further down.
        Select(hDlg, ItemAt(hDlg, 0));
        CDialogDriver::Click(hDlg, IDC_RS_DELETE);
        images = dlg.GetImageList().GetImageCount();
        // Copies the colour of each image while the dialog is open, in index order, so the order
        // of the list is checked as well.
        for (int i = 0; i < images; ++i)
            pixels.push_back(ImagePixel(dlg.GetImageList(), i));
        rootImage = ItemImage(hDlg, Next(hDlg, TVGN_ROOT, nullptr));
        offpeakImage = ItemImage(hDlg, ItemAt(hDlg, 0));
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // One image for the root and one for the remaining major period. Images left over from the
    // first fill would raise the count and shift Offpeak away from index 1.
    EXPECT_EQ(images, 2);
    EXPECT_EQ(pixels, (std::vector<COLORREF>{RGB(255, 255, 255), RGB(0, 0, 255)}));
    EXPECT_EQ(rootImage, 0);
    EXPECT_EQ(offpeakImage, 1);
}

struct PlaceCase
{
    const char* name;
    int major, minor;    // the item selected before the command (-1, -1: the root)
    // Used by the minor period tests only; the major period cases pass -1.
    int intoMajor;       // where the new period lands: that major period's index ...
    int at;              // ... and the new period's index (of minor periods, or of majors)
};

class RateScheduleAddMinorPlace : public RateScheduleEditor,
                                  public testing::WithParamInterface<PlaceCase>
{
};

// A selected major period takes the new minor period first; a selected minor period has it
// follow; either way the refilled tree selects it.
TEST_P(RateScheduleAddMinorPlace, FollowsTheSelection)
{
    const PlaceCase& c = GetParam();
    m_driver.On(IDD_RS_MINOR_PERIOD, [](HWND hDlg) {
        // The existing periods start in months 1 and 7, so a start month of 3 identifies the new
        // one.
        CDialogDriver::Type(hDlg, IDC_RS_START_DATE_1, "3");
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogRateSchedule dlg(&m_summer);
    CString selected, expected;
    int startMonth = 0, count = 0;
    m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        Select(hDlg, ItemAt(hDlg, c.major, c.minor));
        CDialogDriver::Click(hDlg, IDC_RS_EDITOR_ADD_MINOR);
        selected = ItemText(hDlg, Selected(hDlg));
        const CMajorPeriod* major = dlg.GetRateSchedule().GetMajorPeriodAt(c.intoMajor);
        count = major->GetMinorPeriodCount();
        // If no period stands at that place, startMonth keeps its 0 and the expectation below
        // fails without a null pointer being used.
        if (const CMinorPeriod* added = major->GetMinorPeriodAt(c.at)) {
            startMonth = added->GetStartMonth();
            added->GetDescription(m_formats, expected);
        }
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The editor works on its own copy, so m_summer still gives the count from before the command.
    EXPECT_EQ(count, m_summer.GetMajorPeriodAt(c.intoMajor)->GetMinorPeriodCount() + 1);
    EXPECT_EQ(startMonth, 3);
    EXPECT_EQ(selected, expected);
    EXPECT_TRUE(m_ui.Shown().empty());
}

// With Offpeak selected, the new period goes to index 0, before Offpeak's own. With Peak's minor
// period 0 selected it goes to 1, between the two, and with minor period 1 selected it goes to 2,
// the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateScheduleAddMinorPlace,
    testing::Values(PlaceCase{"MajorSelected", 1, -1, 1, 0},
                    PlaceCase{"FirstMinorSelected", 0, 0, 0, 1},
                    PlaceCase{"LastMinorSelected", 0, 1, 0, 2}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

class RateScheduleAddMajorPlace : public RateScheduleEditor,
                                  public testing::WithParamInterface<PlaceCase>
{
};

// A new major period follows the selected one (or the owner of the selected minor period);
// from the root it goes last.
TEST_P(RateScheduleAddMajorPlace, FollowsTheSelection)
{
    const PlaceCase& c = GetParam();
    // The period dialog's colour button asks for a colour, so the answer must be queued before the
    // editor runs.
    m_ui.AnswerColor({IDOK, RGB(0, 128, 0), {}});
    m_driver.On(IDD_RS_MAJOR_PERIOD, [](HWND hDlg) {
        CDialogDriver::Type(hDlg, IDC_RS_NAME, "Shoulder");
        CDialogDriver::Click(hDlg, IDC_RS_SELECT_COLOR);
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogRateSchedule dlg(&m_summer);
    std::vector<CString> labels;
    CString selected;
    m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        Select(hDlg, c.major < 0 ? Next(hDlg, TVGN_ROOT, nullptr) : ItemAt(hDlg, c.major, c.minor));
        CDialogDriver::Click(hDlg, IDC_RS_ADD_MAJOR);
        labels = MajorLabels(hDlg);
        selected = ItemText(hDlg, Selected(hDlg));
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Starts from the two old labels and inserts the new one at the expected index. With at = 1
    // the order is Peak, Shoulder, Offpeak; with at = 2 Shoulder comes last.
    std::vector<CString> expected{Label(0, -1), Label(1, -1)};
    expected.insert(expected.begin() + c.at, "Shoulder - kWh Cost: $0.10");
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(selected, "Shoulder - kWh Cost: $0.10");
    EXPECT_TRUE(m_ui.Shown().empty());
}

// A selected minor period counts as its owner: the second one of Peak gives index 1, the same as
// Peak itself. From the root and from Offpeak the new period goes to index 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateScheduleAddMajorPlace,
    testing::Values(PlaceCase{"RootSelected", -1, -1, -1, 2},
                    PlaceCase{"FirstMajorSelected", 0, -1, -1, 1},
                    PlaceCase{"MinorOfFirstSelected", 0, 1, -1, 1},
                    PlaceCase{"LastMajorSelected", 1, -1, -1, 2}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

struct SaveAnswerCase
{
    const char* name;
    int answer;
    bool staysOpen;    // then a Cancel asks 1216 and Yes discards
};

class RateScheduleSaveAnswer : public RateScheduleEditor,
                               public testing::WithParamInterface<SaveAnswerCase>
{
};

// No to saving throws the changes away and closes; Cancel goes back to the editor, whose OK
// has now found changes, so its Cancel asks before discarding them.
TEST_P(RateScheduleSaveAnswer, NoDiscardsCancelStays)
{
    const SaveAnswerCase& c = GetParam();
    m_ui.Answer(c.answer);
    // Stays unused when the first answer is No, because the editor then closes without a further
    // question.
    m_ui.Answer(IDYES);    // the discard question, when it comes
    m_driver.On(IDD_RS_ASK_DELETE_MINOR, [](HWND hDlg) { CDialogDriver::Click(hDlg, IDOK); });
    CDialogRateSchedule dlg(&m_summer);
    int minorsAfterAnswer = -1;
    m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        DeletePeaksSecondMinor(hDlg);
        CDialogDriver::Click(hDlg, IDOK);
        // Read as soon as OK returns, before a later Cancel can restore anything. This tells No,
        // which has already put the second minor period back, from Cancel, which keeps the
        // deletion.
        minorsAfterAnswer = dlg.GetRateSchedule().GetMajorPeriodAt(0)->GetMinorPeriodCount();
        // After No the editor is already closed, so only the case that stays open has a window
        // left to click in.
        if (c.staysOpen)
            CDialogDriver::Click(hDlg, IDCANCEL);
    });
    // Both ways end with IDCANCEL, as neither saves the schedule. IsModified still reports that OK
    // found changes, even though the copy is back to its old state.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.IsModified());
    EXPECT_EQ(minorsAfterAnswer, c.staysOpen ? 1 : 2);    // No restored the copy at once
    EXPECT_TRUE(dlg.GetRateSchedule().IsEqual(m_before));
    EXPECT_TRUE(m_summer.IsEqual(m_before));
    const auto shown = m_ui.Shown();
    // After No only the save question was shown; after Cancel the discard question follows it.
    ASSERT_EQ(shown.size(), c.staysOpen ? 2u : 1u);
    EXPECT_EQ(shown[0].caption, "Save Rate Schedule");
    if (c.staysOpen) {
        EXPECT_EQ(shown[1].text, Loaded(IDS_RS_DISCARD_CHANGES));
        EXPECT_EQ(shown[1].caption, "");
        EXPECT_EQ(shown[1].nType, UINT(MB_YESNO | MB_ICONQUESTION));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RateScheduleSaveAnswer,
                         testing::Values(SaveAnswerCase{"No", IDNO, false},
                                         SaveAnswerCase{"Cancel", IDCANCEL, true}),
                         [](const testing::TestParamInfo<SaveAnswerCase>& info) {
                             return info.param.name;
                         });

struct DoubleClickCase
{
    const char* name;
    int major, minor;
    // Template id of the period dialog that the double click must open.
    UINT opens;
};

class RateScheduleDoubleClick : public RateScheduleEditor,
                                public testing::WithParamInterface<DoubleClickCase>
{
};

// A double click on a period edits it, as the Edit button does.
TEST_P(RateScheduleDoubleClick, EditsThePeriod)
{
    const DoubleClickCase& c = GetParam();
    CString opened;
    m_driver.On(c.opens, [&opened, &c](HWND hDlg) {
        // Reads a field that identifies the period: the name for a major period, the start month
        // for a minor one. Reading it proves that the right period was opened and not just the
        // right kind of dialog.
        opened = CDialogDriver::Text(hDlg, c.opens == IDD_RS_MAJOR_PERIOD ? IDC_RS_NAME
                                                                           : IDC_RS_START_DATE_1);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    m_driver.On(IDD_RS_EDITOR, [&c](HWND hDlg) {
        CDialogDriver::DoubleClickItem(hDlg, IDC_RS_TREE, ItemAt(hDlg, c.major, c.minor));
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CDialogRateSchedule dlg(&m_summer);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Peak's second minor period starts on 7/1, and the month field pads it to " 7".
    EXPECT_EQ(opened, c.opens == IDD_RS_MAJOR_PERIOD ? "Offpeak" : " 7");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RateScheduleDoubleClick,
    testing::Values(DoubleClickCase{"MinorPeriod", 0, 1, IDD_RS_MINOR_PERIOD},
                    DoubleClickCase{"MajorPeriod", 1, -1, IDD_RS_MAJOR_PERIOD}),
    [](const testing::TestParamInfo<DoubleClickCase>& info) { return info.param.name; });

struct OwnerCase
{
    const char* name;
    UINT button;
    int major, minor;    // the item selected first (-1: the root)
    // Template id of the dialog that the button opens, whose owner is then checked.
    UINT opens;
};

class RateScheduleOwner : public RateScheduleEditor, public testing::WithParamInterface<OwnerCase>
{
};

// Every dialog the editor opens is owned by it, so none can fall behind it.
TEST_P(RateScheduleOwner, EditorOwnsTheDialogsItOpens)
{
    const OwnerCase& c = GetParam();
    HWND owner = nullptr;
    m_driver.On(c.opens, [&owner](HWND hDlg) {
        // Asked while the dialog is up; after the Cancel below the window is gone and the question
        // would have no answer.
        owner = ::GetWindow(hDlg, GW_OWNER);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    HWND editor = nullptr;
    m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        editor = hDlg;
        Select(hDlg, c.major < 0 ? Next(hDlg, TVGN_ROOT, nullptr) : ItemAt(hDlg, c.major, c.minor));
        CDialogDriver::Click(hDlg, c.button);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CDialogRateSchedule dlg(&m_summer);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Without this, two null handles would compare equal if the scripts did not run.
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(owner, editor);
}

// Covers the six dialogs opened by Add, Edit and Delete, for major and minor periods alike, the
// two delete confirmations included.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateScheduleOwner,
    testing::Values(
        OwnerCase{"AddMajor", IDC_RS_ADD_MAJOR, -1, -1, IDD_RS_MAJOR_PERIOD},
        OwnerCase{"AddMinor", IDC_RS_EDITOR_ADD_MINOR, 0, -1, IDD_RS_MINOR_PERIOD},
        OwnerCase{"EditMajor", IDC_RS_EDIT, 0, -1, IDD_RS_MAJOR_PERIOD},
        OwnerCase{"EditMinor", IDC_RS_EDIT, 0, 0, IDD_RS_MINOR_PERIOD},
        OwnerCase{"DeleteMajor", IDC_RS_DELETE, 0, -1, IDD_RS_ASK_DELETE_MAJOR},
        OwnerCase{"DeleteMinor", IDC_RS_DELETE, 0, 0, IDD_RS_ASK_DELETE_MINOR}),
    [](const testing::TestParamInfo<OwnerCase>& info) { return info.param.name; });

} // namespace
