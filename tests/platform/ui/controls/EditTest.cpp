#include "platform/ui/framework/Edit.h"

#include "platform/ui/framework/Font.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WndQt.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

constexpr UINT kIdEdit = 301;
constexpr UINT kIdOther = 302;

// Records the edit notifications its parent receives.
class CEditParent : public CWnd
{
public:
    std::vector<UINT> m_codes;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kIdEdit)
            m_codes.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

// An edit whose class drops chosen key messages without passing them on, as a subclass that
// handles a key itself does.
class CFilteringEdit : public CEdit
{
public:
    std::vector<UINT> m_drop;    // messages not given to the default processing

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        for (const UINT m : m_drop)
            if (m == message)
                return 0;
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

class Edit : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Edits",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 250, 100, 270), &m_parent,
                                   kIdOther));
    }
    void Make(DWORD style, CEdit& edit, const CRect& rect = CRect(10, 10, 210, 40))
    {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | style, rect, &m_parent, kIdEdit));
        m_parent.m_codes.clear();
    }
    // Types into the focused edit as the user would: the key goes to the window system first.
    void Key(CEdit& edit, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        if (::GetFocus() != edit.m_hWnd)
            edit.SetFocus();
        QTest::keyClick(WidgetFromHandle(edit.m_hWnd), key, mods);
        AfxPumpPendingMessages();
    }
    void Type(CEdit& edit, const char* text)
    {
        if (::GetFocus() != edit.m_hWnd)
            edit.SetFocus();
        for (const char* p = text; *p != '\0'; ++p) {
            QTest::keyClick(WidgetFromHandle(edit.m_hWnd), *p);
            AfxPumpPendingMessages();
        }
    }
    static CString Text(const CEdit& edit)
    {
        CString text;
        edit.GetWindowText(text);
        return text;
    }
    CEditParent m_parent;
    CEdit m_other;
};

// What typing does under each style: case rules apply to typed text, ES_NUMBER refuses
// anything but digits, read-only refuses everything.
struct StyleCase
{
    const char* name;
    DWORD style;
    const char* typed;
    const char* expected;
};

const StyleCase kStyleCases[] = {
    {"Plain", ES_AUTOHSCROLL, "aB1", "aB1"},
    {"Uppercase", ES_AUTOHSCROLL | ES_UPPERCASE, "aB1", "AB1"},
    {"Lowercase", ES_AUTOHSCROLL | ES_LOWERCASE, "aB1", "ab1"},
    {"NumberKeepsDigitsOnly", ES_AUTOHSCROLL | ES_NUMBER, "1a2-3", "123"},
    {"ReadOnly", ES_AUTOHSCROLL | ES_READONLY, "abc", ""},
    {"MultilineUppercase", ES_MULTILINE | ES_UPPERCASE, "ab", "AB"},
};

TEST_F(Edit, TypingFollowsTheStyle)
{
    for (const StyleCase& c : kStyleCases) {
        SCOPED_TRACE(c.name);
        CEdit edit;
        Make(c.style, edit);
        Type(edit, c.typed);
        EXPECT_STREQ(Text(edit), c.expected);
        edit.DestroyWindow();
    }
}

TEST_F(Edit, PasswordStyleAndCharacterHideTheText)
{
    CEdit edit;
    Make(ES_AUTOHSCROLL | ES_PASSWORD, edit);
    auto* line = WidgetFromHandle(edit.m_hWnd)->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    Type(edit, "secret");
    EXPECT_STREQ(Text(edit), "secret");    // the window's text stays the real one

    CEdit plain;
    Make(ES_AUTOHSCROLL, plain);
    auto* plainLine = WidgetFromHandle(plain.m_hWnd)->findChild<QLineEdit*>();
    EXPECT_EQ(plainLine->echoMode(), QLineEdit::Normal);
    plain.SetPasswordChar('*');
    EXPECT_EQ(plain.GetPasswordChar(), '*');
    EXPECT_EQ(plainLine->echoMode(), QLineEdit::Password);
    plain.SetPasswordChar(0);
    EXPECT_EQ(plainLine->echoMode(), QLineEdit::Normal);
}

// Without ES_AUTOHSCROLL a single-line edit takes only what fits its width.
TEST_F(Edit, WithoutAutoHScrollTextStopsAtTheWidth)
{
    CEdit narrow;
    Make(0, narrow, CRect(10, 10, 40, 30));
    Type(narrow, "wwwwwwwwwwwwwwwwwwww");
    const int kept = Text(narrow).GetLength();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 20);
    EXPECT_EQ(std::count(m_parent.m_codes.begin(), m_parent.m_codes.end(), UINT{EN_MAXTEXT}),
              20 - kept);

    CEdit wide;
    Make(ES_AUTOHSCROLL, wide, CRect(10, 40, 40, 60));
    Type(wide, "wwwwwwwwwwwwwwwwwwww");
    EXPECT_EQ(Text(wide).GetLength(), 20);
}

TEST_F(Edit, MultilineEnterAndTextUseCrLf)
{
    CEdit edit;
    Make(ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, edit, CRect(10, 10, 210, 110));
    Type(edit, "ab");
    Key(edit, Qt::Key_Return);
    Type(edit, "cd");
    EXPECT_STREQ(Text(edit), "ab\r\ncd");
    EXPECT_EQ(edit.GetWindowTextLength(), 6);
    EXPECT_EQ(edit.GetLineCount(), 2);

    edit.SetWindowText("one\r\ntwo\r\nthree");
    EXPECT_EQ(edit.GetLineCount(), 3);
    EXPECT_STREQ(Text(edit), "one\r\ntwo\r\nthree");
}

// Offsets count bytes of the narrow text, the line break as its two characters.
struct LineCase
{
    const char* name;
    int offset;
    int line;
    int lineIndex;    // where that line starts
};

// "one\r\ntwo\r\nthree": line 0 is bytes 0-2 (the break 3-4), line 1 starts at 5, line 2 at 10.
const LineCase kLineCases[] = {
    {"Start", 0, 0, 0},
    {"EndOfFirst", 3, 0, 0},
    {"SecondLine", 5, 1, 5},
    {"InSecond", 7, 1, 5},
    {"Third", 10, 2, 10},
    {"PastEnd", 99, 2, 10},
};

TEST_F(Edit, LineFromCharAndLineIndexCountTheBreak)
{
    CEdit edit;
    Make(ES_MULTILINE, edit, CRect(10, 10, 210, 110));
    edit.SetWindowText("one\r\ntwo\r\nthree");
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edit.LineFromChar(c.offset), c.line);
        EXPECT_EQ(edit.LineIndex(c.line), c.lineIndex);
    }
    edit.SetSel(7, 7);
    EXPECT_EQ(edit.LineFromChar(-1), 1);    // -1: the caret's line
    EXPECT_EQ(edit.LineLength(7), 3);
}

// Selections are byte offsets of the UTF-8 text: "añb" is 'a' (1 byte), 'ñ' (2), 'b' (1).
struct SelCase
{
    const char* name;
    int start;
    int end;
    int gotStart;
    int gotEnd;
};

const SelCase kSelCases[] = {
    {"Caret", 1, 1, 1, 1},
    {"WholeWideChar", 1, 3, 1, 3},
    {"All", 0, -1, 0, 4},
    {"Reversed", 4, 3, 3, 4},
    {"PastEndClamps", 2 + 1, 50, 3, 4},
};

TEST_F(Edit, SelectionsAreByteOffsets)
{
    CEdit edit;
    Make(ES_AUTOHSCROLL, edit);
    edit.SetWindowText("a\xC3\xB1" "b");
    for (const SelCase& c : kSelCases) {
        SCOPED_TRACE(c.name);
        edit.SetSel(c.start, c.end);
        int start = -1, end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, c.gotStart);
        EXPECT_EQ(end, c.gotEnd);
        EXPECT_EQ(edit.GetSel(), static_cast<DWORD>(MAKELONG(c.gotStart, c.gotEnd)));
    }
}

TEST_F(Edit, ReplaceSelReplacesTheSelectionAndLeavesTheCaretAfterIt)
{
    CEdit edit;
    Make(ES_AUTOHSCROLL, edit);
    edit.SetWindowText("Logger 7 ready");
    edit.SetSel(7, 8);
    edit.ReplaceSel("12");
    EXPECT_STREQ(Text(edit), "Logger 12 ready");
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 9);
    EXPECT_EQ(end, 9);
}

TEST_F(Edit, ModifyFlagFollowsTypingNotSetText)
{
    CEdit edit;
    Make(ES_AUTOHSCROLL, edit);
    edit.SetWindowText("abc");
    EXPECT_FALSE(edit.GetModify());
    Type(edit, "d");
    EXPECT_TRUE(edit.GetModify());
    edit.SetModify(FALSE);
    EXPECT_FALSE(edit.GetModify());
    edit.SetWindowText("new");
    EXPECT_FALSE(edit.GetModify());
}

TEST_F(Edit, LimitTextStopsTypingAndReportsMaxText)
{
    CEdit edit;
    Make(ES_AUTOHSCROLL, edit);
    edit.LimitText(3);
    EXPECT_EQ(edit.GetLimitText(), 3u);
    Type(edit, "abcd");
    EXPECT_STREQ(Text(edit), "abc");
    EXPECT_EQ(std::count(m_parent.m_codes.begin(), m_parent.m_codes.end(), UINT{EN_MAXTEXT}), 1);
    // A two-byte character does not fit the one byte left after "ab".
    edit.SetWindowText("ab");
    edit.SetSel(2, 2);
    edit.ReplaceSel("\xC3\xB1");
    EXPECT_STREQ(Text(edit), "ab");
}

TEST_F(Edit, SetReadOnlyChangesTheStyleAndStopsTyping)
{
    CEdit edit;
    Make(ES_AUTOHSCROLL, edit);
    EXPECT_TRUE(edit.SetReadOnly(TRUE));
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    Type(edit, "x");
    EXPECT_STREQ(Text(edit), "");
    edit.SetReadOnly(FALSE);
    EXPECT_FALSE(edit.GetStyle() & ES_READONLY);
    Type(edit, "x");
    EXPECT_STREQ(Text(edit), "x");
}

TEST_F(Edit, UndoTakesBackTypingButNotSetText)
{
    for (const DWORD style : {DWORD{ES_AUTOHSCROLL}, DWORD{ES_MULTILINE}}) {
        SCOPED_TRACE(style == ES_MULTILINE ? "multi" : "single");
        CEdit edit;
        Make(style, edit);
        edit.SetWindowText("abc");
        EXPECT_FALSE(edit.CanUndo());
        edit.SetSel(3, 3);
        Type(edit, "d");
        EXPECT_TRUE(edit.CanUndo());
        EXPECT_TRUE(edit.Undo());
        EXPECT_STREQ(Text(edit), "abc");
        edit.DestroyWindow();
    }
}

TEST_F(Edit, CharFromPosGivesOffsetAndLine)
{
    CEdit single;
    Make(ES_AUTOHSCROLL, single);
    single.SetWindowText("abcdef");
    EXPECT_EQ(LOWORD(single.CharFromPos(CPoint(0, 5))), 0);
    EXPECT_EQ(LOWORD(single.CharFromPos(CPoint(199, 5))), 6);
    const CPoint third = single.PosFromChar(3);
    EXPECT_EQ(LOWORD(single.CharFromPos(CPoint(third.x + 1, 5))), 3);

    CEdit multi;
    Make(ES_MULTILINE, multi, CRect(10, 50, 210, 150));
    multi.SetWindowText("ab\r\ncd");
    const CPoint second = multi.PosFromChar(5);    // 'd' on line 1
    EXPECT_GT(second.y, 0);
    const auto hit = static_cast<DWORD>(multi.CharFromPos(CPoint(second.x + 1, second.y + 2)));
    EXPECT_EQ(LOWORD(hit), 5);
    EXPECT_EQ(HIWORD(hit), 1);
}

TEST_F(Edit, TypingSendsUpdateThenChangeAndFocusIsNotified)
{
    CEdit edit;
    Make(ES_AUTOHSCROLL, edit);
    edit.SetFocus();
    Type(edit, "a");
    m_other.SetFocus();
    const std::vector<UINT> expected{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_KILLFOCUS};
    EXPECT_EQ(m_parent.m_codes, expected);
}

TEST_F(Edit, SetTextNotifiesChangeOnlyForSingleLine)
{
    CEdit single;
    Make(ES_AUTOHSCROLL, single);
    single.SetWindowText("x");
    const std::vector<UINT> both{EN_UPDATE, EN_CHANGE};
    EXPECT_EQ(m_parent.m_codes, both);

    CEdit multi;
    Make(ES_MULTILINE, multi, CRect(10, 50, 210, 150));
    multi.SetWindowText("x");
    EXPECT_TRUE(m_parent.m_codes.empty());
}

// The default processing splits as the window system's: navigation and Delete act on
// WM_KEYDOWN, text and Backspace on WM_CHAR. Each row drops one kind of message and checks
// which keys still work.
struct SplitCase
{
    const char* name;
    UINT dropped;
    Qt::Key key;
    const char* expected;    // the text after the key on "abc" with the caret after 'b'
    int caret;
};

const SplitCase kSplitCases[] = {
    {"CharsWithoutKeyDown", WM_KEYDOWN, Qt::Key_X, "abxc", 3},
    {"BackspaceWithoutKeyDown", WM_KEYDOWN, Qt::Key_Backspace, "ac", 1},
    {"DeleteNeedsKeyDown", WM_KEYDOWN, Qt::Key_Delete, "abc", 2},
    {"LeftNeedsKeyDown", WM_KEYDOWN, Qt::Key_Left, "abc", 2},
    {"DeleteWithoutChar", WM_CHAR, Qt::Key_Delete, "ab", 2},
    {"LeftWithoutChar", WM_CHAR, Qt::Key_Left, "abc", 1},
    {"TextNeedsChar", WM_CHAR, Qt::Key_X, "abc", 2},
    {"BackspaceNeedsChar", WM_CHAR, Qt::Key_Backspace, "abc", 2},
};

TEST_F(Edit, DefaultProcessingSplitsBetweenKeyDownAndChar)
{
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.name);
        CFilteringEdit edit;
        Make(ES_AUTOHSCROLL, edit);
        edit.SetWindowText("abc");
        edit.SetFocus();
        edit.SetSel(2, 2);
        edit.m_drop = {c.dropped};
        Key(edit, c.key);
        EXPECT_STREQ(Text(edit), c.expected);
        int start = 0, end = 0;
        edit.GetSel(start, end);
        EXPECT_EQ(end, c.caret);
        edit.DestroyWindow();
    }
}

// HideCaret on a native edit hides the edit's own text cursor, counting nested hides as the
// caret does; ShowCaret past the hides fails.
TEST_F(Edit, HideCaretHidesTheNativeCursorUntilShownAsOftenAsHidden)
{
    struct Row { const char* name; DWORD style; };
    for (const Row& row : {Row{"SingleLine", 0u}, Row{"MultiLine", DWORD{ES_MULTILINE}}}) {
        SCOPED_TRACE(row.name);
        CEdit edit;
        Make(row.style, edit, CRect(10, 50, 210, 120));
        edit.SetFocus();
        QWidget* native = WidgetFromHandle(edit.m_hWnd);
        ASSERT_NE(native, nullptr);
        auto cursorWidth = [native]() {
            if (auto* multi = native->findChild<QPlainTextEdit*>())
                return multi->cursorWidth();
            auto* line = native->findChild<QLineEdit*>();
            return line->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, line);
        };
        ASSERT_GT(cursorWidth(), 0);
        EXPECT_TRUE(::HideCaret(edit.m_hWnd));
        EXPECT_TRUE(::HideCaret(edit.m_hWnd));
        EXPECT_EQ(cursorWidth(), 0);
        EXPECT_TRUE(::ShowCaret(edit.m_hWnd));
        EXPECT_EQ(cursorWidth(), 0);    // still hidden once
        EXPECT_TRUE(::ShowCaret(edit.m_hWnd));
        EXPECT_GT(cursorWidth(), 0);
        EXPECT_FALSE(::ShowCaret(edit.m_hWnd));
        edit.DestroyWindow();
    }
}

} // namespace

namespace {

// Where an edit's text ink lies on screen, in parent client coordinates.
struct Ink
{
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    bool Any() const { return right >= 0; }
};

Ink InkOf(HWND parent, const CRect& rect)
{
    const QImage image = WidgetFromHandle(parent)->grab().toImage();
    Ink ink;
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y)
        for (int x = rect.left + 1; x < rect.right - 1; ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

// Whether any pixel inside the rectangle has the selection colour.
bool ShowsSelection(HWND parent, const CRect& rect)
{
    const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    const QImage image = WidgetFromHandle(parent)->grab().toImage();
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (image.pixel(x, y) == highlight.rgb())
                return true;
    return false;
}

enum class Place { Left, Centre, Right };

struct AlignCase
{
    const char* name;
    DWORD style;
    DWORD added;    // a style given after creation (WM_STYLECHANGED), or 0
    Place place;
};

const AlignCase kAlignCases[] = {
    {"SingleLeft", ES_LEFT, 0, Place::Left},
    {"SingleCentre", ES_CENTER, 0, Place::Centre},
    {"SingleRight", ES_RIGHT, 0, Place::Right},
    {"MultiLeft", ES_MULTILINE | ES_LEFT, 0, Place::Left},
    {"MultiCentre", ES_MULTILINE | ES_CENTER, 0, Place::Centre},
    {"MultiRight", ES_MULTILINE | ES_RIGHT, 0, Place::Right},
    {"SingleMadeRightLater", ES_LEFT, ES_RIGHT, Place::Right},
    {"MultiMadeCentreLater", ES_MULTILINE | ES_LEFT, ES_CENTER, Place::Centre},
};


// An edit that notes the composition messages it receives, with its text at that moment.
class CComposingEdit : public CEdit
{
public:
    std::vector<std::pair<UINT, CString>> m_seen;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_IME_STARTCOMPOSITION || message == WM_IME_ENDCOMPOSITION) {
            CString text;
            GetWindowText(text);
            m_seen.emplace_back(message, text);
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

struct PreeditStep { const char* preedit; const char* commit; };

// An input method's pre-edit text opens a composition before the edit shows it and closes it
// after the committed text is in; text committed without a pre-edit opens none.
TEST_F(Edit, InputMethodPreeditIsAComposition)
{
    const PreeditStep steps[] = {
        {"k", ""},                       // begins: start
        {"ka", ""},                      // goes on: nothing
        {"", "\xE3\x81\x8B"},             // commits and ends: end, after the text
        {"", "x"},                       // commit alone: nothing
        {"s", ""},                       // a second composition
        {"", ""},                        // cancelled
    };
    using Seen = std::vector<std::pair<UINT, CString>>;
    const Seen expected = {
        {WM_IME_STARTCOMPOSITION, ""},
        {WM_IME_ENDCOMPOSITION, "\xE3\x81\x8B"},
        {WM_IME_STARTCOMPOSITION, "\xE3\x81\x8Bx"},
        {WM_IME_ENDCOMPOSITION, "\xE3\x81\x8Bx"},
    };
    for (const DWORD style : {DWORD{ES_AUTOHSCROLL}, DWORD{ES_MULTILINE}}) {
        SCOPED_TRACE(style);
        CComposingEdit edit;
        Make(style, edit);
        edit.SetFocus();
        QWidget* native = WidgetFromHandle(edit.m_hWnd);
        QWidget* part = style & ES_MULTILINE
                            ? static_cast<QWidget*>(native->findChild<QPlainTextEdit*>())
                            : native->findChild<QLineEdit*>();
        ASSERT_NE(part, nullptr);
        for (const PreeditStep& step : steps) {
            QInputMethodEvent e(QString::fromUtf8(step.preedit), {});
            e.setCommitString(QString::fromUtf8(step.commit));
            QApplication::sendEvent(part, &e);
            AfxPumpPendingMessages();
        }
        EXPECT_EQ(edit.m_seen, expected);
        EXPECT_STREQ(Text(edit), "\xE3\x81\x8Bx");
        edit.DestroyWindow();
    }
}

struct MenuCase { const char* name; DWORD style; bool eaten; };

// A right click shows the edit's own menu only through the default processing of
// WM_CONTEXTMENU: a subclass that handles the message itself shows none, whatever Qt's window
// does with the click.
const MenuCase kMenuCases[] = {
    {"SingleLineDefault", ES_AUTOHSCROLL, false},
    {"SingleLineEaten", ES_AUTOHSCROLL, true},
    {"MultiLineDefault", ES_MULTILINE, false},
    {"MultiLineEaten", ES_MULTILINE, true},
};

TEST_F(Edit, ContextMenuOnlyThroughTheDefaultProcessing)
{
    for (const MenuCase& c : kMenuCases) {
        SCOPED_TRACE(c.name);
        CFilteringEdit edit;
        if (c.eaten)
            edit.m_drop = {WM_CONTEXTMENU};
        Make(c.style, edit);
        edit.SetWindowText("text");
        edit.SetFocus();
        QWidget* native = WidgetFromHandle(edit.m_hWnd);
        QWidget* part = c.style & ES_MULTILINE ? native->findChild<QPlainTextEdit*>()->viewport()
                                               : native->findChild<QLineEdit*>();
        const QPoint at(5, 5);
        // As Qt's window delivers a right click: the press, the context-menu event, the release.
        QTest::mousePress(part, Qt::RightButton, Qt::NoModifier, at);
        AfxPumpPendingMessages();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, part->mapToGlobal(at));
        QApplication::sendEvent(part, &menuEvent);
        QTest::mouseRelease(part, Qt::RightButton, Qt::NoModifier, at);
        AfxPumpPendingMessages();
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_EQ(popup != nullptr, !c.eaten);
        if (popup != nullptr) {
            // The edit's own commands, not an empty menu.
            EXPECT_FALSE(popup->actions().isEmpty());
            popup->close();
        }
        AfxPumpPendingMessages();
        edit.DestroyWindow();
    }
}

} // namespace

TEST_F(Edit, AlignmentStylesPlaceTheText)
{
    const CRect rect(10, 10, 310, 40);
    for (const AlignCase& c : kAlignCases) {
        SCOPED_TRACE(c.name);
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | c.style, rect, &m_parent, kIdEdit));
        edit.SetWindowText("MMMM");
        if (c.added != 0)
            edit.ModifyStyle(0, c.added);
        AfxPumpPendingMessages();
        const Ink ink = InkOf(m_parent.m_hWnd, rect);
        ASSERT_TRUE(ink.Any());
        const int middle = (ink.left + ink.right) / 2;
        switch (c.place) {
        case Place::Left: EXPECT_LT(ink.left, rect.left + 20); break;
        case Place::Right: EXPECT_GT(ink.right, rect.right - 20); break;
        case Place::Centre: EXPECT_NEAR(middle, rect.CenterPoint().x, 10); break;
        }
        edit.DestroyWindow();
    }
}

// The selection survives the loss of the focus; it shows without the focus only with
// ES_NOHIDESEL.
TEST_F(Edit, SelectionStaysWithoutFocusAndShowsOnlyWithNoHideSel)
{
    struct Case
    {
        const char* name;
        DWORD style;
        bool shownWithoutFocus;
    };
    const Case cases[] = {
        {"Single", ES_AUTOHSCROLL, false},
        {"SingleNoHideSel", ES_AUTOHSCROLL | ES_NOHIDESEL, true},
        {"Multi", ES_MULTILINE, false},
        {"MultiNoHideSel", ES_MULTILINE | ES_NOHIDESEL, true},
    };
    const CRect rect(10, 10, 310, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | c.style, rect, &m_parent, kIdEdit));
        edit.SetWindowText("abcdefgh");
        edit.SetFocus();
        edit.SetSel(2, 6);
        AfxPumpPendingMessages();
        EXPECT_TRUE(ShowsSelection(m_parent.m_hWnd, rect));
        m_other.SetFocus();
        AfxPumpPendingMessages();
        int start = -1, end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, 2);
        EXPECT_EQ(end, 6);
        EXPECT_EQ(ShowsSelection(m_parent.m_hWnd, rect), c.shownWithoutFocus);
        edit.SetFocus();
        AfxPumpPendingMessages();
        EXPECT_TRUE(ShowsSelection(m_parent.m_hWnd, rect));
        edit.DestroyWindow();
    }
}

// Lines scroll only on request: EM_LINESCROLL by lines, EM_SCROLLCARET to the caret; a
// selection made without scrolling leaves the view alone.
TEST_F(Edit, LineScrollAndScrollCaretMoveTheViewSelectionDoesNot)
{
    CEdit edit;
    Make(ES_MULTILINE | WS_VSCROLL, edit, CRect(10, 10, 210, 110));
    CString text;
    for (int i = 0; i < 50; ++i) {
        CString line;
        line.Format("line %d\r\n", i);
        text += line;
    }
    edit.SetWindowText(text);
    AfxPumpPendingMessages();
    ASSERT_EQ(edit.GetFirstVisibleLine(), 0);
    edit.LineScroll(10);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 10);
    edit.LineScroll(-3);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 7);

    const int at40 = edit.LineIndex(40);
    edit.SetSel(at40, at40, TRUE);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 7);
    edit.SendMessage(EM_SCROLLCARET);
    const int first = edit.GetFirstVisibleLine();
    EXPECT_GT(first, 30);
    EXPECT_LE(first, 40);

    edit.SetSel(0, 0, FALSE);    // selecting with scrolling shows the caret
    EXPECT_EQ(edit.GetFirstVisibleLine(), 0);

    CEdit single;
    ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE, CRect(10, 150, 210, 175), &m_parent,
                              kIdOther + 1));
    EXPECT_EQ(single.SendMessage(EM_LINESCROLL, 0, 1), FALSE);
}

// The formatting rectangle: margins and EM_SETRECT(NP) set it, a null rectangle restores the
// client area, and the text starts inside it.
TEST_F(Edit, MarginsAndFormattingRectangleMoveTheText)
{
    const CRect rect(10, 10, 310, 60);
    struct Case
    {
        const char* name;
        DWORD style;
        UINT message;    // EM_SETMARGINS, EM_SETRECT or EM_SETRECTNP
        CRect area;      // the formatting area asked for, client coordinates
    };
    const Case cases[] = {
        {"SingleMargins", ES_AUTOHSCROLL, EM_SETMARGINS, CRect(40, 0, 300 - 9, 50)},
        {"MultiMargins", ES_MULTILINE, EM_SETMARGINS, CRect(40, 0, 300 - 9, 50)},
        {"MultiRect", ES_MULTILINE, EM_SETRECT, CRect(60, 5, 250, 45)},
        {"MultiRectNP", ES_MULTILINE, EM_SETRECTNP, CRect(60, 5, 250, 45)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | c.style, rect, &m_parent, kIdEdit));
        edit.SetWindowText("MMMM");
        CRect client;
        edit.GetClientRect(&client);
        CRect got;
        edit.GetRect(&got);
        EXPECT_EQ(got, client);
        if (c.message == EM_SETMARGINS) {
            edit.SetMargins(static_cast<UINT>(c.area.left),
                            static_cast<UINT>(client.right - c.area.right));
            EXPECT_EQ(edit.GetMargins(), static_cast<DWORD>(MAKELONG(40, 9)));
        } else {
            edit.SendMessage(c.message, 0, reinterpret_cast<LPARAM>(&c.area));
        }
        edit.GetRect(&got);
        EXPECT_EQ(got, c.area);
        AfxPumpPendingMessages();
        const Ink ink = InkOf(m_parent.m_hWnd, rect);
        ASSERT_TRUE(ink.Any());
        EXPECT_GE(ink.left, rect.left + c.area.left);
        EXPECT_LT(ink.left, rect.left + c.area.left + 15);

        if (c.message != EM_SETMARGINS) {
            edit.SendMessage(c.message, 0, 0);
            edit.GetRect(&got);
            EXPECT_EQ(got, client);
        }
        edit.DestroyWindow();
    }
}

// A multi-line edit's first character stands at its client area's top left, with no margin
// of the text widget's own: an edit as tall as one line (a grid cell's editor) shows that line
// whole, nothing pushed below its bottom.
TEST_F(Edit, MultilineTextStartsAtTheTopLeft)
{
    CEdit edit;
    Make(ES_MULTILINE, edit, CRect(10, 10, 310, 60));
    edit.SetWindowText("MMMM");
    AfxPumpPendingMessages();
    const auto pos = static_cast<DWORD>(edit.SendMessage(EM_POSFROMCHAR, 0));
    EXPECT_EQ(static_cast<short>(LOWORD(pos)), 0);
    EXPECT_EQ(static_cast<short>(HIWORD(pos)), 0);
}

// WM_SETFONT: the edit answers WM_GETFONT with the handle and draws its text in that font.
TEST_F(Edit, SetFontIsKeptAndDrawsTheText)
{
    const CRect rect(10, 10, 310, 80);
    for (const DWORD style : {DWORD{ES_AUTOHSCROLL}, DWORD{ES_MULTILINE}}) {
        SCOPED_TRACE(style);
        CFont small, big;
        ASSERT_TRUE(small.CreateFont(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                     0, 0, 0, 0, "DejaVu Sans"));
        ASSERT_TRUE(big.CreateFont(-30, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                   0, 0, 0, 0, "DejaVu Sans"));
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | style, rect, &m_parent, kIdEdit));
        edit.SetWindowText("MMMM");
        EXPECT_EQ(edit.SendMessage(WM_GETFONT), 0);
        edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(small.m_hObject), TRUE);
        EXPECT_EQ(edit.SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(small.m_hObject));
        AfxPumpPendingMessages();
        const Ink before = InkOf(m_parent.m_hWnd, rect);
        edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(big.m_hObject), TRUE);
        EXPECT_EQ(edit.SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(big.m_hObject));
        AfxPumpPendingMessages();
        const Ink after = InkOf(m_parent.m_hWnd, rect);
        ASSERT_TRUE(before.Any());
        ASSERT_TRUE(after.Any());
        EXPECT_GT(after.bottom - after.top, 2 * (before.bottom - before.top));
        edit.DestroyWindow();
    }
}
