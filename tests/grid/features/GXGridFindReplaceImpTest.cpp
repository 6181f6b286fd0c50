// Find and replace along the current cell's column: direction without wrapping, headers and
// other columns never searched, case folding that keeps each match's span, Replace All as one
// undo step only once the dialog asked for it, and the one shared dialog.

#include "grid/features/GXGridFindReplaceImp.h"

#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXAbstractLongOperationImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/Clock.h"
#include "platform/ui/framework/FindReplaceDialog.h"
#include "platform/ui/window/WndQt.h"
#include "platform/win32/LocaleInformation.h"
#include "tests/grid/features/UndoGridFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using case_print::PrintTo;

using grid_features_test::CUndoGridFixture;

// A grid whose window hands the dialog's notifications and its own end to the core, as the
// view and window hosts do.
class CFindGridHost : public CGridTestHost
{
protected:
    // A notification ends here with 0, while WM_DESTROY is only observed and still goes on to the
    // base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message number is assigned at run time for the string, so it cannot be a case label;
        // one lookup serves every later call.
        static const UINT notify = RegisterWindowMessage(FINDMSGSTRING);
        if (message == notify) {
            OnFindReplace(CFindReplaceDialog::GetNotifier(lParam));
            return 0;
        }
        // The core is told before the base handles the message, while the window and the grid are
        // still there. Destroying the grid's window reaches the core by this route.
        if (message == WM_DESTROY)
            OnGridDestroy();
        return CGridTestHost::WindowProc(message, wParam, lParam);
    }
};

// A static control that records which cells the search and the replace-all asked it about.
class CRecordingControl : public CGridTestControl
{
public:
    using CGridTestControl::CGridTestControl;
    // Notes the cell, then lets the ordinary test control answer, so recording does not alter the
    // outcome of a search. An empty list afterwards means that the control was never asked.
    BOOL FindText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                  BOOL bSetCell) override
    {
        m_found.emplace_back(nRow, nCol);
        return CGridTestControl::FindText(find, nRow, nCol, bCurrentPos, bSetCell);
    }
    BOOL ReplaceText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol) override
    {
        m_replaced.emplace_back(nRow, nCol);
        return CGridTestControl::ReplaceText(find, nRow, nCol);
    }
    std::vector<std::pair<ROWCOL, ROWCOL>> m_found;
    std::vector<std::pair<ROWCOL, ROWCOL>> m_replaced;
};

// One id serves both to register the recording control and to select it in a cell's style; the two
// uses must agree.
constexpr WORD kRecordingControlId = 30002;

// Finds a dialog field by its Qt object name and its widget type. The result is null when the
// window has no widget or no child fits both, which the tests also use to show that a Find dialog
// has no "replaceWith" field. The dialog pointer itself must not be null.
template <class T>
T* Child(CWnd* dialog, const char* name)
{
    QWidget* host = WidgetFromHandle(dialog->m_hWnd);
    return host != nullptr ? host->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

// An 8 x 3 grid of "-" cells with the locale's case mapping in place.
class FindGrid : public CUndoGridFixture<CFindGridHost>
{
protected:
    // The "-" gives every cell of the three columns a value, which matters because a search passes
    // over cells without one. It also contains none of the letters searched for, so an untouched
    // cell is easy to recognise.
    void SetUp() override
    {
        CUndoGridFixture::SetUp();
        Fill(8, 3);
        ASSERT_NE(m_grid->m_pFindReplaceImp, nullptr);
        for (ROWCOL r = 1; r <= 8; ++r)
            for (ROWCOL c = 1; c <= 3; ++c)
                Put(r, c, "-");
    }
    // The dialog hangs on state shared by all grids, so it would outlast the test's grid. It is
    // closed first, while the grid that it notifies still exists; a test that already closed it
    // leaves a null pointer, and nothing is sent.
    void TearDown() override
    {
        CFindReplaceDialog* dialog = CGXGridCore::GetFindReplaceState().pDialog;
        if (dialog != nullptr && dialog->GetSafeHwnd() != nullptr)
            dialog->SendMessage(WM_CLOSE);
        CUndoGridFixture::TearDown();
    }
    // Stores a value without an undo record.
    void Put(ROWCOL r, ROWCOL c, const char* value)
    {
        // With undo off during the store, UndoList() counts only what the tested operation
        // records. Undo is on afterwards, whatever it was before the call.
        m_grid->GetParam()->EnableUndo(FALSE);
        ASSERT_TRUE(m_grid->SetValueRowCol(r, c, value));
        m_grid->GetParam()->EnableUndo(TRUE);
    }
    void MoveTo(ROWCOL r, ROWCOL c) { ASSERT_TRUE(m_grid->SetCurrentCell(r, c)); }
    // The non-fatal EXPECT is needed because the fatal googletest assertions return without a
    // value and so do not compile in a function that returns one.
    std::pair<ROWCOL, ROWCOL> Current()
    {
        ROWCOL r = 0;
        ROWCOL c = 0;
        EXPECT_TRUE(m_grid->GetCurrentCell(r, c));
        return {r, c};
    }
    static CFindReplaceDialog* OpenDialog()
    {
        return CGXGridCore::GetFindReplaceState().pDialog;
    }

    // The scope takes the address of m_locale, so m_locale must be declared first: members are
    // built in this order and destroyed in reverse, which ends the scope before its locale goes.
    CLocaleInformation m_locale;
    CLocaleInfoScope m_localeScope{&m_locale};
    CScriptedUiServices m_ui;
};

// One search in column 2, started from startRow in the given direction.
struct SearchCase
{
    const char* name;
    ROWCOL startRow;
    BOOL down;
    ROWCOL foundRow;    // 0: nothing found, the current cell stays
};

// Matches in (3, 2), in header row 0 of column 2 and in (7, 3), never in the column searched
// down from row 5.
const SearchCase kSearchCases[] = {
    {"DownDoesNotWrap", 5, TRUE, 0},
    {"UpFindsTheRowAbove", 5, FALSE, 3},
    {"UpStopsBeforeTheHeader", 2, FALSE, 0},
};

class FindDirections : public FindGrid, public testing::WithParamInterface<SearchCase>
{
};

// The text "AB" is searched with case ignored, so "xaby" in row 3 matches. Up from row 5 passes
// row 4 and stops at row 3 without a beep. Down from row 5 sees only "-" in rows 6 to 8, so the
// current cell stays at row 5 and there is one beep. The "ab" in (7, 3) would show up a search
// that strayed into the next column.
TEST_P(FindDirections, SearchOneColumnWithoutWrapping)
{
    const SearchCase& c = GetParam();
    Put(3, 2, "xaby");
    Put(0, 2, "ab");
    Put(7, 3, "ab");
    MoveTo(c.startRow, 2);
    m_grid->FindText("AB", c.down, FALSE);
    const ROWCOL expected = c.foundRow != 0 ? c.foundRow : c.startRow;
    EXPECT_EQ(Current(), std::make_pair(expected, ROWCOL{2}));
    EXPECT_EQ(m_ui.Beeps().size(), c.foundRow != 0 ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindDirections, testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The cell and expected texts are owned strings because some are built by Repeated(), whose
// temporary result a plain pointer would outlive.
struct ReplaceCase
{
    const char* name;
    std::string cell;
    const char* find;
    const char* replace;
    BOOL matchCase;
    std::string expected;
};

std::string Repeated(const char* text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Bytes are UTF-8. Dotless i (C4 B1) upper-cases to the single byte "I", so offsets in the folded
// text differ from those in the cell. Sharp s (C3 9F) folds to "SS": "ss" covers the whole letter
// and replaces it, while "s" covers half of it and must not match. The literal is split before "e"
// because e is a hex digit and would otherwise be read as part of the escape. The long case grows
// from 2000 to 3000 bytes.
const ReplaceCase kReplaceCases[] = {
    {"IgnoringCase", "aBcAB", "ab", "x", FALSE, "xcx"},
    {"MatchingCase", "aBcAB", "ab", "x", TRUE, "aBcAB"},
    {"AccentedLetters", "\xC3\x89s\xC3\xA9", "\xC3\xA9", "e", FALSE, "ese"},
    // Upper-cased, dotless i is one byte shorter: the match after it must keep its place.
    {"ShorterUpperCaseBefore", "\xC4\xB1xab", "ab", "Z", FALSE, "\xC4\xB1xZ"},
    {"LongerUpperCaseMatches", "Stra\xC3\x9F" "e", "ss", "x", FALSE, "Straxe"},
    {"HalfAnUpperCaseDoesNot", "a\xC3\x9F" "e", "s", "x", FALSE, "a\xC3\x9F" "e"},
    {"GrowsPastAnyBuffer", Repeated("ab", 1000), "ab", "xyz", FALSE, Repeated("xyz", 1000)},
    {"EmptyFindTextChangesNothing", "abc", "", "x", FALSE, "abc"},
};

class ReplaceAllCells : public FindGrid, public testing::WithParamInterface<ReplaceCase>
{
};

// A sweep that changes nothing beeps once, so the expected number of beeps follows from comparing
// the cell's text before and after. The neighbour in row 3 shows that cells without a match keep
// their value.
TEST_P(ReplaceAllCells, ReplaceEveryMatchInItsSpan)
{
    const ReplaceCase& c = GetParam();
    Put(2, 1, c.cell.c_str());
    MoveTo(1, 1);
    m_grid->ReplaceAll(c.find, c.replace, c.matchCase);
    EXPECT_EQ(Value(2, 1), c.expected);
    EXPECT_EQ(Value(3, 1), "-");
    EXPECT_EQ(m_ui.Beeps().size(), c.expected == c.cell ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllCells, testing::ValuesIn(kReplaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Empty find text matches any cell that holds a value. Going down from (5, 4), row 6 is empty and
// is passed over, and "x" in row 7 becomes current.
TEST_F(FindGrid, EmptyFindTextMakesTheNextCellWithAValueCurrent)
{
    m_grid->GetParam()->EnableUndo(FALSE);
    m_grid->SetColCount(4);    // cells of the new column hold no value
    m_grid->GetParam()->EnableUndo(TRUE);
    Put(7, 4, "x");
    MoveTo(5, 4);
    m_grid->FindText("", TRUE, FALSE);
    EXPECT_EQ(Current(), std::make_pair(ROWCOL{7}, ROWCOL{4}));
}

TEST_F(FindGrid, FindSkipsCellsWithoutAValueWhileReplaceAllAsksTheirControl)
{
    // The pointer is kept so that the recorded lists can be read after the calls.
    auto* recording = new CRecordingControl(m_grid.get());
    m_grid->RegisterControl(kRecordingControlId, recording);
    m_grid->GetParam()->EnableUndo(FALSE);
    m_grid->SetColCount(4);
    CGXStyle style;
    style.SetControl(kRecordingControlId);
    // Cell (6, 4) now has a style that names the recorder, but still no value. FindText passes
    // over it without asking the control; ReplaceAll goes by the style and asks.
    ASSERT_TRUE(m_grid->SetStyleRange(CGXRange(6, 4), &style, CGXStyle::mergeOverride));
    m_grid->GetParam()->EnableUndo(TRUE);
    MoveTo(5, 4);

    m_grid->FindText("zz", TRUE, FALSE);
    EXPECT_TRUE(recording->m_found.empty());
    m_grid->ReplaceAll("zz", "y", FALSE);
    // Comparing the whole list also shows that the sweep asks about the cell once, not repeatedly.
    const std::vector<std::pair<ROWCOL, ROWCOL>> asked = {{6, 4}};
    EXPECT_EQ(recording->m_replaced, asked);
}

// Without the dialog's Replace All every changed cell is its own undo step; from the dialog
// the whole sweep is one, and that stays so for later calls.
TEST_F(FindGrid, ReplaceAllIsOneUndoStepOnlyOnceTheDialogAskedForIt)
{
    Put(2, 1, "ab");
    Put(4, 1, "zab");
    MoveTo(1, 1);
    m_grid->ReplaceAll("ab", "x", FALSE);
    EXPECT_EQ(Value(2, 1), "x");
    EXPECT_EQ(Value(4, 1), "zx");
    EXPECT_EQ(UndoList().GetCount(), 2);
    // Two changed cells made two steps, so it takes two undos to bring both texts back for the
    // second half of the test.
    ASSERT_TRUE(m_grid->Undo());
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(Value(2, 1), "ab");
    EXPECT_EQ(Value(4, 1), "zab");

    m_grid->ShowFindReplaceDialog(FALSE);
    CFindReplaceDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    Child<QLineEdit>(dialog, "findWhat")->setText(QStringLiteral("AB"));
    Child<QLineEdit>(dialog, "replaceWith")->setText(QStringLiteral("y"));
    Child<QCheckBox>(dialog, "matchCase")->setChecked(false);
    // Taken as a baseline, so that the check below measures only what the click adds.
    const int before = static_cast<int>(UndoList().GetCount());
    // The click travels as a notification to the grid's window procedure and from there to
    // OnFindReplace. It has been handled by the time click() returns, so the cells can be checked
    // at once.
    Child<QPushButton>(dialog, "replaceAll")->click();
    EXPECT_EQ(Value(2, 1), "y");
    EXPECT_EQ(Value(4, 1), "zy");
    EXPECT_EQ(UndoList().GetCount(), before + 1);
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(Value(2, 1), "ab");
    EXPECT_EQ(Value(4, 1), "zab");
    EXPECT_TRUE(GXGetFindReplaceState().bTransaction);

    // The undo above brought the count back to its baseline. This direct call changes two cells
    // again but adds a single step, because bTransaction is still set.
    m_grid->ReplaceAll("ab", "w", FALSE);
    EXPECT_EQ(UndoList().GetCount(), before + 1);
}

// "Ab" in row 3 comes first on the way down and would be taken if the match-case box were ignored;
// only with it does the search reach row 6.
TEST_F(FindGrid, DialogFindNextSearchesWithItsOptions)
{
    Put(3, 2, "Ab");
    Put(6, 2, "ab");
    MoveTo(1, 2);
    m_grid->ShowFindReplaceDialog(TRUE);
    CFindReplaceDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Child<QLineEdit>(dialog, "findWhat")->text(), QStringLiteral("-"))
        << "the current cell's text is proposed";
    Child<QLineEdit>(dialog, "findWhat")->setText(QStringLiteral("ab"));
    Child<QCheckBox>(dialog, "matchCase")->setChecked(true);
    Child<QPushButton>(dialog, "findNext")->click();
    EXPECT_EQ(Current(), std::make_pair(ROWCOL{6}, ROWCOL{2}));
    EXPECT_EQ(GXGetFindReplaceState().strFind, "ab");
}

TEST_F(FindGrid, ReplaceClosesAnOpenFindDialogAndFindBringsItsOwnForward)
{
    MoveTo(1, 1);
    m_grid->ShowFindReplaceDialog(TRUE);
    CFindReplaceDialog* find = OpenDialog();
    ASSERT_NE(find, nullptr);
    // The handle is kept because the dialog object may not be used once its window is closed,
    // whereas IsWindow can still be asked about the old handle.
    const HWND findWindow = find->m_hWnd;
    EXPECT_EQ(Child<QLineEdit>(find, "replaceWith"), nullptr);
    // Asking for the same kind of dialog again keeps the existing object and window; only the
    // change of kind further down replaces them.
    m_grid->ShowFindReplaceDialog(TRUE);
    EXPECT_EQ(OpenDialog(), find);
    EXPECT_TRUE(::IsWindow(findWindow));

    m_grid->ShowFindReplaceDialog(FALSE);
    EXPECT_FALSE(::IsWindow(findWindow));
    CFindReplaceDialog* replace = OpenDialog();
    ASSERT_NE(replace, nullptr);
    EXPECT_NE(Child<QLineEdit>(replace, "replaceWith"), nullptr);
    EXPECT_FALSE(GXGetFindReplaceState().bFindOnly);
}

TEST_F(FindGrid, ClosingTheOwningGridsWindowClosesTheDialog)
{
    MoveTo(1, 1);
    m_grid->ShowFindReplaceDialog(TRUE);
    ASSERT_NE(OpenDialog(), nullptr);
    // Read before the grid's window goes, since the shared dialog pointer is null afterwards.
    const HWND dialogWindow = OpenDialog()->m_hWnd;
    m_grid->DestroyWindow();
    EXPECT_FALSE(::IsWindow(dialogWindow));
    EXPECT_EQ(OpenDialog(), nullptr);
}

// The dialog works on the grid activated last, whichever grid's window owns it.
TEST_F(FindGrid, NotificationsGoToTheGridActivatedLast)
{
    // Both grids get a match below their current cell, at (4, 1) here and at (2, 1) in the
    // fixture's grid, so whichever grid is searched gives itself away by moving.
    CFindGridHost other;
    ASSERT_TRUE(other.Initialize());
    CGridTestControl::RegisterOn(other);
    other.GetParam()->EnableUndo(FALSE);
    other.SetRowCount(5);
    other.SetColCount(2);
    ASSERT_TRUE(other.SetValueRowCol(4, 1, "ab"));
    ASSERT_TRUE(other.SetCurrentCell(1, 1));
    Put(2, 1, "ab");
    MoveTo(1, 1);

    m_grid->ShowFindReplaceDialog(TRUE);
    CFindReplaceDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // Set directly in the shared state, in place of a real window activation. The dialog was
    // opened by m_grid and still belongs to it.
    CGXGridCore::GetFindReplaceState().pLastActivatedGrid = &other;
    Child<QLineEdit>(dialog, "findWhat")->setText(QStringLiteral("ab"));
    Child<QPushButton>(dialog, "findNext")->click();

    ROWCOL r = 0;
    ROWCOL c = 0;
    ASSERT_TRUE(other.GetCurrentCell(r, c));
    EXPECT_EQ(r, 4u);
    EXPECT_EQ(Current(), std::make_pair(ROWCOL{1}, ROWCOL{1}));
    // The dialog has to close while the second grid is alive. That grid is a local and is
    // destroyed before TearDown runs, so closing the dialog there would come too late.
    dialog->SendMessage(WM_CLOSE);
    EXPECT_EQ(OpenDialog(), nullptr);
}

// Each call replaces the match in the current cell, then searches on. The first moves from row 2
// to row 5; the second replaces row 5 and finds nothing further, which gives the one beep.
TEST_F(FindGrid, ReplaceTextReplacesTheCurrentMatchAndMovesToTheNext)
{
    Put(2, 1, "ab");
    Put(5, 1, "ab");
    MoveTo(2, 1);
    m_grid->ReplaceText("AB", TRUE, FALSE, "x");
    EXPECT_EQ(Value(2, 1), "x");
    EXPECT_EQ(Current(), std::make_pair(ROWCOL{5}, ROWCOL{1}));
    m_grid->ReplaceText("AB", TRUE, FALSE, "x");
    EXPECT_EQ(Value(5, 1), "x");
    EXPECT_EQ(m_ui.Beeps().size(), 1u) << "no match after the last";
}

// No MoveTo here: the missing current cell is the condition under test, and without it there is no
// column to work in.
TEST_F(FindGrid, WithoutACurrentCellNothingIsSearchedOrReplaced)
{
    Put(2, 1, "ab");
    EXPECT_FALSE(m_grid->RepeatLastFind(TRUE));
    m_grid->ReplaceAll("ab", "x", FALSE);
    EXPECT_EQ(Value(2, 1), "ab");
}

// A long-operation feature whose wait is over at once for the scope entered at one nesting
// level (the sweep's own, not the stores inside it) and whose user cancels at the nth message
// pump, answering the cancel question with Retry (roll back) or not.
class CCancelingLongOperation : public CGXAbstractLongOperationImp
{
public:
    CCancelingLongOperation(int nLevel, int nCancelAt, BOOL bRollback)
        : m_nLevel(nLevel), m_nCancelAt(nCancelAt), m_bRollback(bRollback)
    {
    }
    // Moving the start 60000 ticks into the past makes the chosen scope look long-running at once.
    // Scopes at other levels start now, so the stores nested in a sweep do not reach their own
    // wait. Each Enter must be matched by a Leave, or later scopes would count from the wrong
    // level.
    void Enter(CGXLongOperation* op) override
    {
        const int level = ++CGXLongOperation::s_state.nLevel;
        op->m_dwTicksStart = op->m_dwTicksLast =
            GetCoarseTickCount() - (level == m_nLevel ? 60000 : 0);
    }
    void Leave(CGXLongOperation*) override { --CGXLongOperation::s_state.nLevel; }
    void FreeLevelText() override {}
    void SetStatusText(CGXLongOperation*, LPCTSTR, BOOL) override {}
    // Pumps are counted over all scopes, and only the call that hits m_nCancelAt cancels; other
    // calls leave bCanceled as the caller set it.
    BOOL DoMessages(CGXLongOperation*, BOOL& bCanceled) override
    {
        if (++m_nPumps == m_nCancelAt) {
            bCanceled = TRUE;
            CGXLongOperation::s_state.bRollbackChosen = m_bRollback;
        }
        return TRUE;
    }
    BOOL ShowProgress(CGXLongOperation*) override { return TRUE; }
    void PumpMessages() override {}

private:
    int m_nLevel;
    int m_nCancelAt;
    BOOL m_bRollback;
    int m_nPumps = 0;
};

struct CancelCase
{
    const char* name;
    BOOL transaction;
    BOOL rollback;
    const char* row2;    // rows 2 and 3 hold "ab"; the user cancels before row 3
    INT_PTR undoSteps;
};

// The sweep has replaced row 2 when the cancel arrives. Without a transaction that cell is already
// its own undo step; a transaction that is kept commits the same single change as one step; a
// rollback restores "ab" and leaves no step.
const CancelCase kCancelCases[] = {
    {"WithoutTransactionKeepsWhatWasReplaced", FALSE, FALSE, "x", 1},
    {"TransactionKeptIsCommitted", TRUE, FALSE, "x", 1},
    {"TransactionRolledBack", TRUE, TRUE, "ab", 0},
};

class CancelGrid : public FindGrid
{
protected:
    // The application data is shared and must not keep a pointer to the fake, which dies with the
    // fixture. It is put back before the base teardown, and only if a test got as far as
    // installing the fake. The rollback answer is static too, so it is cleared for the next test.
    void TearDown() override
    {
        if (m_canceling)
            GXGetAppData()->m_pLongOperationImp = m_real;
        CGXLongOperation::s_state.bRollbackChosen = FALSE;
        FindGrid::TearDown();
    }
    // Call this at most once per test: a second call would save the first fake as the real
    // feature, after having destroyed it.
    void Cancel(int nLevel, int nAt, BOOL bRollback)
    {
        m_canceling = std::make_unique<CCancelingLongOperation>(nLevel, nAt, bRollback);
        m_real = GXGetAppData()->m_pLongOperationImp;
        GXGetAppData()->m_pLongOperationImp = m_canceling.get();
    }
    std::unique_ptr<CCancelingLongOperation> m_canceling;
    CGXAbstractLongOperationImp* m_real = nullptr;
};

class ReplaceAllCancel : public CancelGrid, public testing::WithParamInterface<CancelCase>
{
};

TEST_P(ReplaceAllCancel, EndsTheSweep)
{
    const CancelCase& c = GetParam();
    Put(2, 1, "ab");
    Put(3, 1, "ab");
    MoveTo(1, 1);
    GXGetFindReplaceState().bTransaction = c.transaction;
    // Installed after the cells are filled, so the pumps are counted from the sweep on: the first
    // two let rows 1 and 2 through and the third cancels before row 3.
    Cancel(1, 3, c.rollback);    // rows 1 and 2 are done
    m_grid->ReplaceAll("ab", "x", FALSE);
    EXPECT_TRUE(m_grid->m_bFindCanceled);
    EXPECT_EQ(Value(2, 1), c.row2);
    EXPECT_EQ(Value(3, 1), "ab");
    EXPECT_EQ(UndoList().GetCount(), c.undoSteps);
    EXPECT_TRUE(m_ui.Beeps().empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplaceAllCancel, testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The cancel comes at the second pump, well before the match in row 6, so the current cell stays.
// Unlike a cancelled Replace All, a cancelled search beeps, just as one without a match does.
TEST_F(CancelGrid, CancelledSearchFindsNothing)
{
    Put(6, 1, "ab");
    MoveTo(1, 1);
    Cancel(2, 2, FALSE);    // the column's walk, inside the repeated search
    m_grid->FindText("ab", TRUE, FALSE);
    EXPECT_TRUE(m_grid->m_bFindCanceled);
    EXPECT_EQ(Current(), std::make_pair(ROWCOL{1}, ROWCOL{1}));
    EXPECT_EQ(m_ui.Beeps().size(), 1u);
}

} // namespace
