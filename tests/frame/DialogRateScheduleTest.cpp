/*
 * Drives the rate schedule editor through its real window and checks what it shows, what DoModal
 * returns and what happens to the schedule. A test gives the driver a step per dialog template and
 * calls DoModal. The step then runs inside the modal loop, reads the tree by window messages,
 * clicks buttons and leaves its findings in captured locals, which are compared after DoModal
 * returns. The fixture builds a schedule without gaps and keeps a copy of it, so a test can open a
 * gap by one deletion and still show that the caller's object is unchanged. Answers to message
 * boxes are queued before DoModal, because nothing can be queued while a box waits.
 */
#include "frame/DialogRateSchedule.h"

#include "data/MajorPeriod.h"
#include "data/MinorPeriod.h"
#include "data/RateScheduleCheck.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "resources/resource.h"
#include "tests/frame/DialogDriver.h"
#include "tests/frame/LocaleItems.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Returns null when there is no such item, which is what ends the loops over siblings. For
// TVGN_ROOT the starting item does not matter, so callers pass nullptr.
HTREEITEM Next(HWND hDlg, UINT code, HTREEITEM from)
{
    return reinterpret_cast<HTREEITEM>(::SendDlgItemMessage(hDlg, IDC_RS_TREE, TVM_GETNEXTITEM,
                                                            code, reinterpret_cast<LPARAM>(from)));
}
CString ItemText(HWND hDlg, HTREEITEM item)
{
    char text[128] = "";
    TVITEM tvi{};
    tvi.mask = TVIF_TEXT;
    tvi.hItem = item;
    // The control copies the text into this buffer, so a label longer than 127 characters would
    // come back cut.
    tvi.pszText = text;
    tvi.cchTextMax = sizeof text;
    ::SendDlgItemMessage(hDlg, IDC_RS_TREE, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tvi));
    return text;
}
void Select(HWND hDlg, HTREEITEM item)
{
    ::SendDlgItemMessage(hDlg, IDC_RS_TREE, TVM_SELECTITEM, TVGN_CARET,
                         reinterpret_cast<LPARAM>(item));
}

// The colour at (5, 5) of an image of the list.
COLORREF ImagePixel(CImageList& images, int index)
{
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap canvas;
    // Made to match the screen and not dc: a new memory DC holds a monochrome bitmap, and a canvas
    // made to match that would lose the colours under test.
    canvas.CreateCompatibleBitmap(&screen, 10, 10);
    CBitmap* old = dc.SelectObject(&canvas);
    images.Draw(&dc, index, CPoint(0, 0), ILD_NORMAL);
    const COLORREF color = dc.GetPixel(5, 5);
    // The canvas is declared after dc and so is destroyed first; it must not be selected any more
    // at that point.
    dc.SelectObject(old);
    return color;
}

// "Summer": Peak (red, 0.126) all day in the first half year and the mornings of the second;
// Offpeak (blue, 0.05) the afternoons of the second. Every minute is covered once.
class RateScheduleEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        // The locale scope is a member and therefore already in place when SetUp runs.
        m_formats.LoadLocaleFormats(TRUE);
        m_summer.SetName("Summer");
        CMajorPeriod peak;
        peak.SetName("Peak");
        peak.SetColor(RGB(255, 0, 0));
        // Three decimals on purpose: the tree is expected to show this cost rounded, as $0.13.
        peak.SetKWhCost(0.126f);
        AddMinor(peak, 1, 1, 6, 30, 0, 0, 23, 59);
        AddMinor(peak, 7, 1, 12, 31, 0, 0, 11, 59);
        CMajorPeriod offpeak;
        offpeak.SetName("Offpeak");
        offpeak.SetColor(RGB(0, 0, 255));
        offpeak.SetKWhCost(0.05f);
        AddMinor(offpeak, 7, 1, 12, 31, 12, 0, 23, 59);
        // The order of adding gives the indexes used below: Peak is major period 0, Offpeak is 1.
        m_summer.AddMajorPeriod(peak);
        m_summer.AddMajorPeriod(offpeak);
        RateScheduleCheckResult result;
        // Makes sure the starting point has no gap, so that a gap found later comes from the
        // deletion a test makes.
        ASSERT_TRUE(m_summer.CheckCoverage(result));
        // Copied last, when the schedule is complete; the tests compare against it to see that the
        // caller's object was left alone.
        m_before = m_summer;
    }
    // Dates run from m1/d1 to m2/d2 and the daily times from h1:n1 to h2:n2. The last minute is
    // included: a period ending at 11:59 and one starting at 12:00 meet without a gap or an
    // overlap.
    static void AddMinor(CMajorPeriod& major, int m1, int d1, int m2, int d2, int h1, int n1,
                         int h2, int n2)
    {
        CMinorPeriod minor(major.GetId());
        minor.SetDates(m1, d1, m2, d2);
        minor.SetTimes(h1, n1, h2, n2);
        minor.Validate();
        major.AddMinorPeriod(minor);
    }
    // Takes the expected label from the schedule itself, so the tree test checks which periods are
    // listed and in what order, not how a period is worded.
    CString Description(int major, int minor)
    {
        CString text;
        m_summer.GetMajorPeriodAt(major)->GetMinorPeriodAt(minor)->GetDescription(m_formats,
                                                                                  text);
        return text;
    }
    // Deletes Peak's second minor period with clicks, which leaves a gap on 7/1 at 00:00.
    static void DeletePeaksSecondMinor(HWND hDlg)
    {
        // Peak is the root's first child. The delete button brings up a question in a dialog of
        // its own, so a test that calls this must also give the driver a step for
        // IDD_RS_ASK_DELETE_MINOR, or the driver fails the test.
        const HTREEITEM peak = Next(hDlg, TVGN_CHILD, Next(hDlg, TVGN_ROOT, nullptr));
        Select(hDlg, Next(hDlg, TVGN_NEXT, Next(hDlg, TVGN_CHILD, peak)));
        CDialogDriver::Click(hDlg, IDC_RS_DELETE);
    }

    // The order of these members matters. The scope holds the address of the locale and so follows
    // it, and as members are destroyed in reverse, the scope goes before the locale it points to.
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
    // Neither expected colour has the value 1, so a step that never ran cannot pass for a correct
    // image.
    COLORREF rootPixel = 1, peakPixel = 1;
    m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        char caption[64] = "";
        ::GetWindowText(hDlg, caption, sizeof caption);
        title = caption;
        const HTREEITEM root = Next(hDlg, TVGN_ROOT, nullptr);
        texts.push_back(ItemText(hDlg, root));
        // Goes down the tree in display order, each major period followed by its minor ones, which
        // is the order of the expected list below.
        for (HTREEITEM major = Next(hDlg, TVGN_CHILD, root); major != nullptr;
             major = Next(hDlg, TVGN_NEXT, major)) {
            texts.push_back(ItemText(hDlg, major));
            for (HTREEITEM minor = Next(hDlg, TVGN_CHILD, major); minor != nullptr;
                 minor = Next(hDlg, TVGN_NEXT, minor))
                texts.push_back(ItemText(hDlg, minor));
        }
        // Image 0 belongs to the root and is expected white; image 1 is expected in the colour of
        // the first major period.
        rootPixel = ImagePixel(dlg.GetImageList(), 0);
        peakPixel = ImagePixel(dlg.GetImageList(), 1);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(title, "Rate Schedule: Summer");
    // The costs appear with two decimals: 0.126 becomes $0.13 and 0.05 stays $0.05.
    EXPECT_EQ(texts, (std::vector<CString>{"Summer", "Peak - kWh Cost: $0.13", Description(0, 0),
                                           Description(0, 1), "Offpeak - kWh Cost: $0.05",
                                           Description(1, 0)}));
    EXPECT_EQ(rootPixel, RGB(255, 255, 255));
    EXPECT_EQ(peakPixel, RGB(255, 0, 0));
}

struct TitleCase
{
    // Becomes part of the test's name, so it may hold letters and digits but no blanks.
    const char* name;
    const char* schedule;
    const char* title;
    const char* root;
};

// Runs the editor fixture once for each TitleCase.
class RateScheduleTitle : public RateScheduleEditor, public testing::WithParamInterface<TitleCase>
{
};

TEST_P(RateScheduleTitle, FollowsTheName)
{
    const TitleCase& c = GetParam();
    // Replaces the name given in SetUp before the dialog is built on the schedule.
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

// The default name stands alone in the title, without a prefix. An empty name leaves the prefix
// with nothing behind it, while the root falls back to the default text so that it still has a
// label.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateScheduleTitle,
    testing::Values(TitleCase{"DefaultName", "Rate Schedule", "Rate Schedule", "Rate Schedule"},
                    TitleCase{"Empty", "", "Rate Schedule: ", "Rate Schedule"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

TEST_F(RateScheduleEditor, OkOnAnUnchangedDefaultClosesAtOnce)
{
    CRateSchedule schedule;
    schedule.SetDefault();
    // Cleared first, so that the 1 expected below must have been set while the dialog ran.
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
    // The deletion asks before it acts; confirming here lets the schedule in the editor really
    // change before Cancel.
    m_driver.On(IDD_RS_ASK_DELETE_MINOR, [](HWND hDlg) { CDialogDriver::Click(hDlg, IDOK); });
    m_driver.On(IDD_RS_EDITOR, [](HWND hDlg) {
        DeletePeaksSecondMinor(hDlg);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CDialogRateSchedule dlg(&m_summer);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(m_ui.Shown().empty());
    // The deletion was made in the dialog's own schedule, so the caller's still equals the copy
    // from SetUp.
    EXPECT_TRUE(m_summer.IsEqual(m_before));
}

struct GapCase
{
    const char* name;
    // The button clicked in the gap report: IDC_RS_IGNORE to accept the gap, IDOK to go back to
    // editing.
    UINT reportButton;
    INT_PTR result;
    // Expected value of g_rateScheduleCheckPending once the editor has closed.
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
    // Answers are used up in the order they are queued, so this order must follow the order of the
    // questions.
    m_ui.Answer(IDYES);    // save the modified schedule
    if (edit) {
        m_ui.Answer(IDNO);     // first Cancel: keep editing
        m_ui.Answer(IDYES);    // second Cancel: discard
    }
    m_driver.On(IDD_RS_ASK_DELETE_MINOR, [](HWND hDlg) { CDialogDriver::Click(hDlg, IDOK); });
    m_driver.On(IDD_RS_GAP, [&c](HWND hDlg) {
        // With Peak's second minor period gone, the mornings from July on are uncovered, so the
        // first gap is on 7/1.
        EXPECT_EQ(CDialogDriver::Text(hDlg, IDC_RS_REPORT_DATE), "7/1");
        CDialogDriver::Click(hDlg, c.reportButton);
    });
    // Stays at -1 if the step never gets as far as counting, which cannot be mistaken for the
    // expected 1.
    int minorsAfterNo = -1;
    CDialogRateSchedule dlg(&m_summer);
    m_driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        DeletePeaksSecondMinor(hDlg);
        // The save question and the gap report run nested inside this click, so the lines after it
        // see their outcome.
        CDialogDriver::Click(hDlg, IDOK);
        // Ignore has already ended the editor, and there is nothing left to click.
        if (!edit)
            return;
        CDialogDriver::Click(hDlg, IDCANCEL);
        // Peak began with two minor periods. One left shows that answering No kept the deletion.
        minorsAfterNo = dlg.GetRateSchedule().GetMajorPeriodAt(0)->GetMinorPeriodCount();
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    // Neither 0 nor 1, so both expected values have to be written by the dialog.
    g_rateScheduleCheckPending = 7;
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_TRUE(dlg.IsModified());
    EXPECT_EQ(g_rateScheduleCheckPending, c.pending);
    EXPECT_TRUE(m_summer.IsEqual(m_before));    // the caller's schedule is never touched

    const auto shown = m_ui.Shown();
    // One save question in both cases, and with Edit two discard questions on top of it.
    ASSERT_EQ(shown.size(), edit ? 3u : 1u);
    EXPECT_EQ(shown[0].text, "The Rate Schedule has been modified.\n\nDo you want to save the "
                             "modified schedule?.");
    EXPECT_EQ(shown[0].caption, "Save Rate Schedule");
    EXPECT_EQ(shown[0].nType, UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
    if (edit) {
        EXPECT_EQ(minorsAfterNo, 1);    // No kept the editor and its change
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(shown[i].text,
                      "Do you really want to discard changes you made to the Rate Schedule?");
            EXPECT_EQ(shown[i].nType, UINT(MB_YESNO | MB_ICONQUESTION));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RateScheduleGap,
    testing::Values(GapCase{"Ignore", IDC_RS_IGNORE, IDOK, 0},
                    GapCase{"EditThenCancel", IDOK, IDCANCEL, 1}),
    [](const testing::TestParamInfo<GapCase>& info) { return info.param.name; });

} // namespace
