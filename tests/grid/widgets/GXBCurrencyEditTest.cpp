// The currency edit as a window: its messages, clipboard, menu, calculator and drawing, and
// the editing rules again through real keys.

#include "grid/widgets/GXBCurrencyEdit.h"

#include "grid/widgets/GXCaptiveCurEdit.h"
#include "grid/widgets/GXInputWidgets.h"
#include "platform/core/Exception.h"
#include "platform/core/GlobalMemory.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/ui/window/WndQt.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/win32/SysColors.h"
#include "resources/Bitmaps.h"
#include "resources/resource.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <QApplication>
#include <QColor>
#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using testing::ElementsAre;

namespace {

// The two ids tell the notifications of two edits on the same parent apart. The second also serves
// as the dialog item id in the replacement test.
constexpr UINT kEditId = 501;
constexpr UINT kOtherId = 502;

// A top-level parent at (100, 100) that records the commands its children send.
class CCommandParent : public CWnd
{
public:
    struct CCommand
    {
        UINT id;
        UINT code;
    };
    std::vector<CCommand> m_commands;

    // Keeps the order of arrival, so a test that compares the result checks the sequence of
    // notifications as well as their number.
    std::vector<UINT> Codes(UINT id) const
    {
        std::vector<UINT> codes;
        for (const CCommand& command : m_commands)
            if (command.id == id)
                codes.push_back(command.code);
        return codes;
    }

protected:
    // WM_COMMAND carries the control id in the low word of wParam and the notification code in the
    // high word. Returning TRUE marks the command as handled, and the base class is not called, so
    // a recorded command goes no further.
    BOOL OnCommand(WPARAM wParam, LPARAM /*lParam*/) override
    {
        m_commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        return TRUE;
    }
};

// Keeps the calculator's reports, as the grid's currency cell takes them, and counts the
// calculators opened.
class CTestCurrencyEdit : public CGXBCurrencyEdit
{
public:
    // The base receives a heap-allocated format by pointer. This class keeps no pointer to it and
    // does not delete it.
    CTestCurrencyEdit() : CGXBCurrencyEdit(new Format(FALSE)) {}

    std::vector<std::string> m_reports;
    std::vector<std::string> m_inserted;
    // Counts requests rather than successes, since it goes up before the base tries to open
    // anything. A test that runs several cases has to set it back to 0 itself.
    int m_calculators = 0;

    // Notes the text, then lets the base do the real insertion, so the edit behaves as it would
    // without the override. Key input reaches this through the virtual call.
    void DoInsertText(LPCSTR pszText) override
    {
        m_inserted.emplace_back(pszText);
        CGXBCurrencyEdit::DoInsertText(pszText);
    }

    BOOL ShowCalculator() override
    {
        ++m_calculators;
        return CGXBCurrencyEdit::ShowCalculator();
    }

protected:
    // The report arrives as a pointer to zero-terminated text in lParam. It is copied into a
    // string here because the pointer need not stay valid once the message has been answered.
    LRESULT OnCalculatorResult(WPARAM /*wParam*/, LPARAM lParam)
    {
        m_reports.emplace_back(reinterpret_cast<const char*>(lParam));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// The map is chained to CGXBCurrencyEdit, so messages other than the calculator's result still
// find the base class handlers.
BEGIN_MESSAGE_MAP(CTestCurrencyEdit, CGXBCurrencyEdit)
    ON_MESSAGE(CGXBCurrencyEdit::kCalculatorResult, OnCalculatorResult)
END_MESSAGE_MAP()

// One screen, so that the calculator opens where the edit is.
const CMonitorDesc kScreen{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true};

// Gives each test a fresh parent and a visible edit that shows "$1,234.50", with an empty undo
// buffer and no recorded commands. The second edit is only an object without a window until a test
// creates one for it.
class CurrencyEdit : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Done once for the suite and before any window exists: the edits need their window
        // classes, and the calculator key test loads a button bitmap from the resources.
        ASSERT_TRUE(RegisterResourceBitmaps());
        GXRegisterInputWidgets();
    }

    void SetUp() override
    {
        // The monitor table must be in place before the windows are made. TearDown empties it
        // again, so the layout does not leak into other tests.
        AfxSetMonitorTable({kScreen});
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP | WS_VISIBLE,
                                      100, 100, 300, 200, nullptr, nullptr));
        // The rectangle is in the parent's client coordinates. The parent is a popup without a
        // frame at (100, 100), so the edit's top left corner lies at (120, 130) on the screen.
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(20, 30, 160, 54),
                                  &m_parent, kEditId));
        m_edit.SetValue(1234.5, TRUE);
        // Setting a value can leave something to undo, so the buffer is emptied after the value is
        // set. In the other order a test could start with CanUndo already true.
        m_edit.SendMessage(EM_EMPTYUNDOBUFFER);
        Settle();
        // Cleared last, after the queues have run, so that notifications caused by creating and
        // filling the edit are not counted by the test.
        m_parent.m_commands.clear();
    }

    // Also has to work after a test that stopped halfway: a mouse capture left by a press without
    // its release is dropped, and the second edit is destroyed only if it ever got a window.
    // Children go before their parent, and the queues are drained before the monitor table is
    // reset.
    void TearDown() override
    {
        ::ReleaseCapture();
        if (::IsWindow(m_other.GetSafeHwnd()))
            m_other.DestroyWindow();
        m_edit.DestroyWindow();
        m_parent.DestroyWindow();
        Settle();
        AfxSetMonitorTable({});
    }

    // Two queues are involved, Qt's and the window messages, and handling one can post to the
    // other. Several alternating rounds let such follow-up work arrive before a test looks at the
    // result.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            AfxPumpPendingMessages();
        }
    }

    // The edit's text with the caret written as '|'.
    std::string Shown(const CGXBCurrencyEdit& edit) const
    {
        // The caret is an index into the text, so with "$1,234.50" a caret of 9 gives "$1,234.50|"
        // and a caret of 0 gives "|$1,234.50". An index beyond the end would make insert throw.
        std::string text(edit.GetText());
        text.insert(static_cast<std::size_t>(edit.GetCaret()), "|");
        return text;
    }

    // Asks the window for its text instead of calling GetText, so a test can compare what the
    // window reports with what the edit holds.
    static std::string WindowText(const CWnd& wnd)
    {
        CString text;
        wnd.GetWindowText(text);
        return std::string(text);
    }

    // Returns a marker when the clipboard cannot be opened or holds no text, so a failed
    // comparison shows which of these happened. The text is copied while the block is locked. The
    // block belongs to the clipboard and is not freed here.
    static std::string ClipboardText()
    {
        if (!::OpenClipboard(nullptr))
            return "<closed>";
        std::string text = "<none>";
        if (const HANDLE block = ::GetClipboardData(CF_TEXT)) {
            text = static_cast<const char*>(::GlobalLock(block));
            ::GlobalUnlock(block);
        }
        ::CloseClipboard();
        return text;
    }

    static void PutOnClipboard(const char* text)
    {
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ASSERT_TRUE(::EmptyClipboard());
        // One byte more than the text, so that the terminating zero is copied into the block too.
        const std::size_t size = std::strlen(text) + 1;
        const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(::GlobalLock(block), text, size);
        ::GlobalUnlock(block);
        // After a successful call the system owns the block, which is why it is not freed here.
        ASSERT_NE(::SetClipboardData(CF_TEXT, block), nullptr);
        ::CloseClipboard();
    }

    // Declared ahead of the windows, so it is constructed before them and destroyed after them.
    CScriptedUiServices m_ui;
    CCommandParent m_parent;
    CTestCurrencyEdit m_edit;
    CTestCurrencyEdit m_other;
};

TEST_F(CurrencyEdit, ShowsItsValueInItsOwnWindowClass)
{
    char name[64] = {};
    ASSERT_GT(::GetClassName(m_edit.m_hWnd, name, sizeof(name)), 0);
    EXPECT_STREQ(name, "CGXBCurrencyEdit");
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), "CGXBCurrencyEdit", &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
    // Without a class brush the system's default erase paints nothing, so the edit has to fill its
    // own background.
    EXPECT_EQ(wc.hbrBackground, nullptr);
    EXPECT_EQ(WindowText(m_edit), "$1,234.50");
    EXPECT_EQ(m_edit.SendMessage(WM_GETDLGCODE), 0x81);
    EXPECT_TRUE(m_edit.IsKindOf(RUNTIME_CLASS(CGXBDropEdit)));

    // The cell's own type is a currency edit to the framework.
    CGXCaptiveCurEdit captive;
    EXPECT_EQ(captive.GetRuntimeClass(), RUNTIME_CLASS(CGXBCurrencyEdit));
}

TEST_F(CurrencyEdit, ValueAndFormatSetBeforeTheWindowAreShown)
{
    CGXBCurrencyEdit::Format format(FALSE);
    // With no decimal places the separator goes as well, so -42 is shown as "($42)" and not as
    // "($42.)".
    format.m_nDecimalPlaces = 0;
    m_other.SetFormat(format);
    m_other.SetValue(-42.0);
    // Format and value were set while there was no window. Creation has to pick up both, and its
    // first text must not count as an edit.
    ASSERT_TRUE(m_other.Create(WS_CHILD | WS_VISIBLE, CRect(20, 80, 160, 104), &m_parent,
                               kOtherId));
    EXPECT_EQ(WindowText(m_other), "($42)");
    EXPECT_EQ(std::string(m_other.GetText()), "($42)");
    EXPECT_FALSE(m_other.CanUndo()) << "the first text is nothing to undo";
}

TEST_F(CurrencyEdit, SetTextParsesOrRefuses)
{
    struct Case
    {
        const char* text;
        LRESULT result;
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {"(1,234.5)", 1, -1234.5, "($1,234.50)"},
        {"abc", 0, 1234.5, "$1,234.50"},
        {"-$12", 1, -12.0, "($12.00)"},
        {"", 1, 0.0, "$0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts each case from the same amount, so the refused "abc" can be told from an accepted
        // text: the message returns 0 and both the value and the shown text stay as they were.
        m_edit.SetValue(1234.5);
        EXPECT_EQ(m_edit.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text)), c.result);
        EXPECT_DOUBLE_EQ(m_edit.GetValue(), c.value);
        EXPECT_EQ(m_edit.IsNegative(), c.value < 0.0 ? TRUE : FALSE);
        EXPECT_EQ(WindowText(m_edit), c.shown);
    }
}

TEST_F(CurrencyEdit, DirectTextIsKeptAsGiven)
{
    // Bypasses the parser, so the window text and the value disagree from here on: the text is no
    // amount, while GetValue still returns 1234.5.
    m_edit.SetWindowTextDirect("not a number");
    EXPECT_EQ(WindowText(m_edit), "not a number");
    EXPECT_DOUBLE_EQ(m_edit.GetValue(), 1234.5);
    // Parsing is back on afterwards.
    EXPECT_EQ(m_edit.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("xyz")), 0);
}

TEST_F(CurrencyEdit, SameValueLeavesTextAndUndo)
{
    m_edit.SetValue(99.0);
    ASSERT_TRUE(m_edit.CanUndo());
    m_edit.SendMessage(EM_EMPTYUNDOBUFFER);
    // A text that no formatting of 99 could produce. If either call below formatted again,
    // "$99.00" would replace it.
    m_edit.SetWindowTextDirect("marker");
    m_edit.SetValue(99.0);
    // The same rule has to hold when the optional arguments are passed as well.
    m_edit.SetValue(99.0, FALSE, TRUE);
    EXPECT_EQ(WindowText(m_edit), "marker") << "an equal value must not format again";
    EXPECT_FALSE(m_edit.SendMessage(EM_CANUNDO));
}

// The buffer holds one earlier value, and undoing exchanges it with the current one. After 12 and
// 34 the first undo shows 12 and keeps 34, the second shows 34 and keeps 12, and the third shows
// 12 again. The steps take three different messages to reach the same operation.
TEST_F(CurrencyEdit, UndoSwapsOneLevel)
{
    m_edit.SetValue(12.0);
    m_edit.SetValue(34.0);
    ASSERT_TRUE(m_edit.SendMessage(EM_CANUNDO));
    const struct
    {
        UINT message;
        WPARAM wParam;
        double value;
    } steps[] = {
        {WM_UNDO, 0, 12.0},
        {EM_UNDO, 0, 34.0},
        {WM_COMMAND, ID_EDIT_UNDO, 12.0},
    };
    for (const auto& step : steps) {
        m_edit.SendMessage(step.message, step.wParam);
        EXPECT_DOUBLE_EQ(m_edit.GetValue(), step.value);
    }
    EXPECT_EQ(WindowText(m_edit), "$12.00");
    // With the buffer empty, undo has to leave the value alone and not swap in a stale one.
    m_edit.SendMessage(EM_EMPTYUNDOBUFFER);
    m_edit.SendMessage(WM_UNDO);
    EXPECT_DOUBLE_EQ(m_edit.GetValue(), 12.0) << "nothing left to undo";
}

TEST_F(CurrencyEdit, FocusSelectsAllWithTheCaretAtTheEnd)
{
    m_edit.SetFocus();
    Settle();
    int start = 0;
    int end = 0;
    m_edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    // The pair 0 and -1 stands for the whole text, as in a standard edit control, so the end is
    // not given as the length 9.
    EXPECT_EQ(end, -1);
    EXPECT_EQ(Shown(m_edit), "$1,234.50|");
    EXPECT_THAT(m_parent.Codes(kEditId), ElementsAre(static_cast<UINT>(EN_SETFOCUS)));

    // The system caret stands after the text, at the text's top.
    CClientDC dc(&m_edit);
    const int width = dc.GetTextExtent(CString("$1,234.50")).cx;
    const CPoint caret = CWnd::GetCaretPos();
    // The text starts one border width inside the client area, so a caret after the last character
    // stands at that inset plus the width of the whole text.
    EXPECT_EQ(caret.x, ::GetSystemMetrics(SM_CXBORDER) + width);
    EXPECT_EQ(caret.y, ::GetSystemMetrics(SM_CYBORDER));

    // Losing it empties the selection.
    m_parent.m_commands.clear();
    // Focus goes to the parent, which makes the edit send its notification and drop the selection.
    m_parent.SetFocus();
    Settle();
    EXPECT_FALSE(m_edit.HasSelection());
    EXPECT_THAT(m_parent.Codes(kEditId), ElementsAre(static_cast<UINT>(EN_KILLFOCUS)));
}

TEST_F(CurrencyEdit, SelectionMessages)
{
    struct Case
    {
        int start;
        int end;
        LRESULT packed;
    };
    // A reversed range is kept as given, so (5, 2) comes back as 5 and 2 and is not sorted. When
    // either end is -1, as for no selection (-1, 0) and for everything (0, -1), the message
    // returns plain -1 instead of the two packed halves.
    const Case cases[] = {
        {2, 5, MAKELONG(2, 5)},
        {5, 2, MAKELONG(5, 2)},
        {-1, 0, -1},
        {0, -1, -1},
    };
    for (const Case& c : cases) {
        m_edit.SendMessage(EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        // Preset to a value that no case uses, so a result the message failed to write would be
        // noticed.
        DWORD start = 7;
        DWORD end = 7;
        EXPECT_EQ(m_edit.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                     reinterpret_cast<LPARAM>(&end)),
                  c.packed);
        EXPECT_EQ(static_cast<int>(start), c.start);
        EXPECT_EQ(static_cast<int>(end), c.end);
    }
    // Null pointers are skipped.
    m_edit.SendMessage(EM_SETSEL, 1, 3);
    EXPECT_EQ(m_edit.SendMessage(EM_GETSEL), MAKELONG(1, 3));
}

TEST_F(CurrencyEdit, MarginsAndAlignmentMoveTheText)
{
    // The flag selects which half of lParam counts. The first call takes only the left margin, 5,
    // and ignores the 9. The second takes only the right margin, 11, and ignores the 6.
    m_edit.SendMessage(EM_SETMARGINS, 1, MAKELONG(5, 9));
    m_edit.SendMessage(EM_SETMARGINS, 2, MAKELONG(6, 11));
    m_edit.SetFocus();
    Settle();
    // Home puts the caret in front of the first character, so the caret's x is the left edge of
    // the text.
    user_input::Type(m_edit.m_hWnd, "Home");
    const int left = CWnd::GetCaretPos().x;
    EXPECT_EQ(left, 5 + ::GetSystemMetrics(SM_CXBORDER)) << "left margin from the first call";

    CRect client;
    m_edit.GetClientRect(&client);
    CClientDC dc(&m_edit);
    const int width = dc.GetTextExtent(CString("$1,234.50")).cx;
    // Right-aligned text ends one border width before the right margin. Centred text is placed
    // around the middle of the space between the margins: in a client area 138 pixels wide that
    // middle is (5 + 127) / 2 = 66, less half the text width. Left-aligned text starts one border
    // width after the left margin.
    const struct
    {
        int alignment;
        DWORD style;
        int caretX;
    } cases[] = {
        {2, ES_RIGHT, client.right - 11 - width - ::GetSystemMetrics(SM_CXBORDER)},
        {1, ES_CENTER, (5 + client.right - 11) / 2 - width / 2},
        {0, ES_LEFT, 5 + ::GetSystemMetrics(SM_CXBORDER)},
    };
    for (const auto& c : cases) {
        m_edit.SetAlignment(c.alignment);
        EXPECT_EQ(m_edit.GetAlignment(), c.alignment);
        // ES_LEFT is zero, so left alignment shows itself by the absence of both other bits.
        EXPECT_EQ(m_edit.GetStyle() & (ES_CENTER | ES_RIGHT), c.style);
        // The caret is placed again after the alignment has changed, so its position reflects the
        // new layout.
        user_input::Type(m_edit.m_hWnd, "Home");
        EXPECT_EQ(CWnd::GetCaretPos().x, c.caretX) << c.alignment;
    }

    // The font's average width for both.
    m_edit.SendMessage(EM_SETMARGINS, 0xFFFF, 0);
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    user_input::Type(m_edit.m_hWnd, "Home");
    EXPECT_EQ(CWnd::GetCaretPos().x, metrics.tmAveCharWidth + ::GetSystemMetrics(SM_CXBORDER));
}

TEST_F(CurrencyEdit, NotifiesTheParentOfEachEdit)
{
    m_edit.SetFocus();
    Settle();
    // Drops the focus notification, so that only those of the typed digit remain.
    m_parent.m_commands.clear();
    // The caret goes to just after the "$", so the 7 becomes the leading digit: 1,234.50 turns
    // into 71,234.50. Moving the caret sends nothing, and the one digit sends exactly one update
    // followed by one change.
    user_input::Type(m_edit.m_hWnd, "Home Right 7");
    EXPECT_THAT(m_parent.Codes(kEditId),
                ElementsAre(static_cast<UINT>(EN_UPDATE), static_cast<UINT>(EN_CHANGE)));
    EXPECT_DOUBLE_EQ(m_edit.GetValue(), 71234.5);
    // A derived edit sees the keys' edits through its own operations.
    EXPECT_THAT(m_edit.m_inserted, ElementsAre("7"));
}

// Three of the editing rules again, typed on the shown edit.
TEST_F(CurrencyEdit, RealKeysEditByTheCurrencyRules)
{
    struct Case
    {
        const char* keys;
        const char* shown;
    };
    // Each case starts from "$1,234.50". A 9 typed after the "1" gives 19,234.50. Backspace in
    // front of the separator removes the 4, and the remaining 123 needs no comma. Delete after the
    // "$" removes the 1 together with its comma.
    const Case cases[] = {
        {"Home Right Right 9", "$19|,234.50"},
        {"End Left Left Left Backspace", "$123.|50"},
        {"Home Right Delete", "$|234.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        m_edit.SetValue(1234.5);
        // From the second case on, the edit still has the focus from the case before. Moving it
        // away first makes each case begin with a real focus change.
        m_parent.SetFocus();
        m_edit.SetFocus();
        Settle();
        user_input::Type(m_edit.m_hWnd, c.keys);
        EXPECT_EQ(Shown(m_edit), c.shown);
        // The text the window reports and the text the edit holds must still agree after an edit
        // by keys.
        EXPECT_EQ(WindowText(m_edit), std::string(m_edit.GetText()));
    }
}

TEST_F(CurrencyEdit, CopyAndPasteRoundTripTheAmount)
{
    ASSERT_TRUE(m_other.Create(WS_CHILD | WS_VISIBLE, CRect(20, 80, 160, 104), &m_parent,
                               kOtherId));
    m_edit.SetValue(-98765.43);
    Settle();
    m_edit.SetFocus();
    Settle();
    user_input::Type(m_edit.m_hWnd, "Ctrl+C");
    EXPECT_EQ(ClipboardText(), "($98,765.43)");
    // Taking the focus selects the whole text, so the paste below replaces the amount instead of
    // inserting into it.
    m_other.SetFocus();
    Settle();
    user_input::Type(m_other.m_hWnd, "Ctrl+V");
    EXPECT_DOUBLE_EQ(m_other.GetValue(), -98765.43);
    EXPECT_EQ(WindowText(m_other), "($98,765.43)");

    // Into the middle of the number only the digits go.
    user_input::Type(m_other.m_hWnd, "Home Right Right Right Ctrl+V");
    // Home and three Rights put the caret after "($9". The pasted "($98,765.43)" gives up its
    // brackets, symbol, comma and separator, which leaves 9876543. Between the 9 and the 8,765.43
    // that makes 998765438765.43, grouped again for display.
    EXPECT_EQ(WindowText(m_other), "($998,765,438,765.43)");
}

TEST_F(CurrencyEdit, CutAndClearRemoveTheSelection)
{
    m_edit.SetSel(1, 3);    // "1,"
    // Cut copies the selected characters as they stand, here with the comma, and then removes
    // them. The end index is exclusive, so 1 to 3 covers two characters.
    m_edit.SendMessage(WM_CUT);
    EXPECT_EQ(ClipboardText(), "1,");
    EXPECT_EQ(WindowText(m_edit), "$234.50");

    m_edit.SetSel(1, 2);    // "2"
    // Sent as a command, the way the context menu reports its Delete item.
    m_edit.SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
    EXPECT_EQ(WindowText(m_edit), "$34.50");
    // This also sets up the next step, which needs an edit without a selection.
    EXPECT_FALSE(m_edit.HasSelection());
    // Without a selection the value becomes 0.
    m_edit.SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
    EXPECT_EQ(WindowText(m_edit), "$0.00");
    EXPECT_DOUBLE_EQ(m_edit.GetValue(), 0.0);
}

// Grayed items of the context menu, by command.
struct MenuCase
{
    const char* name;
    BOOL readOnly;
    BOOL selection;
    BOOL undo;
    const char* clipboard;
    // The commands expected to be gray. The test requires those not listed to be enabled, so each
    // case checks both sides.
    std::vector<UINT> grayed;
};

TEST_F(CurrencyEdit, ContextMenuGraysWhatCannotRun)
{
    // The "abc" on the clipboard is text but no amount, so Paste has to be gray although there is
    // something to paste. In the read-only case Copy and Select All stay enabled, because they
    // change nothing.
    const MenuCase cases[] = {
        {"Idle", FALSE, FALSE, FALSE, "abc", {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY,
                                             ID_EDIT_PASTE, ID_EDIT_CLEAR}},
        {"Everything", FALSE, TRUE, TRUE, "$5.00", {}},
        {"ReadOnly", TRUE, TRUE, TRUE, "$5.00", {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_PASTE,
                                                 ID_EDIT_CLEAR}},
    };
    const UINT commands[] = {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
                             ID_EDIT_CLEAR, ID_EDIT_SELECT_ALL};
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the edit writable and empties the undo buffer, so that nothing carries over from
        // the case before. The read-only state is applied only after the value and the selection
        // are prepared.
        m_edit.SetReadOnly(FALSE);
        m_edit.SendMessage(EM_EMPTYUNDOBUFFER);
        // Adding 1 guarantees a different value. Setting an equal one would leave the undo buffer
        // empty.
        if (c.undo)
            m_edit.SetValue(m_edit.GetValue() + 1.0);
        // The range -1 to 0 means no selection, and 0 to -1 means the whole text.
        m_edit.SetSel(c.selection ? 0 : -1, c.selection ? -1 : 0);
        m_edit.SetReadOnly(c.readOnly);
        PutOnClipboard(c.clipboard);
        CMenu* menu = m_edit.CreateContextMenu();
        ASSERT_NE(menu, nullptr);
        // Six commands and two separators.
        ASSERT_EQ(menu->GetMenuItemCount(), 8u);
        for (const UINT command : commands) {
            const bool grayed = (menu->GetMenuState(command, MF_BYCOMMAND) & MF_GRAYED) != 0;
            const bool expected =
                std::find(c.grayed.begin(), c.grayed.end(), command) != c.grayed.end();
            EXPECT_EQ(grayed, expected) << command;
        }
        // The menu goes back to the edit that made it instead of being deleted here.
        m_edit.DestroyContextMenu(menu);
    }
}

TEST_F(CurrencyEdit, ContextMenuItemsInOrder)
{
    CMenu* menu = m_edit.CreateContextMenu();
    ASSERT_NE(menu, nullptr);
    // The separators report id 0 and an empty text. They count as positions, so the loop below
    // runs over all eight entries.
    const UINT ids[] = {ID_EDIT_UNDO, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
                        ID_EDIT_CLEAR, 0, ID_EDIT_SELECT_ALL};
    const char* texts[] = {"&Undo\tCtrl+Z", "", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                           "&Paste\tCtrl+V", "&Delete\tDelete", "", "Select &All"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(menu->GetMenuItemID(i), ids[i]) << i;
        CString text;
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        EXPECT_EQ(std::string(text), texts[i]) << i;
    }
    m_edit.DestroyContextMenu(menu);
}

TEST_F(CurrencyEdit, ReadOnlyRefusesChangesButCopies)
{
    // Gives undo something to do: without the read-only flag WM_UNDO would bring back 1234.5. The
    // valid amount on the clipboard and the full selection do the same for paste, cut and clear,
    // so the refusals below are real ones.
    m_edit.SetValue(77.0);
    m_edit.SendMessage(EM_SETREADONLY, TRUE);
    ASSERT_TRUE(m_edit.IsReadOnly());
    EXPECT_EQ(m_edit.GetBackgroundColor(), ::GetSysColor(COLOR_BTNFACE));
    PutOnClipboard("$5.00");
    m_edit.SelectAll();
    for (const UINT message : {WM_CUT, WM_PASTE, WM_UNDO})
        m_edit.SendMessage(message);
    m_edit.SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
    m_edit.SetFocus();
    Settle();
    // Tries an insertion, both kinds of deletion and the sign key, with the caret placed inside
    // the text.
    user_input::Type(m_edit.m_hWnd, "Home Right 5 Delete Backspace -");
    EXPECT_EQ(WindowText(m_edit), "$77.00");
    EXPECT_DOUBLE_EQ(m_edit.GetValue(), 77.0);
    EXPECT_EQ(ClipboardText(), "$5.00") << "cut must not copy either";

    m_edit.SelectAll();
    m_edit.SendMessage(WM_COPY);
    EXPECT_EQ(ClipboardText(), "$77.00");

    // The probe: a pixel of the background beside the text.
    std::filesystem::create_directories("artefacts");
    ASSERT_TRUE(user_input::SaveWindowPng(m_edit.m_hWnd, "artefacts/currency-edit-readonly.png"));
    const QImage image("artefacts/currency-edit-readonly.png");
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(image.pixelColor(image.width() - 5, image.height() / 2),
              QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
}

TEST_F(CurrencyEdit, PasteReadsNoFurtherThanTheBlock)
{
    // Text from elsewhere need not end in a zero: the block's end ends it.
    const char text[] = "$5.00";
    // The length without the terminating zero, so the block holds exactly the five characters.
    const std::size_t length = std::strlen(text);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ASSERT_TRUE(::EmptyClipboard());
    const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, length);
    std::memcpy(::GlobalLock(block), text, length);
    ::GlobalUnlock(block);
    ASSERT_NE(::SetClipboardData(CF_TEXT, block), nullptr);
    ::CloseClipboard();

    // The whole old amount is selected, so the pasted one replaces it and the value can be
    // compared directly.
    m_edit.SelectAll();
    m_edit.SendMessage(WM_PASTE);
    EXPECT_DOUBLE_EQ(m_edit.GetValue(), 5.0);
}

TEST_F(CurrencyEdit, EmptyTextIsNotCopied)
{
    // A copy that emptied the clipboard before finding that there was nothing to put there would
    // lose this text.
    PutOnClipboard("kept");
    m_edit.SetWindowTextDirect("");
    m_edit.SelectAll();
    m_edit.SendMessage(WM_COPY);
    EXPECT_EQ(ClipboardText(), "kept");
}

TEST_F(CurrencyEdit, CalculatorKeysWithAndWithoutAButton)
{
    struct Case
    {
        const char* keys;
        BOOL button;
        int opened;
    };
    // F4 and Alt+Down open the calculator with or without a button, while F2 does so only when the
    // edit has one.
    const Case cases[] = {
        {"F4", FALSE, 1}, {"Alt+Down", FALSE, 1}, {"F2", FALSE, 0},
        {"F4", TRUE, 1},  {"Alt+Down", TRUE, 1},  {"F2", TRUE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.button ? " with a button" : " without"));
        if (c.button)
            m_edit.SetButtonBitmap(static_cast<WORD>(IDB_GX_DROP_BUTTON));
        else
            m_edit.SetButtonBitmap();
        // The counter runs on across cases, so it is reset before the key is typed.
        m_edit.m_calculators = 0;
        m_edit.SetFocus();
        Settle();
        user_input::Type(m_edit.m_hWnd, c.keys);
        Settle();
        EXPECT_EQ(m_edit.m_calculators, c.opened);
        const HWND focus = ::GetFocus();
        if (c.opened != 0) {
            EXPECT_NE(focus, m_edit.m_hWnd) << "the calculator takes the focus";
            // Esc goes to the window that now has the focus, which is the calculator, and closes
            // it so the next case starts without one.
            user_input::Type(focus, "Esc");
            Settle();
        }
        // Which of the two windows gets the focus back is left open here, but it must not stay on
        // a calculator that has been closed.
        EXPECT_EQ(::GetFocus() == m_edit.m_hWnd || ::GetFocus() == m_parent.m_hWnd, true);
    }
}

TEST_F(CurrencyEdit, CalculatorReportsToADerivedEdit)
{
    m_edit.SetFocus();
    Settle();
    user_input::Type(m_edit.m_hWnd, "F4");
    Settle();
    // The test has no pointer to the calculator and finds it through the focus, which it takes
    // when it opens.
    const HWND calculator = ::GetFocus();
    ASSERT_NE(calculator, m_edit.m_hWnd);
    // Opened below the edit.
    CRect editRect;
    m_edit.GetWindowRect(&editRect);
    CRect calcRect;
    ::GetWindowRect(calculator, &calcRect);
    // Both rectangles are in screen coordinates. The edit sits near the top of the only monitor,
    // so there is room below it.
    EXPECT_EQ(calcRect.top, editRect.bottom);
    user_input::Type(calculator, "7 * 8 Enter");
    Settle();
    // The result 56 arrives as text with a trailing point. It reaches the derived class through
    // the message map, and Enter closes the calculator at once.
    EXPECT_THAT(m_edit.m_reports, ElementsAre("56."));
    EXPECT_FALSE(::IsWindow(calculator));
    // Taking over the result is up to the derived class. This one only records the text, so the
    // amount must be unchanged.
    EXPECT_DOUBLE_EQ(m_edit.GetValue(), 1234.5) << "the edit itself leaves the result alone";
}

TEST_F(CurrencyEdit, ReplacesADialogEdit)
{
    // Its place in the tab order: between these two, whichever comes first.
    CWnd first;
    ASSERT_TRUE(first.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), &m_parent, 601));
    CEdit original;
    // The styles are a mix of those the currency edit has to keep and those it has to drop. The
    // checks after the replacement separate the two groups.
    ASSERT_TRUE(original.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_RIGHT | ES_MULTILINE |
                                    ES_UPPERCASE | ES_AUTOVSCROLL | ES_WANTRETURN,
                                CRect(10, 90, 130, 112), &m_parent, kOtherId));
    // A stock font has a fixed handle, so whether the new control took over the font can be
    // checked by comparing handles.
    const HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    original.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font));
    ASSERT_EQ(reinterpret_cast<HFONT>(original.SendMessage(WM_GETFONT)), font);
    const HWND oldHandle = original.m_hWnd;
    CWnd last;
    ASSERT_TRUE(last.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), &m_parent, 602));
    const HWND previous = ::GetWindow(oldHandle, GW_HWNDPREV);
    const HWND next = ::GetWindow(oldHandle, GW_HWNDNEXT);
    // Makes sure the original really stands between the two siblings. Otherwise the neighbour
    // checks at the end would prove little about its place.
    ASSERT_TRUE((previous == first.m_hWnd && next == last.m_hWnd) ||
                (previous == last.m_hWnd && next == first.m_hWnd));

    ASSERT_TRUE(m_other.ReplaceDlgItem(&m_parent, kOtherId));
    EXPECT_FALSE(::IsWindow(oldHandle));
    EXPECT_EQ(m_parent.GetDlgItem(kOtherId)->m_hWnd, m_other.m_hWnd);
    // The mask covers ES_MULTILINE, ES_UPPERCASE, ES_AUTOVSCROLL and ES_WANTRETURN, which the
    // original had and which must not carry over. The tab stop and the right alignment must.
    EXPECT_EQ(m_other.GetStyle() & 0x107Cu, 0u);
    EXPECT_EQ(m_other.GetStyle() & (WS_TABSTOP | ES_RIGHT),
              static_cast<DWORD>(WS_TABSTOP | ES_RIGHT));
    CRect rect;
    m_other.GetWindowRect(&rect);
    // GetWindowRect returns screen coordinates, while the original's rectangle was given relative
    // to the parent.
    m_parent.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(10, 90, 130, 112));
    EXPECT_EQ(reinterpret_cast<HFONT>(m_other.SendMessage(WM_GETFONT)), font);
    EXPECT_EQ(WindowText(m_other), "$0.00");
    EXPECT_EQ(::GetWindow(m_other.m_hWnd, GW_HWNDPREV), previous);
    EXPECT_EQ(::GetWindow(m_other.m_hWnd, GW_HWNDNEXT), next);

    // Nothing to replace: a missing id, or a window that is no edit.
    CTestCurrencyEdit spare;
    EXPECT_FALSE(spare.ReplaceDlgItem(&m_parent, 999));
    // The id now belongs to m_other, which took the place of the plain edit.
    EXPECT_FALSE(spare.ReplaceDlgItem(&m_parent, kOtherId)) << "already a currency edit";
    // A refused replacement leaves the object without a window.
    EXPECT_EQ(spare.m_hWnd, nullptr);
}

TEST_F(CurrencyEdit, ClickSelectsAllOutsideTheNumber)
{
    // Focus selects the whole text. It is taken before the clicks, so the click inside the number
    // has to drop that selection and set the caret.
    m_edit.SetFocus();
    Settle();
    CClientDC dc(&m_edit);
    const int border = ::GetSystemMetrics(SM_CXBORDER);
    // Screen points of the middle of a character's left or right half.
    const auto at = [&](const char* before) {
        // The point lies one pixel into the character that follows the given text, so a click
        // there puts the caret in front of that character. For "$1,2" this is the 3, and the caret
        // ends up at index 4.
        CPoint point(border + dc.GetTextExtent(CString(before)).cx + 1, 8);
        m_edit.ClientToScreen(&point);
        return point;
    };
    struct Case
    {
        const char* name;
        CPoint point;
        const char* shown;
        BOOL all;
    };
    const Case cases[] = {
        {"OnTheSymbol", at(""), "$1,234.50|", TRUE},
        {"InTheNumber", at("$1,2"), "$1,2|34.50", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user_input::LeftPress(m_edit.m_hWnd, c.point);
        // The selecting state lasts from press to release, so it is checked between the two.
        // Afterwards the mouse capture must be gone as well.
        EXPECT_TRUE(m_edit.IsMouseSelecting());
        user_input::LeftRelease(m_edit.m_hWnd, c.point);
        Settle();
        EXPECT_FALSE(m_edit.IsMouseSelecting());
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        int start = 0;
        int end = 0;
        m_edit.GetSel(start, end);
        EXPECT_EQ(start == 0 && end == -1, c.all ? true : false);
        if (!c.all) {
            EXPECT_EQ(Shown(m_edit), c.shown);
        }
    }
    // A drag selects what it passes.
    user_input::LeftPress(m_edit.m_hWnd, at("$"));
    user_input::MouseMove(m_edit.m_hWnd, at("$1,23"), true);
    user_input::LeftRelease(m_edit.m_hWnd, at("$1,23"));
    Settle();
    CString selected;
    int start = 0;
    int end = 0;
    m_edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 5);
}

TEST_F(CurrencyEdit, DecimalLineTakesTheSeparatorsPlace)
{
    CGXBCurrencyEdit::Format format(FALSE);
    const COLORREF red = RGB(255, 0, 0);
    format.SetLineColor(red);
    std::filesystem::create_directories("artefacts");
    // Taken before the format is applied, so this picture shows the ordinary separator for
    // comparison.
    ASSERT_TRUE(user_input::SaveWindowPng(m_edit.m_hWnd, "artefacts/currency-edit-plain.png"));
    format.SetDecimalLine(TRUE);
    // The edit has its own format, so the changes to the local one count only once it is passed
    // in.
    m_edit.SetFormat(format);
    Settle();
    ASSERT_TRUE(user_input::SaveWindowPng(m_edit.m_hWnd, "artefacts/currency-edit-line.png"));
    const QImage plain("artefacts/currency-edit-plain.png");
    const QImage line("artefacts/currency-edit-line.png");

    // The window image includes the one-pixel border.
    CClientDC dc(&m_edit);
    // One pixel for the border in the image, then the inset of the text inside the client area.
    const int left = 1 + ::GetSystemMetrics(SM_CXBORDER);
    const int before = left + dc.GetTextExtent(CString("$1,234")).cx;
    const int after = left + dc.GetTextExtent(CString("$1,234.")).cx;
    // The line stands in the middle of a blank that takes the separator's place, so its column is
    // measured from the width of a space and not of the point.
    const int x = before + dc.GetTextExtent(CString(" ")).cx / 2;
    const QColor window(GetRValue(::GetSysColor(COLOR_WINDOW)),
                        GetGValue(::GetSysColor(COLOR_WINDOW)),
                        GetBValue(::GetSysColor(COLOR_WINDOW)));
    // Any pixel that is not the window colour counts as ink. The first and last rows are left out
    // because they belong to the border.
    const auto inkIn = [&](const QImage& image, int column) {
        for (int y = 1; y < image.height() - 1; ++y)
            if (image.pixelColor(column, y) != window)
                return true;
        return false;
    };
    // The plain text has the separator's ink between the two widths.
    bool separator = false;
    for (int column = before; column < after; ++column)
        separator = separator || inkIn(plain, column);
    EXPECT_TRUE(separator) << "the probe does not find the separator";
    // With the line, the same columns are clear but for the line itself, which is red from
    // top to bottom of the text area.
    for (int column = before; column < after; ++column) {
        if (column != x) {
            EXPECT_FALSE(inkIn(line, column)) << column;
        }
    }
    for (int y = 1; y < line.height() - 1; ++y)
        EXPECT_EQ(line.pixelColor(x, y), QColor(255, 0, 0)) << y;
    // The blank is wider than the separator: the fraction moves right by the difference and
    // is drawn whole, not cut at the end of the separator's text.
    const int fraction = dc.GetTextExtent(CString("50")).cx;
    // If a blank is 4 pixels wide and the point 3, for example, the shift is 1, and each fraction
    // column of the plain picture must appear one pixel further right.
    const int shift = dc.GetTextExtent(CString(" ")).cx - dc.GetTextExtent(CString(".")).cx;
    for (int column = 0; column < fraction; ++column)
        for (int y = 1; y < line.height() - 1; ++y)
            ASSERT_EQ(line.pixelColor(after + shift + column, y), plain.pixelColor(after + column, y))
                << "fraction column " << column << ", row " << y;
}

TEST_F(CurrencyEdit, AltBackspaceUndoes)
{
    // The set-up emptied the undo buffer at 1234.5, so this change leaves exactly that amount to
    // go back to.
    m_edit.SetValue(5.0);
    m_edit.SetFocus();
    Settle();
    user_input::Type(m_edit.m_hWnd, "Alt+Backspace");
    Settle();
    EXPECT_DOUBLE_EQ(m_edit.GetValue(), 1234.5) << "Alt+Backspace undoes";
}

TEST_F(CurrencyEdit, SelectionIsDrawnInTheHighlightColours)
{
    // The test does not give the edit the focus, so the selection has to be drawn highlighted
    // without it.
    m_edit.SetSel(3, 6);    // "234"
    Settle();
    std::filesystem::create_directories("artefacts");
    ASSERT_TRUE(user_input::SaveWindowPng(m_edit.m_hWnd, "artefacts/currency-edit-selection.png"));
    const QImage image("artefacts/currency-edit-selection.png");
    CClientDC dc(&m_edit);
    const int left = 1 + ::GetSystemMetrics(SM_CXBORDER);
    const int start = left + dc.GetTextExtent(CString("$1,")).cx;
    const int end = left + dc.GetTextExtent(CString("$1,234")).cx;
    const auto colour = [](int index) {
        const COLORREF c = ::GetSysColor(index);
        return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
    };
    // The top row of the text lies above every glyph: the selected part's background shows
    // there, and the window's beside it.
    const int top = 1 + ::GetSystemMetrics(SM_CYBORDER);
    EXPECT_EQ(image.pixelColor((start + end) / 2, top), colour(COLOR_HIGHLIGHT));
    // Two pixels to either side of the selection are enough to leave its background, which must
    // end exactly at the selected characters.
    EXPECT_EQ(image.pixelColor(start - 2, top), colour(COLOR_WINDOW));
    EXPECT_EQ(image.pixelColor(end + 2, top), colour(COLOR_WINDOW));
}

// Runs without the fixture because a window class cannot be unregistered while a window of it
// exists.
TEST(CurrencyEditClass, FailedRegistrationThrows)
{
    // Makes sure there is a class to unregister, even when this test runs alone.
    GXRegisterInputWidgets();
    ASSERT_TRUE(UnregisterClass(CGXBCurrencyEdit::kClassName, AfxGetInstanceHandle()));
    // Only the next registration fails. The creation further down depends on the one after it
    // succeeding.
    FailNextRegisterClass();
    bool thrown = false;
    try {
        CGXBCurrencyEdit::RegisterWindowClass();
    } catch (CResourceException* e) {
        thrown = true;
        // Framework exceptions are thrown by pointer, and the handler that ends them has to
        // release them through Delete.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    // Registered on first use again.
    CGXBCurrencyEdit edit;
    // Nothing here registers the class after the failure, so a successful Create shows that the
    // edit does so itself.
    ASSERT_TRUE(edit.Create(WS_POPUP, CRect(0, 0, 100, 20), nullptr, 0));
    WNDCLASS wc{};
    EXPECT_TRUE(GetClassInfo(AfxGetInstanceHandle(), CGXBCurrencyEdit::kClassName, &wc));
    EXPECT_EQ(wc.hCursor, ::LoadCursor(nullptr, IDC_IBEAM));
    // The window is destroyed while its object on the stack still exists.
    edit.DestroyWindow();
}

} // namespace
