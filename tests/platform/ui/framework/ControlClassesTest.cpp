#include "platform/ui/framework/Edit.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/CasePrinter.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using case_print::PrintTo;

// What one message does to a window of a predefined class, and what a second message then
// answers: the superclass copy must answer as the original does.
struct ClassCase
{
    const char* name;
    DWORD style;
    UINT set;
    WPARAM setW;
    const char* setText;    // as lParam, or nullptr
    UINT get;
    LRESULT expected;
};

const ClassCase kClassCases[] = {
    {"edit", ES_AUTOHSCROLL, WM_SETTEXT, 0, "logger", WM_GETTEXTLENGTH, 6},
    {"listbox", 0, LB_ADDSTRING, 0, "one", LB_GETCOUNT, 1},
    {"combobox", CBS_DROPDOWNLIST, CB_ADDSTRING, 0, "one", CB_GETCOUNT, 1},
    {"button", BS_AUTOCHECKBOX, BM_SETCHECK, BST_CHECKED, nullptr, BM_GETCHECK, BST_CHECKED},
    {"static", SS_LEFT, WM_SETTEXT, 0, "label", WM_GETTEXTLENGTH, 5},
};

class ControlClasses : public testing::TestWithParam<ClassCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Classes",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr));
    }
    HWND MakeChild(const char* cls, DWORD style)
    {
        return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 120, 60,
                              m_parent.m_hWnd, reinterpret_cast<HMENU>(UINT_PTR{77}), nullptr,
                              nullptr);
    }
    CWnd m_parent;
};

// The grid registers its own copies of the system classes, each taken with GetClassInfo and
// registered again under a new name with CS_GLOBALCLASS added.
TEST_P(ControlClasses, SuperclassCopyWorksLikeTheOriginal)
{
    const ClassCase& c = GetParam();
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(nullptr, c.name, &wc));
    ASSERT_NE(wc.lpfnWndProc, nullptr);
    const std::string copyName = std::string("Copy.") + c.name;
    wc.lpszClassName = copyName.c_str();
    wc.style |= CS_GLOBALCLASS;
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, copyName.c_str(), &existing)) {
        ASSERT_NE(RegisterClass(&wc), 0);
    }

    for (const char* cls : {c.name, copyName.c_str()}) {
        SCOPED_TRACE(cls);
        const HWND hwnd = MakeChild(cls, c.style);
        ASSERT_NE(hwnd, nullptr);
        ::SendMessage(hwnd, c.set, c.setW, reinterpret_cast<LPARAM>(c.setText));
        EXPECT_EQ(::SendMessage(hwnd, c.get, 0, 0), c.expected);
        // The copy's window has a native widget too, the first child of the window's.
        EXPECT_NE(WidgetFromHandle(hwnd), nullptr);
        DestroyWindow(hwnd);
    }
}

INSTANTIATE_TEST_SUITE_P(Predefined, ControlClasses, testing::ValuesIn(kClassCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A scroll bar control keeps its own range and position (SB_CTL) whatever its class is
// called: the predefined class, a copy registered as the grid does, and a superclass with its
// own procedure that passes everything on to the original.
WNDPROC g_scrollBarProc = nullptr;

LRESULT OwnScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProc(g_scrollBarProc, hwnd, msg, wParam, lParam);
}

TEST(ControlClassesScrollBar, CopiesKeepRangeAndPositionLikeTheOriginal)
{
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(nullptr, "scrollbar", &wc));
    ASSERT_NE(wc.lpfnWndProc, nullptr);
    g_scrollBarProc = wc.lpfnWndProc;
    wc.style |= CS_GLOBALCLASS;
    WNDCLASS existing{};
    wc.lpszClassName = "Copy.scrollbar";
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    wc.lpszClassName = "Own.scrollbar";
    wc.lpfnWndProc = &OwnScrollBarProc;
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                0, 0, 300, 200, nullptr, nullptr));
    for (const char* cls : {"scrollbar", "Copy.scrollbar", "Own.scrollbar"}) {
        SCOPED_TRACE(cls);
        const HWND bar = CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 150,
                                        16, parent.m_hWnd, nullptr, nullptr, nullptr);
        ASSERT_NE(bar, nullptr);
        SetScrollRange(bar, SB_CTL, 0, 50, FALSE);
        int minPos = -1, maxPos = -1;
        GetScrollRange(bar, SB_CTL, &minPos, &maxPos);
        EXPECT_EQ(minPos, 0);
        EXPECT_EQ(maxPos, 50);
        SetScrollPos(bar, SB_CTL, 70, FALSE);    // past the end: held at the maximum
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
        SetScrollPos(bar, SB_CTL, 20, FALSE);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
        DestroyWindow(bar);
    }
}

// A window of another class has no SB_CTL bar of its own.
TEST(ControlClassesScrollBar, OtherWindowsHaveNoControlBar)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                0, 0, 300, 200, nullptr, nullptr));
    const HWND edit = CreateWindowEx(0, "edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 150, 20,
                                     parent.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SetScrollRange(edit, SB_CTL, 0, 50, FALSE);
    SetScrollPos(edit, SB_CTL, 20, FALSE);
    EXPECT_EQ(GetScrollPos(edit, SB_CTL), 0);
    DestroyWindow(edit);
}

// A superclass with its own procedure, passing everything else to the original: it turns
// typed characters into upper case and still edits as an edit.
WNDPROC g_editProc = nullptr;

LRESULT UpperEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CHAR && wParam >= 'a' && wParam <= 'z')
        wParam -= 'a' - 'A';
    return CallWindowProc(g_editProc, hwnd, msg, wParam, lParam);
}

TEST(ControlSuperclass, OwnProcedureChainsToTheOriginal)
{
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(nullptr, "edit", &wc));
    g_editProc = wc.lpfnWndProc;
    wc.lpfnWndProc = &UpperEditProc;
    wc.lpszClassName = "UpperEdit";
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, "UpperEdit", &existing)) {
        ASSERT_NE(RegisterClass(&wc), 0);
    }

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Upper", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                0, 0, 300, 200, nullptr, nullptr));
    // A framework object on the superclass, as the grid's edit cells are made.
    CEdit edit;
    ASSERT_TRUE(edit.CWnd::Create("UpperEdit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                  CRect(10, 10, 150, 30), &parent, 5));
    edit.SetFocus();
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_Left, Qt::Key_C}) {
        QTest::keyClick(WidgetFromHandle(edit.m_hWnd), key);
        AfxPumpPendingMessages();
    }
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "ACB");
    edit.SetSel(0, -1);
    EXPECT_EQ(edit.GetSel(), static_cast<DWORD>(MAKELONG(0, 3)));
}

} // namespace
