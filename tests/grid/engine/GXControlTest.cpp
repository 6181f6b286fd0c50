/*
 * Exercises the base cell control against a small host grid: validation, choice lists, number
 * formats, clipboard work, editing state, searching and the registration of edit styles. Tests
 * that need a bound control first prepare the grid's styles, values or parameters, then call Init
 * for a cell, and only then set the control's editing state by hand, because Init can change that
 * state itself. Results are read back from the control's answer, the value stored in the grid, the
 * clipboard or a log kept by a test double. The clipboard is shared with the whole system, so the
 * tests that fill it empty it at the end.
 */
#include "grid/engine/GXControl.h"

#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"

#include "platform/core/GlobalMemory.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinUserConstants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using grid_test::CGridLibraryScope;

namespace {

// A grid that counts the value checks it is asked for.
class CCheckingGrid : public CGridTestHost
{
public:
    // Gives the same answer for whichever cell is asked about. The counter tells a test whether
    // validation got as far as the grid or stopped earlier in the control.
    BOOL OnCheckCellValue(ROWCOL, ROWCOL) override
    {
        ++m_nChecks;
        return m_bAccept;
    }
    int m_nChecks = 0;
    // Stays TRUE in these tests, so a refusal seen here comes from the control and not from the
    // grid.
    BOOL m_bAccept = TRUE;
};

// A control whose editing state and shown text the test sets, and which records activation.
class CTestControl : public CGXControl
{
public:
    using CGXControl::CGXControl;
    // Only stores the flag and does not call the base class, so a test sees that activation was
    // requested without any real editing starting.
    void SetActive(BOOL bActive) override { m_bActive = bActive; }
    BOOL IsActive() override { return m_bActive; }
    BOOL GetModify() override { return m_bModified; }
    // Succeeds even for an empty text or an inactive control, so the code under test has to decide
    // for itself whether the text counts.
    BOOL GetCurrentText(CString& text) override
    {
        text = m_text;
        return TRUE;
    }
    // Assign this after Init, which may call SetActive and overwrite an earlier value.
    BOOL m_bActive = FALSE;
    BOOL m_bModified = FALSE;
    CString m_text;
};

// Gives each test a fresh grid. A failed assertion in SetUp keeps the test body from running on a
// grid that was not initialized.
class GXControlTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_grid.Initialize()); }

    // Declared before the grid because members are built in order and destroyed in reverse: the
    // library scope is there before the grid and outlives it.
    CGridLibraryScope m_library;
    CCheckingGrid m_grid;
};

} // namespace

// An active control compares its text with the limits before it asks the grid, so a refused value
// leaves the check count at 0 and an accepted one brings it to 1. The lower limit is inclusive:
// "10" passes with a minimum of 10, while "9.5" fails and puts the message into the grid's warning
// text.
TEST_F(GXControlTest, ValidateRefusesValuesOutsideTheRange)
{
    CGXStyle limits;
    limits.SetUserAttribute(CGXControl::kMinimumAttribute, "10");
    limits.SetUserAttribute(CGXControl::kMaximumAttribute, "20");
    limits.SetUserAttribute(CGXControl::kValidateMessageAttribute, "Between 10 and 20");
    // Stored before the loop, so the cell already has its limits when each control binds to it.
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &limits, CGXStyle::mergeOverride));
    struct Case
    {
        BOOL active;
        const char* text;
        BOOL expected;
        const char* warning;
        int checks;
    };
    const Case cases[] = {
        {TRUE, "9.5", FALSE, "Between 10 and 20", 0},
        {TRUE, "abc", FALSE, "Between 10 and 20", 0},    // no number: read as 0.0
        {TRUE, "20.5", FALSE, "Between 10 and 20", 0},
        {TRUE, "15", TRUE, "", 1},
        {TRUE, "10", TRUE, "", 1},
        {FALSE, "9.5", TRUE, "", 1},    // not editing: only the grid's check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.active ? " active" : " inactive"));
        // A new control for each row keeps editing state from leaking from one case to the next.
        CTestControl control(&m_grid);
        control.Init(1, 1);
        control.m_bActive = c.active;
        control.m_bModified = TRUE;
        control.m_text = c.text;
        // Warning and counter belong to the grid, which all rows share. Without the reset, the
        // message left by "20.5" would still be there when "15" expects an empty one.
        m_grid.SetWarningText("");
        m_grid.m_nChecks = 0;
        EXPECT_EQ(control.Validate(), c.expected);
        EXPECT_STREQ(m_grid.GetWarningText(), c.warning);
        EXPECT_EQ(m_grid.m_nChecks, c.checks);
    }
}

// Items are numbered from 0. CR, LF and the pair CR LF each count as one break, so "A\r\nB" has
// items 0 and 1 and nothing at 2. A break at the very end adds no further item: four line feeds
// give the empty items 0 to 3, and "Apple\nBanana\n" ends with item 1. A negative index or a null
// list fails.
TEST_F(GXControlTest, ChoiceListItemsSplitAtEveryLineBreak)
{
    struct Case
    {
        const char* list;
        int index;
        BOOL expected;
        const char* item;
    };
    const Case cases[] = {
        {"A\nB", 1, TRUE, "B"},
        {"A\rB", 1, TRUE, "B"},
        {"A\r\nB", 1, TRUE, "B"},
        {"A\r\nB", 2, FALSE, ""},
        {"\n\n\n\n", 3, TRUE, ""},
        {"\n\n\n\n", 4, FALSE, ""},
        {"Apple\nBanana\n", 1, TRUE, "Banana"},
        {"Apple\nBanana\n", 2, FALSE, ""},
        {"Apple\nBanana", -1, FALSE, ""},
        {nullptr, 0, FALSE, ""},
    };
    CGXControl control(&m_grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.list ? c.list : "NULL") << " #" << c.index);
        // Starts with a leftover value, so the failing rows also prove that the item is emptied
        // when nothing is found.
        CString item = "old";
        EXPECT_EQ(control.GetChoiceListItem(item, c.list, c.index), c.expected);
        EXPECT_STREQ(item, c.item);
    }
}

// Case is ignored in both modes. "ap" begins both lines and yields index 0, the first of them, but
// with exact set it would have to equal a whole line and yields -1. An empty text finds nothing,
// although it is formally a prefix of every line.
TEST_F(GXControlTest, FindStringPrefersEqualLinesThenTheFirstPrefix)
{
    struct Case
    {
        const char* text;
        BOOL exact;
        int expected;
        const char* match;
    };
    const Case cases[] = {
        {"ap", FALSE, 0, "Apple"},
        {"ap", TRUE, -1, ""},
        {"APRICOT", TRUE, 1, "Apricot"},
        {"apricot", FALSE, 1, "Apricot"},
        {"", FALSE, -1, ""},
    };
    CGXControl control(&m_grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << (c.exact ? " exact" : ""));
        CString match;
        EXPECT_EQ(control.FindStringInChoiceList(match, c.text, "Apple\nApricot", c.exact),
                  c.expected);
        EXPECT_STREQ(match, c.match);
    }
}

// Mode 5 is 4 + 1 and mode 1 lacks the 4, so only the first one activates the control. Both modes
// bind it to the cell.
TEST_F(GXControlTest, ActivationModeBitFourStartsEditingOnInit)
{
    for (WORD mode : {WORD{5}, WORD{1}}) {
        SCOPED_TRACE(mode);
        // Has to be set before Init, since the activation under test happens during that call.
        m_grid.GetParam()->m_wActivateCell = mode;
        CTestControl control(&m_grid);
        control.Init(2, 2);
        EXPECT_TRUE(control.IsInitAt(2, 2));
        EXPECT_EQ(control.m_bActive, mode == 5 ? TRUE : FALSE);
    }
}

// A null text makes the control take the value from the style: 1234.5 as a number with format 4
// and two places becomes "$1,234.50 ", trailing blank included. A text passed in is used instead
// of a style value, and an empty style leaves "7" unchanged. With neither a text nor a style value
// the call returns FALSE.
TEST_F(GXControlTest, ControlTextFollowsTheNumberFormat)
{
    CGXStyle style;
    style.SetValue("1234.5").SetValueType(CGXStyle::valueNumber).SetFormat(4).SetPlaces(2);
    CGXControl control(&m_grid);
    CString text;
    ASSERT_TRUE(control.GetControlText(text, 1, 1, nullptr, style));
    EXPECT_STREQ(text, "$1,234.50 ");
    ASSERT_TRUE(control.GetControlText(text, 1, 1, "7", CGXStyle()));
    EXPECT_STREQ(text, "7");
    EXPECT_FALSE(control.GetControlText(text, 1, 1, nullptr, CGXStyle()));
}

// Too long a text is not an error: with a limit of 3, "abcdef" is stored as "abc" and the call
// still succeeds.
TEST_F(GXControlTest, SetControlTextCutsToTheMaximumLength)
{
    // The temporary style lives until the end of the full expression, so its address is valid for
    // the whole call but not beyond it.
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &CGXStyle().SetMaxLength(3),
                                     CGXStyle::mergeOverride));
    CGXControl control(&m_grid);
    ASSERT_TRUE(control.SetControlText(1, 1, "abcdef"));
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "abc");
}

namespace {

// Puts text, and optionally the grid's private format, on the clipboard.
void FillClipboard(HWND owner, bool gridStyles)
{
    ASSERT_TRUE(OpenClipboard(owner));
    // Emptying also makes the window that opened the clipboard its owner and removes formats left
    // by an earlier case, which the next row would otherwise still see.
    ASSERT_TRUE(EmptyClipboard());
    auto put = [](UINT format) {
        // Clipboard memory must be a movable global block. Its two bytes are the letter and the
        // terminating zero of the text.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 2);
        std::memcpy(GlobalLock(block), "x", 2);
        GlobalUnlock(block);
        // On success the system takes over the block, so it must not be freed here.
        ASSERT_NE(SetClipboardData(format, block), nullptr);
    };
    put(CF_TEXT);
    if (gridStyles)
        put(GXGetAppData()->m_uiClipboardFormat);
    ASSERT_TRUE(CloseClipboard());
}

} // namespace

// Text can be pasted into a writable cell unless the clipboard also holds the grid's private
// format while style pasting is on. With style pasting off, the same clipboard content is accepted
// as text. A read-only cell refuses even plain text.
TEST_F(GXControlTest, PasteTextOnlyWhenNoGridStylesWaitAndTheCellIsWritable)
{
    struct Case
    {
        const char* name;
        bool gridStyles;
        BOOL pasteStyles;
        bool readOnly;
        BOOL expected;
    };
    const Case cases[] = {
        {"text only", false, TRUE, false, TRUE},
        {"grid styles too", true, TRUE, false, FALSE},
        {"style paste off", true, FALSE, false, TRUE},
        {"read-only cell", false, TRUE, true, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillClipboard(m_grid.GetSafeHwnd(), c.gridStyles);
        m_grid.GetParam()->m_bPasteStyles = c.pasteStyles;
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(3, 3), &CGXStyle().SetReadOnly(c.readOnly),
                                         CGXStyle::mergeOverride));
        CTestControl control(&m_grid);
        control.Init(3, 3);
        // Set after Init, so that the activation mode of the grid does not decide the outcome.
        control.m_bActive = TRUE;
        EXPECT_EQ(control.CanPaste(), c.expected);
    }
    ASSERT_TRUE(OpenClipboard(m_grid.GetSafeHwnd()));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(CloseClipboard());
}

// Cell and style come in as arguments, so neither call needs a bound control. For a style without
// a tip the id is 0x7FFFFFFF and no tip is wanted.
TEST_F(GXControlTest, WithoutACellTipTheTipHooksAnswerNeutrally)
{
    CGXControl control(&m_grid);
    EXPECT_EQ(control.GetCellTipId(1, 1, CGXStyle()), 0x7FFFFFFFu);
    EXPECT_FALSE(control.NeedShowCellTip(1, 1, CGXStyle()));
}

TEST_F(GXControlTest, ControlClassesMatchByNameAcrossModules)
{
    // A separate object with the same name, so its address differs from the control's own class
    // record. Comparing addresses instead of names would fail here.
    static const GXControlClass otherModule = {"CGXControl", nullptr};
    static const GXControlClass unrelated = {"CGXStatic", nullptr};
    CGXControl control(&m_grid);
    EXPECT_TRUE(control.IsKindOfControl(&CGXControl::classCGXControl));
    EXPECT_TRUE(control.IsKindOfControl(&otherModule));
    EXPECT_FALSE(control.IsKindOfControl(&unrelated));
}

// The function is fed one byte at a time. It returns TRUE for each byte that belongs to a
// multi-byte character and leaves the text empty until the last one arrives: 0xE2 and 0x82 give
// nothing yet, then 0xAC delivers all three bytes. A plain letter after an unfinished lead byte
// drops that byte and comes back alone with FALSE.
TEST(GXMultiByteChar, CompletesUtf8CharactersFromTheirBytes)
{
    struct Step
    {
        UINT byte;
        BOOL expected;
        const char* text;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"ascii", {{'a', FALSE, "a"}}},
        {"two bytes", {{0xC3, TRUE, ""}, {0xA9, TRUE, "\xC3\xA9"}}},
        {"three bytes", {{0xE2, TRUE, ""}, {0x82, TRUE, ""}, {0xAC, TRUE, "\xE2\x82\xAC"}}},
        {"broken", {{0xC3, TRUE, ""}, {'a', FALSE, "a"}}},
        {"after a character", {{0xC3, TRUE, ""}, {0xA9, TRUE, "\xC3\xA9"}, {'b', FALSE, "b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state between calls is held by the caller. It must survive from step to step within
        // a case and start clean for the next one.
        BOOL pending = FALSE;
        BYTE lead[4] = {};
        for (const Step& step : c.steps) {
            // The leftover value shows that each call overwrites the text, with an empty string
            // while a character is incomplete.
            CString text = "old";
            EXPECT_EQ(GetMultiByteChar(step.byte, text, &pending, lead), step.expected);
            EXPECT_STREQ(text, step.text);
        }
    }
}

namespace {

// A grid whose current cell is (3, 3), for the operations that act on the current cell only.
class CCurrentCellGrid : public CCheckingGrid
{
public:
    // Fills the stored position as well as overriding GetCurrentCell below, so code that reads
    // either one sees the same cell. Change both together.
    CCurrentCellGrid()
    {
        m_nCurrentRow = 3;
        m_nCurrentCol = 3;
        m_bCurrentCellValid = TRUE;
    }
    BOOL GetCurrentCell(ROWCOL& nRow, ROWCOL& nCol, BOOL) override
    {
        nRow = 3;
        nCol = 3;
        return TRUE;
    }
};

// Returns the whole block, including the terminating zero, because the length comes from
// GlobalSize and not from a search for the end of the text. Without text on the clipboard the
// result is empty. The block still belongs to the clipboard, so it is unlocked but not freed.
std::string ClipboardText(HWND owner)
{
    EXPECT_TRUE(OpenClipboard(owner));
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        text.assign(static_cast<const char*>(GlobalLock(data)), GlobalSize(data));
        GlobalUnlock(data);
    }
    EXPECT_TRUE(CloseClipboard());
    return text;
}

void PutText(HWND owner, const char* text)
{
    ASSERT_TRUE(OpenClipboard(owner));
    ASSERT_TRUE(EmptyClipboard());
    // Counts the terminating zero, which CF_TEXT uses to mark the end of the text.
    const SIZE_T size = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    ASSERT_NE(SetClipboardData(CF_TEXT, block), nullptr);
    ASSERT_TRUE(CloseClipboard());
}

// Binds an active control to (3, 3), the cell its grid always reports as current.
class GXControlCurrentCell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        // Stored before Init, so the control binds to a cell that already holds "old".
        ASSERT_TRUE(m_grid.SetValueRowCol(3, 3, "old"));
        m_control.Init(3, 3);
        m_control.m_bActive = TRUE;
    }
    void TearDown() override
    {
        ASSERT_TRUE(OpenClipboard(m_grid.GetSafeHwnd()));
        EXPECT_TRUE(EmptyClipboard());
        EXPECT_TRUE(CloseClipboard());
    }
    HWND Owner() { return m_grid.GetSafeHwnd(); }

    CGridLibraryScope m_library;
    CCurrentCellGrid m_grid;
    // Declared last and therefore destroyed first, while the grid it points to still exists.
    CTestControl m_control{&m_grid};
};

} // namespace

// The copied text carries its terminating zero byte; an empty text puts nothing there.
TEST_F(GXControlCurrentCell, ActiveControlCopiesItsText)
{
    PutText(Owner(), "before");
    m_control.m_text = "12.5";
    EXPECT_TRUE(m_control.Copy());
    // The explicit length is needed because a string built from the literal alone would stop
    // before the zero: four characters plus the zero make 5.
    EXPECT_EQ(ClipboardText(Owner()), std::string("12.5\0", 5));

    m_control.m_text = "";
    EXPECT_FALSE(m_control.Copy());
    // A copy that has nothing to offer must not clear the clipboard first, so the earlier text is
    // still there.
    EXPECT_EQ(ClipboardText(Owner()), std::string("12.5\0", 5));
}

TEST_F(GXControlCurrentCell, PasteReplacesTheCellTextUnlessReadOnly)
{
    PutText(Owner(), "pasted");
    EXPECT_TRUE(m_control.Paste());
    EXPECT_STREQ(m_grid.GetStoredCellValue(3, 3).GetString(), "pasted");

    // Written before the style below makes the cell read-only.
    ASSERT_TRUE(m_grid.SetValueRowCol(3, 3, "kept"));
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(3, 3), &CGXStyle().SetReadOnly(TRUE),
                                     CGXStyle::mergeOverride));
    // Binds again so the control picks up the read-only style. The editing state is then set anew,
    // because binding can reset it.
    m_control.Init(3, 3);
    m_control.m_bActive = TRUE;
    EXPECT_FALSE(m_control.Paste());
    m_grid.GetParam()->m_bLockReadOnly = FALSE;
    EXPECT_STREQ(m_grid.GetStoredCellValue(3, 3).GetString(), "kept");
}

// Paste works inside a clipboard another window already holds open, and leaves it open.
TEST_F(GXControlCurrentCell, PasteUsesAClipboardAlreadyOpen)
{
    PutText(Owner(), "held");
    ASSERT_TRUE(OpenClipboard(Owner()));
    EXPECT_TRUE(m_control.Paste());
    // Paste closes the clipboard only if it opened it itself. Here the owner still holds it, and
    // the test closes it.
    EXPECT_EQ(GetOpenClipboardWindow(), Owner());
    EXPECT_TRUE(CloseClipboard());
    EXPECT_STREQ(m_grid.GetStoredCellValue(3, 3).GetString(), "held");
}

// The clipboard receives the old text with its zero, 4 bytes in all, and the cell is left with an
// empty value.
TEST_F(GXControlCurrentCell, CutCopiesThenEmptiesTheCell)
{
    m_control.m_text = "old";
    EXPECT_TRUE(m_control.Cut());
    EXPECT_EQ(ClipboardText(Owner()), std::string("old\0", 4));
    EXPECT_STREQ(m_grid.GetStoredCellValue(3, 3).GetString(), "");
}

// A value stored into the current cell shows in the bound control without binding it afresh
// (an active edit stays active); a control bound elsewhere binds to the cell.
TEST_F(GXControlCurrentCell, StoringIntoTheCurrentCellRefreshesTheControl)
{
    CGXStyle value;
    value.SetValue("new");
    ASSERT_TRUE(m_control.StoreStyle(3, 3, &value, CGXStyle::mergeOverride, 0, nullptr));
    EXPECT_TRUE(m_control.m_bActive);
    EXPECT_STREQ(m_control.LoadStyle()->GetValue().GetString(), "new");

    // Moves the control away from the current cell, so the next store has to bind it to (3, 3).
    // The flag is raised again so that the reset done by this binding becomes visible.
    m_control.Init(2, 2);
    m_control.m_bActive = TRUE;
    ASSERT_TRUE(m_control.StoreStyle(3, 3, &value, CGXStyle::mergeOverride, 0, nullptr));
    EXPECT_TRUE(m_control.IsInitAt(3, 3));
    EXPECT_FALSE(m_control.m_bActive);
}

// Checks the edit style registered under each id. 51013 brings no control of its own but wraps its
// text, while 51012 and 51011 both name control 52519 and do not wrap.
TEST(GXControlUserAttributes, RegistersTheBaseControlsEditStyles)
{
    CGridLibraryScope library;
    CGXStylesMap map;
    CGXControl::RegisterControlUserAttributes(map);
    const auto& infos = map.GetUserAttributeInfoMap();
    struct Case
    {
        WORD id;
        WORD control;    // 0: none set
        BOOL wrap;
    };
    const Case cases[] = {{51013, 0, TRUE}, {51012, 52519, FALSE}, {51011, 52519, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CGXUserAttributeInfo* info = nullptr;
        ASSERT_TRUE(infos.Lookup(c.id, info));
        // Has to be a fatal check, because the lines below dereference the style.
        ASSERT_NE(info->m_pStyle, nullptr);
        EXPECT_EQ(info->m_pStyle->GetIncludeControl(), c.control != 0);
        // The control number is compared only where the style includes one. For 51013 the check
        // above has already shown that none is set.
        if (c.control != 0) {
            EXPECT_EQ(info->m_pStyle->GetControl(), c.control);
        }
        EXPECT_EQ(info->m_pStyle->GetWrapText(), c.wrap);
    }
    CGXUserAttributeInfo* checkBox = nullptr;
    ASSERT_TRUE(infos.Lookup(52570, checkBox));
    EXPECT_EQ(checkBox->m_pStyle->GetControl(), kGXControlCheckBox3d);
    EXPECT_EQ(checkBox->m_pStyle->GetVerticalAlignment(), static_cast<DWORD>(DT_VCENTER));
}

// The factory's registration starts with the base control's set; an id registered first
// keeps its edit style.
TEST(GXControlUserAttributes, FactoryRegistersTheBaseControlsSetFirst)
{
    CGridLibraryScope library;
    CGXStylesMap map;
    CGXControlFactory factory;
    factory.RegisterAllUserAttributes(&map);
    const auto& infos = map.GetUserAttributeInfoMap();
    // The first four ids are those the base control registers by itself, as the test above shows;
    // the last two have to come from the factory's registration too.
    for (WORD id : {51013, 51012, 51011, 52570, 51022, 52792}) {
        SCOPED_TRACE(id);
        CGXUserAttributeInfo* info = nullptr;
        EXPECT_TRUE(infos.Lookup(id, info));
    }
    CGXUserAttributeInfo* maximum = nullptr;
    ASSERT_TRUE(infos.Lookup(51012, maximum));
    EXPECT_EQ(maximum->m_pStyle->GetControl(), kGXControlSpinEdit);
}

namespace {

// Log shared by the recording feature and the test, in call order. It outlives both, so clear it
// before recording.
std::vector<std::string> g_find;

// A find feature that records the cell-level searches its controls hand it.
class CRecordingFind : public CGXAbstractGridFindReplaceImp
{
public:
    // The grid-wide operations do nothing or report no match. Only the two cell-level calls leave
    // an entry.
    void ShowFindReplaceDialog(CGXGridCore*, BOOL) override {}
    void FindText(CGXGridCore*, LPCTSTR, BOOL, BOOL) override {}
    // Returns TRUE, so a successful FindText on the control shows that the feature's answer is
    // passed back. Flags are logged as numbers: cell (2, 3) with TRUE and FALSE becomes "2,3,1,0".
    BOOL FindInCell(CGXControl* control, GX_FR_STATE& find, ROWCOL r, ROWCOL c, BOOL current,
                    BOOL setCell) override
    {
        g_find.push_back(Who(control, find) + " find " + std::to_string(r) + ',' +
                         std::to_string(c) + ',' + std::to_string(current) + ',' +
                         std::to_string(setCell));
        return TRUE;
    }
    BOOL FindNextMatch(CGXGridCore*, ROWCOL&, ROWCOL, BOOL) override { return FALSE; }
    BOOL RepeatLastFind(CGXGridCore*, BOOL) override { return FALSE; }
    void ReplaceText(CGXGridCore*, LPCTSTR, BOOL, BOOL, LPCTSTR) override {}
    void ReplaceAll(CGXGridCore*, LPCTSTR, LPCTSTR, BOOL) override {}
    void OnFindReplace(CGXGridCore*, CFindReplaceDialog*) override {}
    BOOL ReplaceInCell(CGXControl* control, GX_FR_STATE& find, ROWCOL r, ROWCOL c) override
    {
        g_find.push_back(Who(control, find) + " replace " + std::to_string(r) + ',' +
                         std::to_string(c));
        return TRUE;
    }
    // The addresses the test expects to be handed on. They are only compared, and the state is
    // never read through its pointer.
    CGXControl* m_control = nullptr;
    const void* m_state = nullptr;

private:
    // Compares identity, not content, so a copy of the control or of the state would show up as
    // "OTHER" in the log.
    std::string Who(CGXControl* control, GX_FR_STATE& find) const
    {
        return std::string(control == m_control ? "control" : "OTHER") +
               (static_cast<const void*>(&find) == m_state ? " state" : " OTHER");
    }
};

} // namespace

// The base control's answers for sizing, merging and sorting, and its searches, which go to the
// grid's find feature with the control and the state, or fail without it.
TEST(GXControlBase, SizesMergesSortsAndSearchesThroughTheGrid)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    CGXControl control(&grid);
    CGXStyle style;
    // The base control measures nothing, so it answers zero even without a device context.
    EXPECT_EQ(control.CalcSize(nullptr, 1, 1, style, nullptr, FALSE), CSize(0, 0));

    struct MergeCase
    {
        const char* value;    // NULL: no value
        BOOL merges;
    };
    // What counts is whether there is text, not its numeric value: "0" merges, while an empty
    // value and a missing one do not.
    const MergeCase merges[] = {{nullptr, FALSE}, {"", FALSE}, {"x", TRUE}, {"0", TRUE}};
    for (const MergeCase& c : merges) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(none)");
        CGXStyle cell;
        if (c.value != nullptr)
            cell.SetValue(c.value);
        EXPECT_EQ(control.CanMergeCell(1, 1, cell, 0), c.merges);
        // The leftover value proves that the key is overwritten, with an empty string when the
        // cell has no value.
        CString key = "old";
        control.GetSortKey(1, 1, 0, cell, key);
        EXPECT_STREQ(key.GetString(), c.value != nullptr ? c.value : "");
    }

    // Raw aligned bytes stand in for the search state. That works only as long as the reference is
    // passed along and nobody reads its members.
    alignas(8) unsigned char storage[64] = {};
    auto& find = *reinterpret_cast<GX_FR_STATE*>(storage);    // only handed on
    // No find feature is installed yet, so both searches must fail instead of calling through a
    // null pointer.
    EXPECT_FALSE(control.FindText(find, 2, 3, TRUE, FALSE));
    EXPECT_FALSE(control.ReplaceText(find, 2, 3));

    CRecordingFind feature;
    feature.m_control = &control;
    feature.m_state = storage;
    grid.m_pFindReplaceImp = &feature;
    g_find.clear();
    EXPECT_TRUE(control.FindText(find, 2, 3, TRUE, FALSE));
    EXPECT_TRUE(control.ReplaceText(find, 4, 5));
    EXPECT_EQ(g_find, (std::vector<std::string>{"control state find 2,3,1,0",
                                                "control state replace 4,5"}));
    // The feature is a local declared after the grid and is destroyed first, so the grid must let
    // go of the pointer before the scope ends.
    grid.m_pFindReplaceImp = nullptr;
}
