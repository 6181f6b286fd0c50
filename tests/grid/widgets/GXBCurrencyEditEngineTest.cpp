/*
 * Drives a currency edit engine through its keys, characters, selection and value calls, with a
 * fake host in place of a window. The host supplies the held keys, read-only state and alignment,
 * and records the repaints, notifications and posted commands that the engine causes. Most tests
 * call Start first, which builds a fresh engine from a text with a marked caret and clears the
 * traces of doing so; a few build their own engine. The edits are then judged by the text and
 * caret together. Positions are byte offsets into the formatted text, symbol and separators
 * included.
 */
#include "grid/widgets/GXBCurrencyEditEngine.h"

#include "tests/grid/widgets/CurrencyEditHostFake.h"
#include "tests/support/UserLocaleScope.h"

#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinUserConstants.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Format and edit options of a case.
constexpr int kOverwrite = 0x01;
// Digits typed after the fraction push in from its right end: 9 after "$1,234.50" gives
// "$1,234.09". The integer part is not touched.
constexpr int kRightToLeft = 0x02;
constexpr int kSelectAll = 0x04;
// Shows whole amounts, such as "$5", so the end of the number is an integer digit.
constexpr int kNoPlaces = 0x08;
// Amounts below one start with the separator, as in "$.50".
constexpr int kNoLeadingZero = 0x10;

class CurrencyEditEngine : public testing::Test
{
protected:
    // Starts an engine on the fixed-default format showing `shown`, a formatted text with the
    // caret written as '|'.
    CGXBCurrencyEditEngine& Start(const char* shown, int options = 0)
    {
        // The engine is handed this pointer, and the tests do not delete it.
        auto* format = new CGXBCurrencyFormat(FALSE);
        format->SetRightToLeftEntry((options & kRightToLeft) != 0);
        format->SetLeadingZero((options & kNoLeadingZero) == 0);
        if ((options & kNoPlaces) != 0)
            format->m_nDecimalPlaces = 0;
        m_engine = std::make_unique<CGXBCurrencyEditEngine>(m_host, format);

        std::string text(shown);
        // The index of the marker is the caret position once the marker is gone: "$1|,234.50"
        // gives 2 in "$1,234.50".
        const std::size_t caret = text.find('|');
        if (caret != std::string::npos)
            text.erase(caret, 1);
        EXPECT_TRUE(m_engine->SetWindowText(text.c_str()));
        // The engine formats what it is given. If that changed the text, the caret of the case
        // would be counted in another string, so a badly written case is reported here.
        EXPECT_EQ(std::string(m_engine->GetText()), text) << "not a formatted text";
        // A text without a marker puts the caret at 0.
        m_engine->SetCaretPosition(caret == std::string::npos ? 0 : static_cast<int>(caret),
                                   FALSE);
        // A new engine inserts, so one toggle is enough to overwrite.
        if ((options & kOverwrite) != 0)
            m_engine->ToggleInsertMode();
        // Comes after the caret is placed, so that placing it cannot disturb the selection.
        if ((options & kSelectAll) != 0)
            m_engine->SelectAll();
        // Setting up has itself filled the undo buffer and the host's lists. They are cleared so
        // that a test sees just its own edits. The list of posted commands is not cleared here.
        m_engine->EmptyUndoBuffer();
        m_host.invalidations.clear();
        m_host.notifications.clear();
        return *m_engine;
    }

    // The text with the caret written as '|'.
    std::string Shown() const
    {
        std::string text(m_engine->GetText());
        // Needs a caret within 0 and the text length; std::string::insert throws beyond that.
        text.insert(static_cast<std::size_t>(m_engine->GetCaret()), "|");
        return text;
    }

    // The two steps of a paste: the filter changes the text in place to what the current selection
    // may take, then the result is inserted like typed text. A refusal by the filter fails the
    // test, so it has to accept even when the edit is read-only.
    void Paste(const char* text)
    {
        CString pasted(text);
        ASSERT_TRUE(m_engine->FilterPasteText(pasted));
        m_engine->DoInsertText(pasted);
    }

    CUserLocaleScope m_userLocale;    // the process's own locale: no edit may follow it
    CCurrencyEditHostFake m_host;
    // Declared after m_host, to which it is given a reference, so the engine is destroyed first.
    std::unique_ptr<CGXBCurrencyEditEngine> m_engine;
};

enum class Action { Type, Backspace, Delete, Paste };

// One row is an edit from a marked text to a marked text. The options are the bits above, combined
// with |.
struct EditCase
{
    const char* name;
    const char* before;
    int options;
    Action action;
    // For Type the characters sent one by one, for Paste the clipboard text; the two keys ignore
    // it.
    const char* input;
    const char* after;
};

TEST_F(CurrencyEditEngine, EditsByTheCurrencyRules)
{
    // A digit goes in at the caret and the number is grouped again: 9 in "$1,23|4.50" gives 12394,
    // shown as "$12,39|4.50" with the caret still behind the 9. In the fraction it replaces a
    // digit instead, because the number of places is fixed. A paste into part of the number keeps
    // just its digits: "$-12.00" becomes 1200, and 12, 1200 and 34 join to 12,120,034.
    const EditCase cases[] = {
        {"TypeIntoInteger", "$1|,234.50", 0, Action::Type, "9", "$19|,234.50"},
        {"TypeRegroups", "$1,23|4.50", 0, Action::Type, "9", "$12,39|4.50"},
        {"TypeOverwritesFraction", "$1,234.|50", 0, Action::Type, "9", "$1,234.9|0"},
        {"TypeAfterFraction", "$1,234.50|", 0, Action::Type, "9", "$1,234.50|"},
        {"TypeAfterFractionRightToLeft", "$1,234.50|", kRightToLeft, Action::Type, "9",
         "$1,234.09|"},
        // What follows the fraction stays, so the text still parses.
        {"RightToLeftKeepsTheSuffix", "($1,234.50|)", kRightToLeft, Action::Type, "9",
         "($1,234.09|)"},
        {"BackspaceZeroesFractionDigit", "$1,234.5|0", 0, Action::Backspace, "",
         "$1,234.|00"},
        {"DeleteFirstDigit", "$|1,234.50", 0, Action::Delete, "", "$|234.50"},
        {"DeleteSkipsSeparator", "$1|,234.50", 0, Action::Delete, "", "$1|34.50"},
        {"OverwriteDigit", "$|1,234.50", kOverwrite, Action::Type, "9", "$9|,234.50"},
        {"OverwriteSkipsSeparator", "$1|,234.50", kOverwrite, Action::Type, "9",
         "$1,9|34.50"},
        {"TypeIntoZero", "$|0.00", 0, Action::Type, "5", "$5|0.00"},
        {"BackspaceOnlyIntegerDigit", "$5|.00", 0, Action::Backspace, "", "$0|.00"},
        // The caret is counted in "$1,23.50", before the text is formatted again.
        {"BackspaceRegroups", "$1,234|.50", 0, Action::Backspace, "", "$123.|50"},
        {"DeleteLastDigitCommitsZero", "$|5", kNoPlaces, Action::Delete, "", "$0|"},
        {"BackspaceLastDigitCommitsZero", "$5|", kNoPlaces, Action::Backspace, "", "$0|"},
        {"SeparatorMovesCaretPastIt", "$1|,234.50", 0, Action::Type, ".", "$1,234.|50"},
        {"SeparatorEndsSelection", "$1,234.50", kSelectAll, Action::Type, ".", "$1,234.|50"},
        {"PasteOverEverything", "$1,234.50", kSelectAll, Action::Paste, "$-12.00",
         "($12|.00)"},
        {"PasteIntoNumberKeepsDigits", "$1,2|34.50", 0, Action::Paste, "$-12.00",
         "$12,120,0|34.50"},
        {"MinusTogglesSign", "$1,2|34.50", 0, Action::Type, "-", "($1,2|34.50)"},
        {"MinusTwiceRestores", "$1,2|34.50", 0, Action::Type, "--", "$1,2|34.50"},
        {"TypeBeforeSymbolEntersAtPoint", "|$1,234.50", 0, Action::Type, "9",
         "$12,349|.50"},
        {"BackspaceAtNumberStart", "$|1,234.50", 0, Action::Backspace, "", "$|1,234.50"},
        // Only the separator lies before the caret: no digit of the fraction is taken.
        {"BackspaceAfterLoneSeparator", "$.|50", kNoLeadingZero, Action::Backspace, "",
         "$.|50"},
        {"DeleteAtEnd", "$1,234.50|", 0, Action::Delete, "", "$1,234.50|"},
        // Counted in "$1,00" the caret would lie past the end of "$100".
        {"BackspaceShortensPastCaret", "$1,000|", kNoPlaces, Action::Backspace, "", "$100|"},
        // The text shrinks by more than the caret's place: it stays in the number.
        {"OverwriteToZeroStaysInNumber", "$|1,000", kNoPlaces | kOverwrite, Action::Type,
         "0", "$|0"},
        {"LettersIgnored", "$1|,234.50", 0, Action::Type, "a+ ", "$1|,234.50"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.before, c.options);
        switch (c.action) {
        case Action::Type:
            // Each character is a separate edit, so "--" toggles the sign twice.
            for (const char* p = c.input; *p != '\0'; ++p)
                m_engine->OnChar(static_cast<UINT>(*p));
            break;
        case Action::Backspace:
            m_engine->OnKeyDown(VK_BACK);
            break;
        case Action::Delete:
            m_engine->OnKeyDown(VK_DELETE);
            break;
        case Action::Paste:
            Paste(c.input);
            break;
        }
        EXPECT_EQ(Shown(), c.after);
        // Holds for the cases that began with everything selected too: the edit uses the selection
        // up.
        EXPECT_FALSE(m_engine->HasSelection());
        // The value is always what the text shows.
        CString formatted;
        // GetAmount carries no sign, so it is passed separately. Formatting both again must give
        // the shown text, which proves that value and text did not drift apart.
        m_engine->Format().FormatValue(m_engine->GetAmount(), formatted,
                                       m_engine->IsNegative());
        EXPECT_EQ(std::string(formatted), std::string(m_engine->GetText()));
    }
}

TEST_F(CurrencyEditEngine, EditsReplaceAPartialSelection)
{
    // "$1,234.50" with "234" selected, from either end.
    struct Case { const char* name; int start; int end; Action action; const char* after; };
    // Replacing "234" by 7 gives "$1,7.50", which is formatted again as "$17.50". Deleting it
    // leaves "$1,.50", formatted as "$1.50"; the caret stays at 3, the lower end of the selection,
    // which now lies behind the point.
    const Case cases[] = {
        {"TypeOverSelection", 3, 6, Action::Type, "$17|.50"},
        {"TypeOverReversedSelection", 6, 3, Action::Type, "$17|.50"},
        {"DeleteSelection", 3, 6, Action::Delete, "$1.|50"},
        {"BackspaceDeletesSelection", 3, 6, Action::Backspace, "$1.|50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("$1,234.50");
        ASSERT_TRUE(m_engine->SetSel(c.start, c.end));
        CString replaced;
        // Builds the raw result without changing the engine: the separator is still where it was,
        // and the edit below starts from the same selection.
        m_engine->BuildReplacedText("7", replaced);
        EXPECT_EQ(std::string(replaced), "$1,7.50");
        if (c.action == Action::Type)
            m_engine->OnChar('7');
        else
            m_engine->OnKeyDown(c.action == Action::Delete ? VK_DELETE : VK_BACK);
        EXPECT_EQ(Shown(), c.after);
        EXPECT_FALSE(m_engine->HasSelection());
        // Removing the selection and inserting the digit count as one change, so the pair is sent
        // once.
        EXPECT_THAT(m_host.notifications, ElementsAre(EN_UPDATE, EN_CHANGE));
    }
}

// The text shows the negative amount in parentheses, while GetValue returns it with its sign.
TEST_F(CurrencyEditEngine, PasteSetsTheSignedValue)
{
    Start("$1,234.50", kSelectAll);
    Paste("$-12.00");
    double value = 0.0;
    m_engine->GetValue(&value);
    EXPECT_EQ(value, -12.0);
}

TEST_F(CurrencyEditEngine, ChangeNotifiesRepaintsOnceAndKeepsUndo)
{
    Start("$1|,234.50");
    m_engine->OnChar('9');
    EXPECT_THAT(m_host.notifications, ElementsAre(EN_UPDATE, EN_CHANGE));
    // The commit itself paints nothing; the finished text is painted once, background
    // included.
    EXPECT_THAT(m_host.invalidations, ElementsAre(TRUE));
    EXPECT_TRUE(m_engine->CanUndo());
    // Redraw must be on again when the change is finished, or later edits would not be painted.
    EXPECT_TRUE(m_engine->GetRedraw());

    m_engine->Undo();
    EXPECT_EQ(Shown(), "$1|,234.50");
    // Undo can itself be undone: the second call brings back the edit, and the caret moves with
    // the text both times.
    m_engine->Undo();
    EXPECT_EQ(Shown(), "$19|,234.50");
}

// Typing behind a full fraction and deleting at the end have no effect, so they must neither
// notify the owner nor leave an undo step.
TEST_F(CurrencyEditEngine, UnchangedTextSendsNothing)
{
    Start("$1,234.50|");
    m_engine->OnChar('9');
    m_engine->OnKeyDown(VK_DELETE);
    EXPECT_THAT(m_host.notifications, IsEmpty());
    EXPECT_FALSE(m_engine->CanUndo());
}

TEST_F(CurrencyEditEngine, ReadOnlyEditIsNotChanged)
{
    Start("$1,2|34.50");
    m_host.readOnly = TRUE;
    m_engine->OnChar('9');
    m_engine->OnChar('-');
    m_engine->OnKeyDown(VK_BACK);
    m_engine->OnKeyDown(VK_DELETE);
    // The filter still accepts the text; it is the insertion that must leave the edit alone.
    Paste("77");
    EXPECT_EQ(Shown(), "$1,2|34.50");
    EXPECT_FALSE(m_engine->IsNegative());
    EXPECT_THAT(m_host.notifications, IsEmpty());

    // Makes one real edit first, so that there is something to undo once the edit is read-only
    // again. The 9 must then stay.
    m_host.readOnly = FALSE;
    m_engine->OnChar('9');
    m_host.readOnly = TRUE;
    m_engine->Undo();
    EXPECT_EQ(std::string(m_engine->GetText()), "$12,934.50");
}

TEST_F(CurrencyEditEngine, MinusOverEverythingMakesNegative)
{
    // Already negative: the minus over a selection of everything does not toggle.
    for (const char* start : {"$1,234.50", "($1,234.50)"}) {
        SCOPED_TRACE(start);
        Start(start, kSelectAll);
        m_engine->OnChar('-');
        EXPECT_TRUE(m_engine->IsNegative());
        // The sign is set and not toggled, and the digits are kept although everything was
        // selected.
        EXPECT_EQ(std::string(m_engine->GetText()), "($1,234.50)");
        CString selected;
        m_engine->GetSelText(selected);
        // Afterwards just the number is selected, without the symbol and the parentheses: 2 to 10
        // in "($1,234.50)", with the caret at its end.
        EXPECT_EQ(std::string(selected), "1,234.50");
        EXPECT_EQ(m_engine->GetCaret(), 10);
        // Unlike a typed digit, this sends no notification, yet it leaves an undo step.
        EXPECT_THAT(m_host.notifications, IsEmpty());
        EXPECT_TRUE(m_engine->CanUndo());
    }
}

TEST_F(CurrencyEditEngine, SelectionRangesAreChecked)
{
    struct Case { const char* name; int start; int end; BOOL accepted; int caret; };
    // The pair -1, 0 means no selection and 0, -1 means everything. Otherwise both ends must lie
    // within 0 and 9, the text length, in either order. The caret goes to the second one.
    const Case cases[] = {
        {"None", -1, 0, TRUE, 3},
        {"All", 0, -1, TRUE, 9},
        {"Range", 2, 5, TRUE, 5},
        {"Reversed", 5, 2, TRUE, 2},
        {"ToTheEnd", 0, 9, TRUE, 9},
        {"BeforeTheText", -2, 3, FALSE, 3},
        {"PastTheText", 0, 10, FALSE, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The caret starts at 3, which is where it stays when a range is refused.
        Start("$1,|234.50");
        EXPECT_EQ(m_engine->SetSel(c.start, c.end), c.accepted);
        EXPECT_EQ(m_engine->GetCaret(), c.caret);
        int start = 0;
        int end = 0;
        m_engine->GetSel(start, end);
        // GetSel returns the pair as it was set, so everything reads back as 0, -1 and not as 0,
        // 9. A refused range leaves the state of no selection, -1, 0.
        EXPECT_EQ(start, c.accepted ? c.start : -1);
        EXPECT_EQ(end, c.accepted ? c.end : 0);
        // Accepted: a repaint that keeps the background.
        EXPECT_EQ(m_host.invalidations, c.accepted ? std::vector<BOOL>{FALSE}
                                                   : std::vector<BOOL>{});
    }
}

TEST_F(CurrencyEditEngine, SelectionOverTheNumber)
{
    // "$1,234.50": the number spans 1 to 8.
    struct Case { const char* name; int start; int end; BOOL over; BOOL extends; };
    // An end at 8 still counts as over the number although the last digit lies behind it. The
    // second answer says whether the selection also takes in characters outside the number, such
    // as the symbol.
    const Case cases[] = {
        {"All", 0, -1, TRUE, TRUE},
        {"None", -1, 0, FALSE, FALSE},
        {"ExactlyTheNumber", 1, 9, TRUE, FALSE},
        {"EndAtLastDigitIndex", 1, 8, TRUE, FALSE},
        {"WithSymbol", 0, 9, TRUE, TRUE},
        {"Reversed", 9, 0, TRUE, TRUE},
        {"PartOfTheNumber", 2, 9, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("$1,234.50");
        ASSERT_TRUE(m_engine->SetSel(c.start, c.end));
        // Neither TRUE nor FALSE, so a call that leaves it unset is noticed.
        BOOL extends = -1;
        EXPECT_EQ(m_engine->IsSelectionOverNumber(&extends), c.over);
        EXPECT_EQ(extends, c.extends);
        // A paste into part of the number takes only digits.
        CString pasted("-$1.5");
        m_engine->FilterPasteText(pasted);
        // A text that replaces the number may bring its own sign, symbol and point; inside the
        // number they would break it, so "-$1.5" shrinks to "15".
        EXPECT_EQ(std::string(pasted), c.over ? "-$1.5" : "15");
    }
}

TEST_F(CurrencyEditEngine, ArrowKeysMoveAndShiftSelects)
{
    Start("$1|,234.50");
    // The engine asks the host which keys are down, so Shift is held by listing it here.
    m_host.held = {VK_SHIFT};
    m_engine->OnKeyDown(VK_RIGHT);
    m_engine->OnKeyDown(VK_RIGHT);
    int start = 0;
    int end = 0;
    m_engine->GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);
    m_engine->OnKeyDown(VK_HOME);
    m_engine->GetSel(start, end);
    // The start stays at 2, where Shift was first used. Home moves just the end, past the start,
    // so the selection is now reversed.
    EXPECT_EQ(end, 0);
    EXPECT_EQ(m_engine->GetCaret(), 0);

    m_host.held.clear();
    m_engine->OnKeyDown(VK_END);
    EXPECT_FALSE(m_engine->HasSelection());
    EXPECT_EQ(m_engine->GetCaret(), 9);
    m_engine->OnKeyDown(VK_RIGHT);    // past the end: stays
    EXPECT_EQ(m_engine->GetCaret(), 9);
    m_engine->OnKeyDown(VK_LEFT);
    EXPECT_EQ(m_engine->GetCaret(), 8);

    // A mouse selection extends as Shift does.
    m_engine->SetMouseSelecting(TRUE);
    // Extends from the caret at 8, as no Shift is held and no selection exists.
    m_engine->SetCaretPosition(3, TRUE);
    m_engine->GetSel(start, end);
    EXPECT_EQ(start, 8);
    EXPECT_EQ(end, 3);
}

// Clipboard and undo keys are posted to the host as window messages and not carried out at once,
// so the text must be unchanged after each of them.
TEST_F(CurrencyEditEngine, KeysPostCommandsAndSwitchModes)
{
    struct Case { const char* name; UINT key; std::set<int> held; std::vector<UINT> posted; };
    const Case cases[] = {
        {"CtrlInsertCopies", VK_INSERT, {VK_CONTROL}, {WM_COPY}},
        {"ShiftInsertPastes", VK_INSERT, {VK_SHIFT}, {WM_PASTE}},
        {"ShiftDeleteCuts", VK_DELETE, {VK_SHIFT}, {WM_CUT}},
        {"CtrlC", 'C', {VK_CONTROL}, {WM_COPY}},
        {"CtrlV", 'V', {VK_CONTROL}, {WM_PASTE}},
        {"CtrlX", 'X', {VK_CONTROL}, {WM_CUT}},
        {"CtrlZ", 'Z', {VK_CONTROL}, {WM_UNDO}},
        {"PlainC", 'C', {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("$1,2|34.50");
        // The host outlives each engine and Start leaves this list alone, so the commands of the
        // case before must be removed here.
        m_host.posted.clear();
        m_host.held = c.held;
        m_engine->OnKeyDown(c.key);
        EXPECT_EQ(m_host.posted, c.posted);
        EXPECT_EQ(Shown(), "$1,2|34.50");
        // Insert together with Ctrl or Shift is a clipboard key and must not switch the mode as
        // well.
        EXPECT_FALSE(m_engine->IsOverwriteMode());
    }

    m_host.held.clear();
    m_engine->OnKeyDown(VK_INSERT);
    EXPECT_TRUE(m_engine->IsOverwriteMode());
    m_engine->OnKeyDown(VK_F2);
    // F2 does nothing unless the host has a drop button.
    EXPECT_EQ(m_host.calculatorShown, 0);
    m_host.dropButton = TRUE;
    m_engine->OnKeyDown(VK_F2);
    EXPECT_EQ(m_host.calculatorShown, 1);
}

TEST_F(CurrencyEditEngine, TextRectFollowsAlignmentAndMargins)
{
    // "$1,234.50" is 9 characters of 7 pixels; the client area 0..200 less the margins 10
    // and 20 leaves 10..180; the border is one pixel.
    struct Case { const char* name; int alignment; int left; };
    // Left is 10 + 1 = 11, right is 180 - 63 - 1 = 116. Centred is 95 - 31 = 64, where the halves
    // are whole-number divisions, so the odd pixel is dropped.
    const Case cases[] = {
        {"Left", 0, 10 + 1},
        {"Centred", 1, (10 + 180) / 2 - 63 / 2},
        {"Right", 2, 180 - 63 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("$1,234.50");
        m_host.alignment = c.alignment;
        m_engine->SetMargins(10, 20);
        CRect rect;
        m_engine->GetTextRect(rect);
        EXPECT_EQ(rect, CRect(c.left, 1, c.left + 63, 1 + CCurrencyEditHostFake::kFontHeight));

        m_engine->SetCaretPosition(3, FALSE);
        // The caret is placed from the left edge of the text, 3 characters of 7 pixels along.
        EXPECT_EQ(m_host.caretPos, CPoint(c.left + 3 * 7, 1));
        // A point left of a character's middle is before it, right of it after it.
        EXPECT_EQ(m_engine->CharFromPoint(CPoint(c.left + 2 * 7 + 3, 5)), 2);
        // The third character begins 14 pixels in and its middle lies at 17.5, so 17 is still
        // before it and 18 is after it.
        EXPECT_EQ(m_engine->CharFromPoint(CPoint(c.left + 2 * 7 + 4, 5)), 3);
        // Points beyond either end of the text give the nearest end.
        EXPECT_EQ(m_engine->CharFromPoint(CPoint(c.left - 50, 5)), 0);
        EXPECT_EQ(m_engine->CharFromPoint(CPoint(c.left + 500, 5)), 9);
    }
}

// Positions count bytes, but a caret inside a multibyte character would split it. Each step and
// each mouse hit must land on a character boundary.
TEST_F(CurrencyEditEngine, CaretStepsOverAWholeSymbol)
{
    auto* format = new CGXBCurrencyFormat(FALSE);
    format->m_strCurrencySymbol = "\xE2\x82\xAC";    // the euro sign: three bytes
    // Gives the number, a space and then the symbol, which puts the long character at the end of
    // the text.
    format->SetPositivePattern(3);
    m_engine = std::make_unique<CGXBCurrencyEditEngine>(m_host, format);
    ASSERT_TRUE(m_engine->SetWindowText("1.5"));
    ASSERT_EQ(std::string(m_engine->GetText()), "1.50 \xE2\x82\xAC");

    m_engine->SetCaretPosition(5, FALSE);
    m_engine->OnKeyDown(VK_RIGHT);
    // From 5, before the symbol, one step passes its three bytes to 8, the end of the text.
    EXPECT_EQ(m_engine->GetCaret(), 8);
    m_engine->OnKeyDown(VK_LEFT);
    EXPECT_EQ(m_engine->GetCaret(), 5);
    // Six characters of 7 pixels from x = 1: the euro sign's middle lies at 1 + 35 + 3.5.
    EXPECT_EQ(m_engine->CharFromPoint(CPoint(39, 5)), 5);
    EXPECT_EQ(m_engine->CharFromPoint(CPoint(40, 5)), 8);
}

TEST_F(CurrencyEditEngine, CaretComesAndGoesWithFocus)
{
    Start("$1,234.50", kSelectAll);
    // Puts the caret at 4 but keeps the selection made before; hiding the caret is what ends it.
    m_engine->CreateAndShowCaret(4);
    EXPECT_TRUE(m_host.caretExists);
    EXPECT_TRUE(m_host.caretShown);
    EXPECT_EQ(m_host.caretSize, CSize(1, CCurrencyEditHostFake::kFontHeight));
    EXPECT_EQ(m_engine->GetCaret(), 4);
    EXPECT_TRUE(m_engine->HasSelection());

    m_engine->HideCaretAndSelection();
    EXPECT_FALSE(m_host.caretExists);
    EXPECT_FALSE(m_engine->HasSelection());
}

TEST_F(CurrencyEditEngine, ValueAndTextStayTogether)
{
    Start("$1,234.50");
    // An equal value touches neither text nor undo.
    m_engine->SetValue(1234.5, TRUE);
    EXPECT_FALSE(m_engine->CanUndo());
    EXPECT_THAT(m_host.invalidations, IsEmpty());

    // Setting a value updates the engine's text and the host's window text together, and can be
    // undone.
    m_engine->SetValue(-7.0, TRUE);
    EXPECT_EQ(std::string(m_engine->GetText()), "($7.00)");
    EXPECT_EQ(std::string(m_host.windowText), "($7.00)");
    EXPECT_TRUE(m_engine->CanUndo());

    // A text that does not parse is refused and the display stays.
    EXPECT_FALSE(m_engine->SetWindowText("abc"));
    EXPECT_EQ(std::string(m_engine->GetText()), "($7.00)");
    // Parentheses mean negative on input too, and neither the symbol nor the full number of places
    // is needed.
    EXPECT_TRUE(m_engine->SetWindowText("(1,234.5)"));
    EXPECT_EQ(std::string(m_engine->GetText()), "($1,234.50)");
    EXPECT_TRUE(m_engine->IsNegative());

    // With parsing off the text is kept as given and the value is not touched.
    m_engine->SetParseOnSetText(FALSE);
    EXPECT_TRUE(m_engine->SetWindowText("abc"));
    EXPECT_EQ(std::string(m_engine->GetText()), "abc");
    // The amount is still that of "(1,234.5)", without its sign, although the text now reads
    // "abc".
    EXPECT_EQ(m_engine->GetAmount(), 1234.5);
}

TEST_F(CurrencyEditEngine, ValueBeforeTheWindowIsOnlyStored)
{
    // Set before the engine is built, so that it never sees a window.
    m_host.window = FALSE;
    m_engine = std::make_unique<CGXBCurrencyEditEngine>(m_host, new CGXBCurrencyFormat(FALSE));
    m_engine->SetValue(42.0, TRUE);
    // Still the text of zero: without a window the value is kept but not shown, and no undo step
    // is made. RefreshText later brings the text up to date.
    EXPECT_EQ(std::string(m_engine->GetText()), "$0.00");
    EXPECT_FALSE(m_engine->CanUndo());
    m_engine->RefreshText();
    EXPECT_EQ(std::string(m_engine->GetText()), "$42.00");
}

TEST_F(CurrencyEditEngine, NewFormatReformatsTheValue)
{
    Start("$1,234.50");
    CGXBCurrencyFormat format;
    m_engine->GetFormat(format);
    // Setting the format it already has must not repaint.
    m_engine->SetFormat(format);
    EXPECT_THAT(m_host.invalidations, IsEmpty());

    format.m_strCurrencySymbol = "EUR ";
    // A zero character turns grouping off, so 1,234.50 is shown as 1234.50 behind the new symbol
    // while the value stays the same.
    format.SetThousandsSeparator('\0');
    m_engine->SetFormat(format);
    EXPECT_EQ(std::string(m_engine->GetText()), "EUR 1234.50");
    EXPECT_FALSE(m_host.invalidations.empty());
}

} // namespace
