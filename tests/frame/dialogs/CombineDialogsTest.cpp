/*
 * Drives the dialogs for combining data files and for removing members, then checks what they show
 * and return. A test registers a handler under a dialog's resource ID and calls DoModal; the
 * handler runs while the dialog is open, copies its texts into the test's locals and presses a
 * button, and the checks follow once DoModal has returned. Dialogs with several outcomes share one
 * table row type that stores the click as a function. The removal tests use a combined document
 * with a counting view attached, so they see both the members left and the rebuilds.
 */
#include "frame/dialogs/DialogAggregationAskCreate.h"
#include "frame/dialogs/DialogAggregationBadFile.h"
#include "frame/dialogs/DialogAggregationDuplicate.h"
#include "frame/dialogs/DialogAggregationNoKW.h"
#include "frame/dialogs/DialogAggregationProgress.h"
#include "frame/dialogs/DialogAggregationRange.h"
#include "frame/dialogs/DialogAskRemoveFromAggregation.h"
#include "frame/dialogs/DialogRemoveFromAggregation.h"

#include "services/UserMessages.h"
#include "frame/dialogs/DataDocumentDialogs.h"
#include "platform/ui/framework/View.h"
#include "resources/resource.h"
#include "tests/frame/DataDocs.h"
#include "tests/frame/DialogDriver.h"
#include "tests/frame/LocaleItems.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

CString Caption(HWND hDlg)
{
    // Starts empty, so a window without a title gives an empty string; a title longer than 127
    // characters is cut.
    char text[128] = "";
    ::GetWindowText(hDlg, text, sizeof text);
    return text;
}

// A click on one item of a list box, as the user makes it.
void ClickListItem(HWND hDlg, UINT nID, int index)
{
    const HWND list = ::GetDlgItem(hDlg, nID);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(list, nullptr);
    RECT r{};
    ASSERT_NE(::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                            reinterpret_cast<LPARAM>(&r)),
              LB_ERR);
    // LB_GETITEMRECT answers in the list's own client coordinates, so the middle of the rectangle
    // can be used directly as the click position.
    QTest::mouseClick(WidgetFromHandle(list), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // Messages posted by the click are handled here, before the caller's next step looks at the
    // dialog.
    AfxPumpPendingMessages();
}

std::vector<CString> ListTexts(HWND hDlg, UINT nID)
{
    std::vector<CString> texts;
    // LB_ERR is -1, so a failed count skips the loop and gives an empty vector.
    const int count = static_cast<int>(::SendDlgItemMessage(hDlg, nID, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = "";
        ::SendDlgItemMessage(hDlg, nID, LB_GETTEXT, static_cast<WPARAM>(i),
                             reinterpret_cast<LPARAM>(text));
        texts.emplace_back(text);
    }
    return texts;
}

// The Enter key, pressed where the focus is, as the user presses it.
void PressEnter(HWND hDlg)
{
    // The key goes to the focused control, because the focus can decide which button Enter
    // presses. The dialog itself gets it only when no window has the focus.
    HWND focus = ::GetFocus();
    QTest::keyClick(WidgetFromHandle(focus != nullptr ? focus : hDlg), Qt::Key_Return);
    AfxPumpPendingMessages();
}

// The fixed US English locale makes the expected date texts independent of the machine. m_scope
// holds a pointer to m_locale, so m_locale must stay declared first: it is then built earlier and
// destroyed later.
class CombineDialog : public testing::Test
{
protected:
    CItemLocale m_locale{CItemLocale::EnUs()};
    CLocaleInfoScope m_scope{&m_locale};
    CScriptedUiServices m_ui;
    CDialogDriver m_driver;
};

// ---- Ask to create a combined file

TEST_F(CombineDialog, AskCreateNamesWhyNothingCanBeCombined)
{
    struct Case
    {
        // Picks the message: TRUE says the open data is not combined, FALSE that no file is open.
        BOOL notCombined;
        // Both the button to click and the result DoModal must return for it.
        UINT button;
        const char* message;
    };
    const Case cases[] = {{TRUE, IDOK, "This data is not combined"},
                          {FALSE, IDCANCEL, "There is no data file open."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CString caption, message, okText;
        // The handler must be registered before DoModal, which does not return until the dialog
        // closes. It captures this pass's locals by reference, so each pass registers its own.
        m_driver.On(IDD_AGGREGATION_ASK_CREATE, [&](HWND hDlg) {
            caption = Caption(hDlg);
            message = CDialogDriver::Text(hDlg, IDC_AGG_MESSAGE);
            okText = CDialogDriver::Text(hDlg, IDOK);
            CDialogDriver::Click(hDlg, c.button);
        });
        CDialogAggregationAskCreate dlg(c.notCombined);
        EXPECT_EQ(dlg.DoModal(), static_cast<INT_PTR>(c.button));
        EXPECT_EQ(caption, "No File Combine Is Available");
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(okText, "Create &New Combined File");
    }
}

// ---- The combine's two-way message

TEST_F(CombineDialog, ProgressPutsTheCaptionOnItsFirstButton)
{
    for (const UINT button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        CString caption, message, okText;
        m_driver.On(IDD_AGGREGATION_PROGRESS, [&](HWND hDlg) {
            caption = Caption(hDlg);
            message = CDialogDriver::Text(hDlg, IDC_AGG_MESSAGE);
            okText = CDialogDriver::Text(hDlg, IDOK);
            CDialogDriver::Click(hDlg, button);
        });
        // The first argument labels only the OK button; the title stays the same. The message must
        // come back unchanged, including its uneven line breaks.
        CDialogAggregationProgress dlg("Skip File",
                                       "The following file could not be read: \r\n\n/d/A.log");
        EXPECT_EQ(dlg.DoModal(), static_cast<INT_PTR>(button));
        EXPECT_EQ(caption, "Combine Data Files");
        EXPECT_EQ(message, "The following file could not be read: \r\n\n/d/A.log");
        EXPECT_EQ(okText, "Skip File");
    }
}

// ---- Errors in a file to combine

struct ChoiceCase
{
    // Becomes part of the test's name, so it must be unique within its table and hold only
    // letters, digits or underscores.
    const char* name;
    // Runs on the open dialog and must end in something that closes it, or DoModal would not
    // return.
    std::function<void(HWND)> act;
    // What DoModal returns. Several choices share IDOK, so the flags below are needed to tell them
    // apart.
    INT_PTR result;
    BOOL first;     // exclude, include or set load, by dialog
    BOOL second;    // view errors or no load
};

// CombineDialog already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class BadFileChoice : public CombineDialog, public testing::WithParamInterface<ChoiceCase>
{
};

// The texts are read before the row's action, since that action closes the dialog. The flags are
// read afterwards from the dialog object, which outlives its window.
TEST_P(BadFileChoice, GivesResultAndFlags)
{
    const ChoiceCase& c = GetParam();
    CString caption, name, at;
    m_driver.On(IDD_AGGREGATION_BAD_FILE, [&](HWND hDlg) {
        caption = Caption(hDlg);
        name = CDialogDriver::Text(hDlg, IDC_FILE_NAME);
        at = CDialogDriver::Text(hDlg, IDC_AGG_TRUNCATION_TIME);
        c.act(hDlg);
    });
    CDialogAggregationBadFile dlg("A.log");
    dlg.SetTruncationTime(COleDateTime(2015, 5, 13, 10, 20, 30));
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(dlg.GetExcludeFile(), c.first);
    EXPECT_EQ(dlg.GetViewErrors(), c.second);
    EXPECT_EQ(caption, "Errors in Data File");
    EXPECT_EQ(name, "A.log");
    // This dialog writes a two-digit year and 24-hour time with a closing full stop, unlike the
    // range dialog, which uses the user's format.
    EXPECT_EQ(at, "05/13/15 at 10:20:30.");
}

// Truncating returns IDOK with both flags clear, and cancelling leaves them clear too, so only the
// result separates those two. Enter matches the Exclude button rather than IDOK, which here means
// truncate.
INSTANTIATE_TEST_SUITE_P(
    Buttons, BadFileChoice,
    testing::Values(
        ChoiceCase{"Truncate", [](HWND h) { CDialogDriver::Click(h, IDOK); }, IDOK, FALSE, FALSE},
        ChoiceCase{"Exclude", [](HWND h) { CDialogDriver::Click(h, IDC_AGG_EXCLUDE_FILE); },
                   IDOK, TRUE, FALSE},
        ChoiceCase{"ViewErrors", [](HWND h) { CDialogDriver::Click(h, IDC_AGG_VIEW_ERRORS); },
                   IDOK, FALSE, TRUE},
        ChoiceCase{"CancelCombine", [](HWND h) { CDialogDriver::Click(h, IDCANCEL); }, IDCANCEL,
                   FALSE, FALSE},
        ChoiceCase{"EnterExcludes", [](HWND h) { PressEnter(h); }, IDOK, TRUE, FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

// Asked again after the error list, the dialog starts over: the view flag of the first time
// does not carry into the second answer.
TEST_F(CombineDialog, BadFileAskedTwiceStartsWithBothFlagsClear)
{
    CDataDocumentDialogs dialogs;
    int shown = 0;
    m_driver.On(IDD_AGGREGATION_BAD_FILE, [&](HWND hDlg) {
        // Counts the showings, so the first answer is to view the errors and the second is plain
        // OK.
        ++shown;
        CDialogDriver::Click(hDlg, shown == 1 ? IDC_AGG_VIEW_ERRORS : IDOK);
    });
    const COleDateTime at(2015, 5, 13, 10, 20, 30);
    // Each flag starts opposite to the value expected from the first call, which shows that the
    // call writes both of them.
    BOOL view = FALSE, exclude = TRUE;
    EXPECT_EQ(dialogs.AggregationBadFile("A.log", at, TRUE, view, exclude), IDOK);
    EXPECT_TRUE(view);
    EXPECT_FALSE(exclude);
    EXPECT_EQ(dialogs.AggregationBadFile("A.log", at, TRUE, view, exclude), IDOK);
    EXPECT_FALSE(view);
    EXPECT_FALSE(exclude);
    EXPECT_EQ(shown, 2);
}

// An error list that could not be written is not offered: its button is greyed, and a click
// that reaches it anyway chooses nothing.
TEST_F(CombineDialog, BadFileWithoutAListOffersNoList)
{
    CDataDocumentDialogs dialogs;
    BOOL enabled = TRUE;
    m_driver.On(IDD_AGGREGATION_BAD_FILE, [&](HWND hDlg) {
        // The state is read first, then the command is sent straight to the dialog, because a
        // greyed button would not produce it from a mouse click.
        enabled = ::IsWindowEnabled(::GetDlgItem(hDlg, IDC_AGG_VIEW_ERRORS));
        ::SendMessage(hDlg, WM_COMMAND, IDC_AGG_VIEW_ERRORS, 0);
        // If the command did close the dialog, there is no button left to press, and the checks on
        // the flags below report the wrong choice.
        if (CDialogDriver::StillOpen(hDlg))
            CDialogDriver::Click(hDlg, IDOK);
    });
    // Both start TRUE, so the FALSE expected below must have been written by the call.
    BOOL view = TRUE, exclude = TRUE;
    EXPECT_EQ(dialogs.AggregationBadFile("A.log", COleDateTime(2015, 5, 13, 10, 20, 30), FALSE,
                                         view, exclude),
              IDOK);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(view);
    EXPECT_FALSE(exclude);
}

// ---- Duplicate file

class DuplicateChoice : public CombineDialog, public testing::WithParamInterface<ChoiceCase>
{
};

// This dialog has one flag, so the row's second value is not checked here.
TEST_P(DuplicateChoice, GivesResultAndInclude)
{
    const ChoiceCase& c = GetParam();
    CString caption, name;
    m_driver.On(IDD_AGGREGATION_DUPLICATE, [&](HWND hDlg) {
        caption = Caption(hDlg);
        name = CDialogDriver::Text(hDlg, IDC_AGG_DUPLICATE_NAME);
        c.act(hDlg);
    });
    CDialogAggregationDuplicate dlg("A.log");
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(dlg.GetInclude(), c.first);
    EXPECT_EQ(caption, "Duplicate File Detected");
    EXPECT_EQ(name, "A.log");
}

// Include and Skip both return IDOK and differ only in the flag. Skip and Cancel both leave it
// FALSE and differ only in the result, so a caller needs both values. Enter acts like IDOK, which
// here means include.
INSTANTIATE_TEST_SUITE_P(
    Buttons, DuplicateChoice,
    testing::Values(
        ChoiceCase{"Include", [](HWND h) { CDialogDriver::Click(h, IDOK); }, IDOK, TRUE, FALSE},
        ChoiceCase{"Skip", [](HWND h) { CDialogDriver::Click(h, IDC_AGG_SKIP_DUPLICATE); }, IDOK,
                   FALSE, FALSE},
        ChoiceCase{"CancelCombine", [](HWND h) { CDialogDriver::Click(h, IDCANCEL); }, IDCANCEL,
                   FALSE, FALSE},
        ChoiceCase{"EnterIncludes", [](HWND h) { PressEnter(h); }, IDOK, TRUE, FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- No connected load

class NoKWChoice : public CombineDialog, public testing::WithParamInterface<ChoiceCase>
{
};

// Both flags are read after DoModal, whichever button closed the dialog. At most one of them is
// set in any row.
TEST_P(NoKWChoice, GivesResultAndFlags)
{
    const ChoiceCase& c = GetParam();
    CString caption, name;
    m_driver.On(IDD_AGGREGATION_NO_KW, [&](HWND hDlg) {
        caption = Caption(hDlg);
        name = CDialogDriver::Text(hDlg, IDC_FILE_NAME);
        c.act(hDlg);
    });
    CDialogAggregationNoKW dlg("B.log");
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(dlg.GetSetLoad(), c.first);
    EXPECT_EQ(dlg.GetNoLoadForCombine(), c.second);
    EXPECT_EQ(caption, "No Connected Load kW Defined");
    EXPECT_EQ(name, "B.log");
}

// IDOK has the opposite sense to the duplicate dialog: with both flags clear it means the file is
// not used, and Enter gives the same answer. Setting a load or going without one also returns
// IDOK, each with its own flag. Cancel matches "do not use" in its flags and differs only in the
// result.
INSTANTIATE_TEST_SUITE_P(
    Buttons, NoKWChoice,
    testing::Values(
        ChoiceCase{"SetLoad", [](HWND h) { CDialogDriver::Click(h, IDC_AGG_SET_LOAD); }, IDOK,
                   TRUE, FALSE},
        ChoiceCase{"NoLoad", [](HWND h) { CDialogDriver::Click(h, IDC_AGG_NO_LOAD); }, IDOK,
                   FALSE, TRUE},
        ChoiceCase{"DoNotUseFile", [](HWND h) { CDialogDriver::Click(h, IDOK); }, IDOK, FALSE,
                   FALSE},
        ChoiceCase{"EnterDoesNotUseFile", [](HWND h) { PressEnter(h); }, IDOK, FALSE, FALSE},
        ChoiceCase{"CancelCombine", [](HWND h) { CDialogDriver::Click(h, IDCANCEL); }, IDCANCEL,
                   FALSE, FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Range of the combine

TEST_F(CombineDialog, RangeShowsBothEndsInTheUsersFormat)
{
    for (const UINT button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        CString caption, start, end;
        m_driver.On(IDD_AGGREGATION_RANGE, [&](HWND hDlg) {
            caption = Caption(hDlg);
            start = CDialogDriver::Text(hDlg, IDC_RANGE_START);
            end = CDialogDriver::Text(hDlg, IDC_RANGE_END);
            CDialogDriver::Click(hDlg, button);
        });
        // The second time is 13:05 so that the 12-hour form shows, as 1:05:00 PM; the single-digit
        // months and day must appear without a leading zero.
        CDialogAggregationRange dlg(COleDateTime(2015, 5, 13, 10, 20, 30),
                                    COleDateTime(2015, 6, 2, 13, 5, 0));
        EXPECT_EQ(dlg.DoModal(), static_cast<INT_PTR>(button));
        // The two spaces after "of" are part of the caption and are compared exactly.
        EXPECT_EQ(caption, "Range of  Data for the Combine");
        EXPECT_EQ(start, "5/13/2015 10:20:30 AM");
        EXPECT_EQ(end, "6/2/2015 1:05:00 PM");
    }
}

// ---- Removing members

TEST_F(CombineDialog, AskRemoveShowsTheMember)
{
    for (const UINT button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        CString caption, text;
        m_driver.On(IDD_ASK_REMOVE_FROM_AGGREGATION, [&](HWND hDlg) {
            caption = Caption(hDlg);
            text = CDialogDriver::Text(hDlg, IDC_DATA_TEXT);
            CDialogDriver::Click(hDlg, button);
        });
        // The text is shown as given; file name and serial are already joined by the caller.
        CDialogAskRemoveFromAggregation dlg("A.log (A123)");
        EXPECT_EQ(dlg.DoModal(), static_cast<INT_PTR>(button));
        EXPECT_EQ(caption, "Remove From Combined Data File");
        EXPECT_EQ(text, "A.log (A123)");
    }
}

// Counts the rebuilds the document asks its views for.
class CHintCounter : public CView
{
public:
    // Empty because the counter is attached to a document without ever being shown in a window.
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject*) override
    {
        // Other hints are ignored, so the count stays exact when the document updates its views
        // for another reason.
        if (lHint == HINT_FILE_LIST_CHANGED)
            ++rebuilds;
    }
    int rebuilds = 0;
};

class RemoveMembers : public CombineDialog
{
protected:
    // Takes at most four members, the length of the two name tables. File name and serial pair up
    // by index, which gives list items such as "A.log (A1)". A test that calls this again must
    // first detach the counter and drop the old document.
    void Make(int members)
    {
        std::vector<std::pair<const char*, CLoggerData*>> list;
        static const char* const kFiles[] = {"A.log", "B.log", "C.log", "D.log"};
        static const char* const kSerials[] = {"A1", "B2", "C3", "D4"};
        for (int i = 0; i < members; ++i)
            list.emplace_back(kFiles[i], MakeData(kSerials[i], Minutes(3)));
        m_doc = CombinedDoc(list);
        // The dialog shows this path. FALSE keeps it off the recent file list.
        m_doc->SetPathName("/data/Combined.log", FALSE);
        m_doc->AddView(&m_counter);
    }
    void TearDown() override
    {
        // The document holds only a pointer to the counter, so it is detached before either is
        // destroyed. The null check covers a test that has already dropped its document.
        if (m_doc != nullptr)
            m_doc->RemoveView(&m_counter);
    }
    // Reads the names back from the document rather than the dialog, so it shows what was really
    // removed.
    std::vector<CString> Members() const
    {
        std::vector<CString> names;
        for (int i = 0; i < m_doc->GetLoggerDataCount(); ++i) {
            CString name;
            m_doc->GetMemberFileName(name, i);
            names.push_back(name);
        }
        return names;
    }
    // Declared before m_doc, so it is destroyed after the document that points to it.
    CHintCounter m_counter;
    std::unique_ptr<CLoggerDataDoc> m_doc;
};

// Members 0 and 2 of four: the highest goes first (else the third would be removed), and
// the views rebuild once.
TEST_F(RemoveMembers, RemovesHighestFirstWithOneRebuild)
{
    Make(4);
    CString caption, path;
    std::vector<CString> items;
    m_driver.On(IDD_REMOVE_FROM_AGGREGATION, [&](HWND hDlg) {
        caption = Caption(hDlg);
        path = CDialogDriver::Text(hDlg, IDC_DATA_TEXT);
        items = ListTexts(hDlg, IDC_MEMBER_LIST);
        // Each click adds to the selection, so the second one leaves item 0 selected.
        ClickListItem(hDlg, IDC_MEMBER_LIST, 0);
        ClickListItem(hDlg, IDC_MEMBER_LIST, 2);
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogRemoveFromAggregation dlg(m_doc.get());
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(dlg.GetDeleteFile());
    EXPECT_EQ(caption, "Remove Data Files");
    EXPECT_EQ(path, "/data/Combined.log");
    EXPECT_EQ(items, (std::vector<CString>{"A.log (A1)", "B.log (B2)", "C.log (C3)",
                                            "D.log (D4)"}));
    // Taking index 0 first would shift the list to B, C, D; index 2 would then be D.log, leaving
    // B.log and C.log instead.
    EXPECT_EQ(Members(), (std::vector<CString>{"B.log", "D.log"}));
    EXPECT_EQ(m_counter.rebuilds, 1);
    EXPECT_TRUE(m_ui.Shown().empty());
}

TEST_F(RemoveMembers, NothingSelectedIsReportedAndKeepsTheDialog)
{
    Make(3);
    bool stayedOpen = false;
    m_driver.On(IDD_REMOVE_FROM_AGGREGATION, [&](HWND hDlg) {
        CDialogDriver::ShowNow(hDlg);
        CDialogDriver::Click(hDlg, IDOK);
        // Read between the two clicks: OK must have left the dialog open, and Cancel then ends
        // DoModal.
        stayedOpen = CDialogDriver::StillOpen(hDlg);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CDialogRemoveFromAggregation dlg(m_doc.get());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(m_doc->GetLoggerDataCount(), 3);
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "No data is selected: nothing will be deleted.");
    EXPECT_EQ(shown[0].caption, "");
    EXPECT_EQ(shown[0].nType, UINT(MB_OK));
}

// Every member chosen means the whole file: the delete question decides, and a No keeps the
// dialog open with nothing removed.
TEST_F(RemoveMembers, AllMembersAskToDeleteTheFile)
{
    // The answer goes to the nested delete question, not to the removal dialog itself.
    for (const UINT answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        Make(2);
        bool stayedOpen = false;
        int asked = 0;
        // This second dialog opens from the OK click in the handler below, while the removal
        // dialog is still in its own DoModal.
        m_driver.On(IDD_ASK_DELETE_DATA_FILE, [&](HWND hAsk) {
            ++asked;
            CDialogDriver::Click(hAsk, answer);
        });
        m_driver.On(IDD_REMOVE_FROM_AGGREGATION, [&](HWND hDlg) {
            CDialogDriver::ShowNow(hDlg);
            ClickListItem(hDlg, IDC_MEMBER_LIST, 0);
            ClickListItem(hDlg, IDC_MEMBER_LIST, 1);
            CDialogDriver::Click(hDlg, IDOK);
            stayedOpen = CDialogDriver::StillOpen(hDlg);
            // After a No the dialog must be cancelled by hand or DoModal would never return; after
            // a Yes it has already closed.
            if (stayedOpen)
                CDialogDriver::Click(hDlg, IDCANCEL);
        });
        CDialogRemoveFromAggregation dlg(m_doc.get());
        const INT_PTR result = dlg.DoModal();
        EXPECT_EQ(asked, 1);
        // Holds for both answers: even after a Yes the dialog removes no member and asks for no
        // rebuild. It only sets the delete flag and leaves the file to its caller.
        EXPECT_EQ(m_doc->GetLoggerDataCount(), 2);
        EXPECT_EQ(m_counter.rebuilds, 0);
        if (answer == IDCANCEL) {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_FALSE(dlg.GetDeleteFile());
        } else {
            EXPECT_FALSE(stayedOpen);
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(dlg.GetDeleteFile());
        }
        // Called by hand to detach the counter from this pass's document before it is dropped, so
        // the next Make can attach it to a new one. The framework's own TearDown then finds no
        // document and does nothing.
        TearDown();
        m_doc.reset();
    }
}

} // namespace
