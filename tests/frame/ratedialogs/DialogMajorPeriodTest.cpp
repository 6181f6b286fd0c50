/*
 * Drives the major-period dialog, and the EditMajorPeriod() and EditMinorPeriod() functions around
 * it, through modal runs. A test that opens a dialog first registers a step under its template ID;
 * the step types, clicks and reads controls while the dialog is up, and must close it for
 * DoModal() to return. Where a click opens a minor-period dialog, that dialog's own step runs to
 * its end before the outer step goes on. Message boxes and colour choices go through the scripted
 * UI services, and results are read afterwards from the dialog's period or from the schedule.
 */
#include "frame/ratedialogs/DialogMajorPeriod.h"

#include "data/DateTimeFormatHelper.h"
#include "data/MinorPeriod.h"
#include "data/RateSchedule.h"
#include "platform/ui/framework/TreeCtrl.h"
#include "resources/resource.h"
#include "tests/frame/DialogDriver.h"
#include "tests/frame/LocaleItems.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

namespace {

using case_print::PrintTo;

// TVGN_CARET asks the tree for its selected item; the handle is null when nothing is selected.
HTREEITEM Selected(HWND hDlg)
{
    return reinterpret_cast<HTREEITEM>(::SendDlgItemMessage(
        hDlg, IDC_RS_MINOR_TREE, TVM_GETNEXTITEM, TVGN_CARET, 0));
}
CString ItemText(HWND hDlg, HTREEITEM item)
{
    // The tree copies the label in here, up to 127 characters and the terminator. If the message
    // fails, the empty string is what the caller gets.
    char text[128] = "";
    TVITEM tvi{};
    tvi.mask = TVIF_TEXT;
    tvi.hItem = item;
    tvi.pszText = text;
    tvi.cchTextMax = sizeof text;
    ::SendDlgItemMessage(hDlg, IDC_RS_MINOR_TREE, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tvi));
    return text;
}

// Peak (red, 0.126 per kWh) with two minor periods, in a schedule beside Offpeak (blue).
class MajorPeriodDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        m_formats.LoadLocaleFormats(TRUE);
        CMajorPeriod peak;
        peak.SetName("Peak");
        peak.SetColor(RGB(255, 0, 0));
        peak.SetKWhCost(0.126f);
        // Gives 1/1 to 6/30 and 7/1 to 12/30, both 08:00 to 19:59, so a test can tell the two
        // apart by their start month, 1 or 7.
        for (const int month : {1, 7}) {
            CMinorPeriod minor(peak.GetId());
            minor.SetDates(month, 1, month + 5, 30);
            minor.SetTimes(8, 0, 19, 59);
            minor.Validate();
            peak.AddMinorPeriod(minor);
        }
        CMajorPeriod offpeak;
        offpeak.SetName("Offpeak");
        offpeak.SetColor(RGB(0, 0, 255));
        m_schedule.AddMajorPeriod(peak);
        m_schedule.AddMajorPeriod(offpeak);
    }
    // Index 0 relies on SetUp() adding peak before offpeak. Call it afresh after an edit to see
    // what the schedule now holds.
    CMajorPeriod& Peak() { return *m_schedule.GetMajorPeriodAt(0); }
    // Builds the expected tree label from the same formats the dialog is given, so tests can
    // compare whole labels without spelling out the locale's text.
    CString Description(const CMinorPeriod& minor)
    {
        CString text;
        minor.GetDescription(m_formats, text);
        return text;
    }

    // The order of the first three members matters: the scope takes the locale's address, and
    // SetUp() loads m_formats while that scope is in place.
    CItemLocale m_locale{CItemLocale::EnUs()};
    CLocaleInfoScope m_scope{&m_locale};
    CDateTimeFormatHelper m_formats;
    CRateSchedule m_schedule;
    CScriptedUiServices m_ui;
    CDialogDriver m_driver;
};

struct BoxCase
{
    const char* name;
    // The control typed into, which must also have the focus after OK is refused.
    UINT field;
    const char* keys;
    const char* box;
    UINT type;
};

// The shared fixture derives from plain testing::Test so that TEST_F can use it too; the parameter
// is added here by the second base.
class MajorPeriodRefused : public MajorPeriodDialog, public testing::WithParamInterface<BoxCase>
{
};

// A bad cost or an empty name is reported once; the dialog stays with the text as typed and
// the focus in the field at fault.
TEST_P(MajorPeriodRefused, ReportsAndKeepsTheDialog)
{
    const BoxCase& c = GetParam();
    CString kept;
    UINT focused = 0;
    m_driver.On(IDD_RS_MAJOR_PERIOD, [&](HWND hDlg) {
        CDialogDriver::Type(hDlg, c.field, c.keys);
        CDialogDriver::Click(hDlg, IDOK);
        // Text and focus are read after OK was refused and before Cancel, while the controls still
        // exist.
        kept = CDialogDriver::Text(hDlg, c.field);
        focused = static_cast<UINT>(::GetDlgCtrlID(::GetFocus()));
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CDialogMajorPeriod dlg(Peak(), &m_formats);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const auto shown = m_ui.Shown();
    // An ASSERT, because shown[0] would be out of range on an empty list.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.box);
    EXPECT_EQ(shown[0].caption, "");    // no application object here to lend its title
    EXPECT_EQ(shown[0].nType, c.type);
    EXPECT_EQ(kept, c.keys);
    EXPECT_EQ(focused, c.field);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MajorPeriodRefused,
    testing::Values(BoxCase{"LettersForACost", IDC_RS_COST, "abc", "Please enter a number.",
                            MB_ICONEXCLAMATION},
                    BoxCase{"EmptyName", IDC_RS_NAME, "",
                            "A name must be entered for the major period", MB_OK}),
    [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

struct CostCase
{
    const char* name;
    const char* keys;
    float cost;
};

class MajorPeriodCost : public MajorPeriodDialog, public testing::WithParamInterface<CostCase>
{
};

TEST_P(MajorPeriodCost, IsStoredAsTyped)
{
    const CostCase& c = GetParam();
    m_driver.On(IDD_RS_MAJOR_PERIOD, [&c](HWND hDlg) {
        // The stored 0.126 is shown rounded to two decimals. The ThreeDecimals case then types
        // 0.126 over it, which shows that the third decimal survives on the way back.
        EXPECT_EQ(CDialogDriver::Text(hDlg, IDC_RS_COST), "0.13");
        CDialogDriver::Type(hDlg, IDC_RS_COST, c.keys);
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogMajorPeriod dlg(Peak(), &m_formats);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FLOAT_EQ(dlg.GetMajorPeriod().GetKWhCost(), c.cost);
    EXPECT_TRUE(m_ui.Shown().empty());
}

// An empty field is accepted as a cost of zero and a negative cost keeps its sign; neither may
// raise a message box.
INSTANTIATE_TEST_SUITE_P(Cases, MajorPeriodCost,
                         testing::Values(CostCase{"ThreeDecimals", "0.126", 0.126f},
                                         CostCase{"Empty", "", 0.0f},
                                         CostCase{"Negative", "-0.5", -0.5f}),
                         [](const testing::TestParamInfo<CostCase>& info) {
                             return info.param.name;
                         });

TEST_F(MajorPeriodDialog, ChosenColourGoesToSwatchAndCopy)
{
    // Queued before the dialog runs, since the click on the colour button needs its answer ready:
    // OK with a green.
    m_ui.AnswerColor({IDOK, RGB(0, 128, 0), {}});
    COLORREF swatch = 1;
    m_driver.On(IDD_RS_MAJOR_PERIOD, [&swatch](HWND hDlg) {
        CDialogDriver::Click(hDlg, IDC_RS_SELECT_COLOR);
        if (auto* s = dynamic_cast<CStaticColor*>(
                CWnd::FromHandlePermanent(::GetDlgItem(hDlg, IDC_RS_COLOR))))
            swatch = s->GetColor();
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogMajorPeriod dlg(Peak(), &m_formats);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(swatch, RGB(0, 128, 0));
    EXPECT_EQ(dlg.GetMajorPeriod().GetColor(), RGB(0, 128, 0));
    ASSERT_EQ(m_ui.ColorDialogTitles().size(), 1u);
    EXPECT_EQ(m_ui.ColorDialogTitles()[0], "Color for Major Period");
}

// The dialog opens with the cost's text selected and the focus in it, ready to be typed over.
TEST_F(MajorPeriodDialog, OpensWithTheCostSelected)
{
    UINT focused = 0;
    // Both start values differ from the expected 0 and 4, so the checks pass only if EM_GETSEL
    // wrote to both.
    DWORD start = 1, end = 0;
    m_driver.On(IDD_RS_MAJOR_PERIOD, [&](HWND hDlg) {
        focused = static_cast<UINT>(::GetDlgCtrlID(::GetFocus()));
        ::SendDlgItemMessage(hDlg, IDC_RS_COST, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                             reinterpret_cast<LPARAM>(&end));
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CDialogMajorPeriod dlg(Peak(), &m_formats);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(focused, UINT(IDC_RS_COST));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 4u);    // "0.13"
}

// The tree's root is the major period's name as it is being typed.
TEST_F(MajorPeriodDialog, RootFollowsTheNameAsTyped)
{
    CString root;
    m_driver.On(IDD_RS_MAJOR_PERIOD, [&root](HWND hDlg) {
        CDialogDriver::Type(hDlg, IDC_RS_NAME, "Lunch");
        const HTREEITEM item = reinterpret_cast<HTREEITEM>(
            ::SendDlgItemMessage(hDlg, IDC_RS_MINOR_TREE, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        // Read before any button is pressed, so the typing alone must have renamed the root.
        root = ItemText(hDlg, item);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CDialogMajorPeriod dlg(Peak(), &m_formats);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(root, "Lunch");
}

// With the root selected the new period goes first, and the refilled tree selects it there.
TEST_F(MajorPeriodDialog, AddMinorWithTheRootSelectedPutsThePeriodFirst)
{
    CString selectedText;
    m_driver.On(IDD_RS_MINOR_PERIOD, [](HWND hDlg) {
        // Under the EnUs locale the first date edit holds the month, so 3 becomes the start month
        // checked below.
        CDialogDriver::Type(hDlg, IDC_RS_START_DATE_1, "3");
        CDialogDriver::Click(hDlg, IDOK);
    });
    m_driver.On(IDD_RS_MAJOR_PERIOD, [&selectedText](HWND hDlg) {
        // Returns once the minor-period step above has closed its dialog, so the next line sees
        // the tree with the new period in it.
        CDialogDriver::Click(hDlg, IDC_RS_ADD_MINOR);
        selectedText = ItemText(hDlg, Selected(hDlg));
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogMajorPeriod dlg(Peak(), &m_formats);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const CMajorPeriod& edited = dlg.GetMajorPeriod();
    ASSERT_EQ(edited.GetMinorPeriodCount(), 3);
    EXPECT_EQ(edited.GetMinorPeriodAt(0)->GetStartMonth(), 3);
    // A newly constructed minor period is unusable until it has been validated, so this shows that
    // OK in the inner dialog did that.
    EXPECT_FALSE(edited.GetMinorPeriodAt(0)->IsUnusable());
    EXPECT_EQ(selectedText, Description(*edited.GetMinorPeriodAt(0)));
}

// Edit Minor runs the minor-period dialog over this one, so it cannot fall behind it.
TEST_F(MajorPeriodDialog, EditMinorIsOwnedByTheMajorPeriodDialog)
{
    HWND major = nullptr, owner = nullptr;
    m_driver.On(IDD_RS_MINOR_PERIOD, [&owner](HWND hDlg) {
        owner = ::GetWindow(hDlg, GW_OWNER);
        CDialogDriver::Type(hDlg, IDC_RS_END_DATE_2, "15");
        CDialogDriver::Click(hDlg, IDOK);
    });
    m_driver.On(IDD_RS_MAJOR_PERIOD, [&major](HWND hDlg) {
        major = hDlg;
        // The dialog opens with the root selected. Its first child is the first minor period, and
        // that item's next sibling is the second.
        HTREEITEM root = Selected(hDlg);
        HTREEITEM second = reinterpret_cast<HTREEITEM>(::SendDlgItemMessage(
            hDlg, IDC_RS_MINOR_TREE, TVM_GETNEXTITEM, TVGN_CHILD,
            reinterpret_cast<LPARAM>(root)));
        second = reinterpret_cast<HTREEITEM>(::SendDlgItemMessage(
            hDlg, IDC_RS_MINOR_TREE, TVM_GETNEXTITEM, TVGN_NEXT,
            reinterpret_cast<LPARAM>(second)));
        ::SendDlgItemMessage(hDlg, IDC_RS_MINOR_TREE, TVM_SELECTITEM, TVGN_CARET,
                             reinterpret_cast<LPARAM>(second));
        CDialogDriver::Click(hDlg, IDC_RS_EDIT_MINOR);
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogMajorPeriod dlg(Peak(), &m_formats);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Without this check, a step that never ran would leave both handles null and the comparison
    // below would still pass.
    EXPECT_NE(major, nullptr);
    EXPECT_EQ(owner, major);
    // The second period goes from 12/30 to 12/15 while the first keeps its 30, so the edit reached
    // the selected period alone.
    EXPECT_EQ(dlg.GetMajorPeriod().GetMinorPeriodAt(1)->GetEndDay(), 15);
    EXPECT_EQ(dlg.GetMajorPeriod().GetMinorPeriodAt(0)->GetEndDay(), 30);
}

// A double click on a minor period edits it, as Edit Minor does; the change shows at once.
TEST_F(MajorPeriodDialog, DoubleClickEditsTheMinorPeriod)
{
    CString opened;
    m_driver.On(IDD_RS_MINOR_PERIOD, [&opened](HWND hDlg) {
        opened = CDialogDriver::Text(hDlg, IDC_RS_START_DATE_1);
        CDialogDriver::Type(hDlg, IDC_RS_END_DATE_2, "15");
        CDialogDriver::Click(hDlg, IDOK);
    });
    CString selectedText;
    m_driver.On(IDD_RS_MAJOR_PERIOD, [&selectedText](HWND hDlg) {
        const HTREEITEM root = Selected(hDlg);
        HTREEITEM second = reinterpret_cast<HTREEITEM>(::SendDlgItemMessage(
            hDlg, IDC_RS_MINOR_TREE, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
        second = reinterpret_cast<HTREEITEM>(::SendDlgItemMessage(
            hDlg, IDC_RS_MINOR_TREE, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(second)));
        CDialogDriver::DoubleClickItem(hDlg, IDC_RS_MINOR_TREE, second);
        // Asks for the selection anew, so the check does not depend on the old handle in second
        // outliving the edit.
        selectedText = ItemText(hDlg, Selected(hDlg));
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogMajorPeriod dlg(Peak(), &m_formats);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The month is padded with a space to two places. 7 belongs to the second period, the item
    // that was double-clicked; the first would have shown 1.
    EXPECT_EQ(opened, " 7");
    const CMinorPeriod* edited = dlg.GetMajorPeriod().GetMinorPeriodAt(1);
    EXPECT_EQ(edited->GetEndDay(), 15);
    EXPECT_EQ(selectedText, Description(*edited));
}

TEST_F(MajorPeriodDialog, NoSelectionIsReportedForDeleteAndEdit)
{
    for (const UINT button : {UINT(IDC_RS_DELETE_MINOR), UINT(IDC_RS_EDIT_MINOR)}) {
        SCOPED_TRACE(button);
        // A new recorder for each pass, so that exactly one box is expected every time; it
        // receives the boxes in place of m_ui.
        CScriptedUiServices ui;
        m_driver.On(IDD_RS_MAJOR_PERIOD, [button](HWND hDlg) {
            ::SendDlgItemMessage(hDlg, IDC_RS_MINOR_TREE, TVM_SELECTITEM, TVGN_CARET, 0);
            CDialogDriver::Click(hDlg, button);
            CDialogDriver::Click(hDlg, IDCANCEL);
        });
        CDialogMajorPeriod dlg(Peak(), &m_formats);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        const auto shown = ui.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "No period is selected.\r\n First select the period you want "
                                 "to edit, then press the Edit button.");
        EXPECT_EQ(shown[0].nType, UINT(MB_OK));
    }
}

// The cost field shows 0.13 for a stored 0.126, yet OK without any typing must not count as an
// edit: the rounding on display is not a change.
TEST_F(MajorPeriodDialog, EditMajorPeriodUnchangedIsFalse)
{
    m_driver.On(IDD_RS_MAJOR_PERIOD, [](HWND hDlg) { CDialogDriver::Click(hDlg, IDOK); });
    EXPECT_FALSE(EditMajorPeriod(m_schedule, 0, &m_formats, nullptr));
    EXPECT_TRUE(m_ui.Shown().empty());
}

// A colour another major period has is refused and the dialog comes back with the copy as
// entered; a unique colour then replaces the period.
TEST_F(MajorPeriodDialog, EditMajorPeriodReopensOnAColourClash)
{
    // The answers are used in the order queued: the first opening gets the blue that is refused,
    // the second the green that is accepted.
    m_ui.AnswerColor({IDOK, RGB(0, 0, 255), {}});    // Offpeak's
    m_ui.AnswerColor({IDOK, RGB(0, 128, 0), {}});
    std::vector<COLORREF> opened;
    m_driver.On(IDD_RS_MAJOR_PERIOD, [&opened](HWND hDlg) {
        auto* s = dynamic_cast<CStaticColor*>(
            CWnd::FromHandlePermanent(::GetDlgItem(hDlg, IDC_RS_COLOR)));
        // Taken before a new colour is picked, so it records what each opening started with: red,
        // then the refused blue. The 1 for a missing swatch matches neither.
        opened.push_back(s != nullptr ? s->GetColor() : 1);
        CDialogDriver::Click(hDlg, IDC_RS_SELECT_COLOR);
        CDialogDriver::Click(hDlg, IDOK);
    });
    EXPECT_TRUE(EditMajorPeriod(m_schedule, 0, &m_formats, nullptr));
    EXPECT_EQ(opened, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 255)}));
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    CString clash;
    // The expected text comes from the string resource, so rewording the message does not break
    // the test.
    ASSERT_TRUE(clash.LoadString(IDS_RS_COLOR_USED));
    EXPECT_EQ(shown[0].text, clash);
    EXPECT_EQ(Peak().GetColor(), RGB(0, 128, 0));
}

TEST_F(MajorPeriodDialog, EditMinorPeriodPastTheEndOpensNothing)
{
    // Peak has two minor periods, at 0 and 1, so 2 is the first index past the end. The second
    // call covers a null major period.
    EXPECT_FALSE(EditMinorPeriod(m_schedule, &Peak(), 2, &m_formats, nullptr));
    EXPECT_FALSE(EditMinorPeriod(m_schedule, nullptr, 0, &m_formats, nullptr));
}

TEST_F(MajorPeriodDialog, EditMinorPeriodReplacesAChangedPeriod)
{
    m_driver.On(IDD_RS_MINOR_PERIOD, [](HWND hDlg) {
        CDialogDriver::Type(hDlg, IDC_RS_END_DATE_2, "29");
        CDialogDriver::Click(hDlg, IDOK);
    });
    // True reports a replaced period, and the new end day is read from the schedule itself: 6/30
    // has become 6/29.
    EXPECT_TRUE(EditMinorPeriod(m_schedule, &Peak(), 0, &m_formats, nullptr));
    EXPECT_EQ(Peak().GetMinorPeriodAt(0)->GetEndDay(), 29);
}

struct GroupButtonCase
{
    const char* name;
    UINT button;
    UINT opens;    // the dialog the button opens on the selected minor period
};

class MajorPeriodGroupButton : public MajorPeriodDialog,
                               public testing::WithParamInterface<GroupButtonCase>
{
};

// The minor-period buttons sit in the "Minor Period Definitions" box, and a click of the mouse
// on the dialog's window reaches each of them through the box.
TEST_P(MajorPeriodGroupButton, SitsInTheGroupAndTakesClicks)
{
    const GroupButtonCase& c = GetParam();
    int opened = 0;
    m_driver.On(c.opens, [&opened](HWND hDlg) {
        ++opened;
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    // If the group box is not found its rectangle stays all zero, and the right and bottom checks
    // at the end fail for a button at positive coordinates.
    RECT group{}, button{};
    m_driver.On(IDD_RS_MAJOR_PERIOD, [&](HWND hDlg) {
        for (HWND child = ::GetWindow(hDlg, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            char text[64] = "";
            ::GetWindowText(child, text, sizeof text);
            // The low style bits mean other things in other window classes, so the caption is
            // compared as well as the button type.
            if ((static_cast<DWORD>(::GetWindowLong(child, GWL_STYLE)) & BS_TYPEMASK) ==
                    BS_GROUPBOX &&
                CString(text) == "Minor Period Definitions")
                ::GetWindowRect(child, &group);
        }
        const HWND item = ::GetDlgItem(hDlg, c.button);
        ::GetWindowRect(item, &button);
        // Delete and Edit only report a message when no period is selected, so the first minor
        // period is selected before the click.
        const HTREEITEM first = reinterpret_cast<HTREEITEM>(::SendDlgItemMessage(
            hDlg, IDC_RS_MINOR_TREE, TVM_GETNEXTITEM, TVGN_CHILD,
            reinterpret_cast<LPARAM>(Selected(hDlg))));
        ::SendDlgItemMessage(hDlg, IDC_RS_MINOR_TREE, TVM_SELECTITEM, TVGN_CARET,
                             reinterpret_cast<LPARAM>(first));
        QWidget* widget = WidgetFromHandle(item);
        QWidget* top = widget->window();
        // The button's centre is mapped to its top-level window and the click is sent there, not
        // to the button, so hit testing picks the receiver. A group box lying over the button
        // would take the click and leave opened at 0.
        const QPoint at = widget->mapTo(top, widget->rect().center());
        QTest::mouseMove(top->windowHandle(), at);
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        // Lets pending messages run, so that the inner dialog has opened and closed before this
        // one is cancelled.
        AfxPumpPendingMessages();
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CDialogMajorPeriod dlg(Peak(), &m_formats);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(opened, 1);
    // Both rectangles are in screen coordinates, and the strict comparisons require the button to
    // lie wholly inside the box without touching its edge.
    EXPECT_GT(button.left, group.left);
    EXPECT_GT(button.top, group.top);
    EXPECT_LT(button.right, group.right);
    EXPECT_LT(button.bottom, group.bottom);
}

// Add and Edit lead to the same minor-period dialog, while Delete leads to its confirmation;
// cancelling either is enough, since only the opening is counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, MajorPeriodGroupButton,
    testing::Values(GroupButtonCase{"AddMinor", IDC_RS_ADD_MINOR, IDD_RS_MINOR_PERIOD},
                    GroupButtonCase{"DeleteMinor", IDC_RS_DELETE_MINOR, IDD_RS_ASK_DELETE_MINOR},
                    GroupButtonCase{"EditMinor", IDC_RS_EDIT_MINOR, IDD_RS_MINOR_PERIOD}),
    [](const testing::TestParamInfo<GroupButtonCase>& info) { return info.param.name; });

} // namespace
