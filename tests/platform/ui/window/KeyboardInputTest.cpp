#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/MessageRecorder.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using case_print::PrintTo;

// A focused top-level window that logs the key and character messages it is dispatched, can
// eat a key in PreTranslateMessage, and can remove the pending WM_CHAR in its WM_KEYDOWN.
class CKeyWnd : public CWnd
{
public:
    std::vector<std::pair<UINT, WPARAM>> keys;
    std::vector<LPARAM> keyDownParams;
    std::vector<std::pair<UINT, LPARAM>> keyUps;
    WPARAM eatInPreTranslate = 0;
    WPARAM removeCharOn = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        return pMsg->message == WM_KEYDOWN && eatInPreTranslate != 0 &&
               pMsg->wParam == eatInPreTranslate;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_CHAR ||
            message == WM_SYSCHAR) {
            keys.emplace_back(message, wParam);
            if (message != WM_CHAR && message != WM_SYSCHAR)
                keyDownParams.push_back(lParam);
        }
        if (message == WM_KEYUP || message == WM_SYSKEYUP)
            keyUps.emplace_back(message, lParam);
        if (message == WM_KEYDOWN && removeCharOn != 0 && wParam == removeCharOn) {
            MSG pending;
            PeekMessage(&pending, m_hWnd, WM_CHAR, WM_CHAR, PM_REMOVE);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class KeyboardInput : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_wnd.CreateEx(0, AfxRegisterWndClass(0), "Keys", WS_OVERLAPPEDWINDOW, 0, 0,
                                   200, 100, nullptr, nullptr));
        m_wnd.ShowWindow(SW_SHOW);
        m_wnd.SetFocus();
        m_widget = WidgetFromHandle(m_wnd.m_hWnd);
    }

    CKeyWnd m_wnd;
    QWidget* m_widget = nullptr;
};

using Keys = std::vector<std::pair<UINT, WPARAM>>;

struct KeyCase
{
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Keys expected;
    LPARAM lastKeyDown = 0;              // the last key-down's lParam; 0: not checked
    const char* altGrText = nullptr;     // typed with the AltGr key held, giving this text
};

// Control codes come from the key and the modifiers; navigation and function keys make none.
const KeyCase kKeyCases[] = {
    {"CtrlC", Qt::Key_C, Qt::ControlModifier,
     {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'}, {WM_CHAR, 3}}},
    {"CtrlZ", Qt::Key_Z, Qt::ControlModifier,
     {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'Z'}, {WM_CHAR, 26}}},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}}},
    {"CtrlBackspace", Qt::Key_Backspace, Qt::ControlModifier,
     {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_BACK}, {WM_CHAR, 127}}},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, {{WM_KEYDOWN, VK_TAB}, {WM_CHAR, 9}}},
    {"Enter", Qt::Key_Return, Qt::NoModifier, {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}}},
    {"CtrlEnter", Qt::Key_Return, Qt::ControlModifier,
     {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 10}}},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}}},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, {{WM_KEYDOWN, VK_DELETE}}},
    {"Left", Qt::Key_Left, Qt::NoModifier, {{WM_KEYDOWN, VK_LEFT}}},
    {"F5", Qt::Key_F5, Qt::NoModifier, {{WM_KEYDOWN, VK_F5}}},
    {"F10IsASystemKey", Qt::Key_F10, Qt::NoModifier, {{WM_SYSKEYDOWN, VK_F10}}},
    {"LetterA", Qt::Key_A, Qt::NoModifier, {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}}},
    {"AltF", Qt::Key_F, Qt::AltModifier,
     {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'F'}, {WM_SYSCHAR, 'f'}}},
    // Extended keys with Alt are system keys too (a drop-down opens on Alt+Down): the lParam
    // has the scan code, bit 24 (extended) and bit 29 (Alt down).
    {"AltDown", Qt::Key_Down, Qt::AltModifier,
     {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_DOWN}}, 0x21500001},
    {"AltLeft", Qt::Key_Left, Qt::AltModifier,
     {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_LEFT}}, 0x214B0001},
    {"AltHome", Qt::Key_Home, Qt::AltModifier,
     {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_HOME}}, 0x21470001},
    {"AltDelete", Qt::Key_Delete, Qt::AltModifier,
     {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_DELETE}}, 0x21530001},
    {"AltPageUp", Qt::Key_PageUp, Qt::AltModifier,
     {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_PRIOR}}, 0x21490001},
    {"AltKeypadEnter", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier,
     {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_RETURN}, {WM_SYSCHAR, 13}}, 0x211C0001},
    {"AltPlainEnter", Qt::Key_Return, Qt::AltModifier,
     {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_RETURN}, {WM_SYSCHAR, 13}}, 0x201C0001},
    // Ctrl with Alt is not a system combination: ordinary key-downs, no context bit.
    {"CtrlAltDown", Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier,
     {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_MENU}, {WM_KEYDOWN, VK_DOWN}}, 0x01500001},
    // AltGr (the right Alt, extended) types a character as a WM_KEYDOWN/WM_CHAR pair.
    {"AltGrAt", Qt::Key_Q, Qt::GroupSwitchModifier,
     {{WM_KEYDOWN, VK_MENU}, {WM_KEYDOWN, 'Q'}, {WM_CHAR, '@'}}, 0x00100001, "@"},
};

class KeyTranslation : public KeyboardInput, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTranslation, GivesWindowsKeyAndCharacterMessages)
{
    const KeyCase& c = GetParam();
    if (c.altGrText != nullptr) {
        QTest::sendKeyEvent(QTest::Press, m_widget, Qt::Key_AltGr, QString(),
                            Qt::GroupSwitchModifier);
        QTest::sendKeyEvent(QTest::Click, m_widget, c.key, QString::fromUtf8(c.altGrText),
                            c.modifiers);
        QTest::sendKeyEvent(QTest::Release, m_widget, Qt::Key_AltGr, QString(), Qt::NoModifier);
    } else {
        QTest::keyClick(m_widget, c.key, c.modifiers);
    }
    EXPECT_EQ(m_wnd.keys, c.expected);
    if (c.lastKeyDown != 0) {
        ASSERT_FALSE(m_wnd.keyDownParams.empty());
        EXPECT_EQ(m_wnd.keyDownParams.back(), c.lastKeyDown);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTranslation, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardInput, NonAsciiCharacterArrivesAsItsUtf8Bytes)
{
    QTest::sendKeyEvent(QTest::Click, m_widget, Qt::Key_Eacute, QStringLiteral("é"),
                        Qt::NoModifier);
    const Keys expected = {{WM_KEYDOWN, VK_PACKET}, {WM_CHAR, 0xC3}, {WM_CHAR, 0xA9}};
    EXPECT_EQ(m_wnd.keys, expected);
    EXPECT_TRUE(IsDBCSLeadByte(0xC3));
    EXPECT_FALSE(IsDBCSLeadByte(0xA9));
}

TEST_F(KeyboardInput, PreTranslateMessageThatEatsTheKeyStopsItsCharacter)
{
    m_wnd.eatInPreTranslate = 'C';
    QTest::keyClick(m_widget, Qt::Key_C, Qt::ControlModifier);
    const Keys expected = {{WM_KEYDOWN, VK_CONTROL}};
    EXPECT_EQ(m_wnd.keys, expected);
}

TEST_F(KeyboardInput, KeyDownHandlerCanRemoveThePostedCharacter)
{
    m_wnd.removeCharOn = 'C';
    QTest::keyClick(m_widget, Qt::Key_C, Qt::ControlModifier);
    const Keys expected = {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'}};
    EXPECT_EQ(m_wnd.keys, expected);
}

TEST_F(KeyboardInput, KeyParameterLayout)
{
    QTest::keyClick(m_widget, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(m_widget, Qt::Key_Left, Qt::NoModifier);
    QTest::keyClick(m_widget, Qt::Key_F, Qt::AltModifier);
    ASSERT_EQ(m_wnd.keyDownParams.size(), 5u);
    // Repeat count 1 in bits 0-15, scan code in 16-23 ('C' 0x2E), first press (bit 30 clear).
    EXPECT_EQ(m_wnd.keyDownParams[1], 0x002E0001);
    // An arrow is an extended key (bit 24); scan code 0x4B.
    EXPECT_EQ(m_wnd.keyDownParams[2], 0x014B0001);
    // With Alt down the context bit (29) is set; 'F' has scan code 0x21.
    EXPECT_EQ(m_wnd.keyDownParams[4], 0x20210001);
}

// A release has bit 30 (the key was down) and bit 31 (transition) set, and keeps the scan code,
// the extended bit and, for a system key, the context bit.
TEST_F(KeyboardInput, KeyUpParameterLayout)
{
    struct UpCase { const char* name; Qt::Key key; Qt::KeyboardModifiers mods; UINT message;
                    LPARAM lParam; };
    const UpCase cases[] = {
        {"LetterA", Qt::Key_A, Qt::NoModifier, WM_KEYUP, static_cast<LPARAM>(0xC01E0001u)},
        {"Left", Qt::Key_Left, Qt::NoModifier, WM_KEYUP, static_cast<LPARAM>(0xC14B0001u)},
        {"AltDown", Qt::Key_Down, Qt::AltModifier, WM_SYSKEYUP,
         static_cast<LPARAM>(0xE1500001u)},
        {"AltF", Qt::Key_F, Qt::AltModifier, WM_SYSKEYUP, static_cast<LPARAM>(0xE0210001u)},
    };
    for (const UpCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_wnd.keyUps.clear();
        QTest::keyClick(m_widget, c.key, c.mods);
        // The key's own release comes first; a modifier's release may follow.
        ASSERT_FALSE(m_wnd.keyUps.empty());
        EXPECT_EQ(m_wnd.keyUps.front().first, c.message);
        EXPECT_EQ(m_wnd.keyUps.front().second, c.lParam);
    }
}

TEST_F(KeyboardInput, KeyStateFollowsTheMessagesTaken)
{
    QTest::keyPress(m_widget, Qt::Key_Shift);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    QTest::keyRelease(m_widget, Qt::Key_Shift);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
}

// IsDBCSLeadByte: bytes that begin a UTF-8 sequence (C2..F4) are lead bytes.
// The keyboard's context-menu keys: Shift+F10 on its WM_SYSKEYDOWN and the menu key on its
// WM_KEYUP ask the focus window for its menu at no point (lParam -1); the default passes the
// request to the parent. F10 alone is the menu bar's key and asks nothing.
TEST(ContextMenuKeys, AskTheFocusWindowWithoutAPoint)
{
    const char* cls = CMessageRecorder::RegisterClass("MenuKeyWnd", 0);
    const HWND frame = CreateWindowEx(0, cls, "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                      nullptr, nullptr, nullptr, nullptr);
    const HWND child = CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, frame,
                                      nullptr, nullptr, nullptr);
    ShowWindow(frame, SW_SHOW);
    SetFocus(child);
    CMessageRecorder rec;
    rec.Name(frame, "frame");
    rec.Name(child, "child");
    rec.Watch({WM_CONTEXTMENU});
    const auto self = reinterpret_cast<WPARAM>(child);
    const std::vector<CExpectedMsg> asked = {
        {"child", WM_CONTEXTMENU, kParams | kSent, self, -1},
        {"frame", WM_CONTEXTMENU, kParams | kSent | kNested, self, -1},
    };
    struct MenuKeyCase { const char* name; Qt::Key key; Qt::KeyboardModifiers mods; bool asks; };
    const MenuKeyCase cases[] = {
        {"ShiftF10", Qt::Key_F10, Qt::ShiftModifier, true},
        {"MenuKey", Qt::Key_Menu, Qt::NoModifier, true},
        {"F10Alone", Qt::Key_F10, Qt::NoModifier, false},
    };
    for (const MenuKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        rec.Clear();
        QTest::keyClick(WidgetFromHandle(frame), c.key, c.mods);
        AfxPumpPendingMessages();
        rec.ExpectSequence(c.asks ? asked : std::vector<CExpectedMsg>{}, c.name);
    }
    DestroyWindow(frame);
}

// A window that notes the composition messages it receives.
class CComposingWnd : public CWnd
{
public:
    std::vector<UINT> seen;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_IME_STARTCOMPOSITION || message == WM_IME_ENDCOMPOSITION)
            seen.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A window of the program's own (the grid) learns when an input method's pre-edit text begins
// and ends, once each however often the pre-edit changes.
TEST(InputMethod, PreeditBeginsAndEndsAComposition)
{
    CComposingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "Composing", WS_OVERLAPPEDWINDOW, 0, 0,
                             200, 100, nullptr, nullptr));
    wnd.ShowWindow(SW_SHOW);
    wnd.SetFocus();
    const std::pair<const char*, std::vector<UINT>> steps[] = {
        {"k", {WM_IME_STARTCOMPOSITION}},
        {"ka", {WM_IME_STARTCOMPOSITION}},
        {"", {WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION}},
        {"", {WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION}},
    };
    for (const auto& [preedit, expected] : steps) {
        SCOPED_TRACE(preedit);
        QInputMethodEvent e(QString::fromUtf8(preedit), {});
        QApplication::sendEvent(WidgetFromHandle(wnd.m_hWnd), &e);
        EXPECT_EQ(wnd.seen, expected);
    }
    wnd.DestroyWindow();
}

TEST(DbcsLeadByte, UsesUtf8LeadBytes)
{
    const std::pair<BYTE, BOOL> cases[] = {{0x41, FALSE}, {0x80, FALSE}, {0xBF, FALSE},
                                           {0xC1, FALSE}, {0xC2, TRUE},  {0xE2, TRUE},
                                           {0xF4, TRUE},  {0xF5, FALSE}, {0xFF, FALSE}};
    for (const auto& [byte, lead] : cases) {
        SCOPED_TRACE(byte);
        EXPECT_EQ(IsDBCSLeadByte(byte), lead);
    }
}

} // namespace
