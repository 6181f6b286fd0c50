/*
 * Checks how window messages travel: through replaced and superclassed window procedures, through
 * message maps, back to the control that caused them and on to the default handling. A typical
 * test makes a small window, sends it a message and compares the counters or lists its handlers
 * filled. Plain procedures and windows that delete themselves record into file-wide variables,
 * which the tests using them reset first. Further tests cover message boxes answered by scripted
 * UI services, the current message, centring and ownership.
 */
#include "platform/ui/window/CurrentMessage.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/MessageMap.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/framework/Wnd.h"
#include "tests/support/MessageRecorder.h"

#include "platform/core/StringTable.h"
#include "platform/core/WinThread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using case_print::PrintTo;

constexpr UINT kNotifyCode = 0x0300;    // a control's notification code
constexpr int kControlId = 42;

// The order in which the window procedures ran. It is file-wide because a window procedure is a
// plain function with no object to keep it in.
std::vector<std::string> g_calls;

// Two window-procedure hooks and the class's own procedure, each noting that it ran.
WNDPROC g_beforeA = nullptr;
// Holds the procedure that was in place before HookB, which is HookA once both are installed. The
// hook must forward to it or the chain ends there.
WNDPROC g_beforeB = nullptr;

// Notes just WM_APP, so that the messages of the window's destruction stay out of the list, but
// forwards all messages, the noted one included.
LRESULT HookA(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_APP)
        g_calls.push_back("A");
    return CallWindowProc(g_beforeA, h, m, w, l);
}

LRESULT HookB(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_APP)
        g_calls.push_back("B");
    return CallWindowProc(g_beforeB, h, m, w, l);
}

// The end of the chain. It answers WM_APP itself, and its 99 reaching the sender shows that the
// hooks pass the result back as well as the message on.
LRESULT Original(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_APP) {
        g_calls.push_back("original");
        return 99;
    }
    return DefWindowProc(h, m, w, l);
}

TEST(WindowProcedures, HooksRunNewestFirstAndReachTheOriginal)
{
    g_calls.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = &Original;
    wc.lpszClassName = "HookedWnd";
    RegisterClass(&wc);
    const HWND h = CreateWindowEx(0, "HookedWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    // SetWindowLongPtr returns the procedure it replaces, and that value is the sole link to the
    // rest of the chain. Installing B after A makes B the first to run.
    g_beforeA = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookA)));
    g_beforeB = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookB)));
    EXPECT_EQ(SendMessage(h, WM_APP, 0, 0), 99);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B", "A", "original"}));
    // The hooks are still installed during destruction, so the saved procedures are used up to
    // this point.
    DestroyWindow(h);
}

LRESULT Super(HWND h, UINT m, WPARAM w, LPARAM l);
WNDPROC g_baseProc = nullptr;

// Differs from a hook in that it belongs to the class: it receives a window's messages from
// creation on, without being installed on the window afterwards.
LRESULT Super(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_APP)
        g_calls.push_back("super");
    return CallWindowProc(g_baseProc, h, m, w, l);
}

TEST(WindowProcedures, SuperclassCopiesTheClassAndCallsItsProcedure)
{
    g_calls.clear();
    WNDCLASS base{};
    base.lpfnWndProc = &Original;
    base.lpszClassName = "BaseOfSuper";
    // Set on the base class alone, so that finding it on a window of the new class shows the whole
    // description was copied.
    base.style = CS_DBLCLKS;
    RegisterClass(&base);
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(nullptr, "baseofsuper", &wc));    // names ignore case
    // Saved before a window of the new class exists, because creating one already sends messages
    // through Super, which calls this pointer.
    g_baseProc = wc.lpfnWndProc;
    // Just the procedure and the name are replaced; the style and the other copied fields stay as
    // they were in the base class.
    wc.lpfnWndProc = &Super;
    wc.lpszClassName = "SuperWnd";
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0);    // a name is registered once
    const HWND h = CreateWindowEx(0, "SuperWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    EXPECT_EQ(SendMessage(h, WM_APP, 0, 0), 99);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"super", "original"}));
    EXPECT_EQ(GetClassLongPtr(h, GCL_STYLE), static_cast<ULONG_PTR>(CS_DBLCLKS));
    DestroyWindow(h);
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             nullptr, nullptr),
              nullptr);
}

// A plug-in borrows its host's handle: the host asks it first, through OnWndMsg.
class CPlugin : public CWnd
{
public:
    int seen = 0;
    // Default() ends in the override below and returns 0. Having a map entry makes OnWndMsg report
    // the message as handled, so the host stops there and its text is not changed.
    LRESULT OnSetTextMsg(WPARAM, LPARAM)
    {
        ++seen;
        return Default();    // the plug-in's default does nothing
    }
    // Replaces the default handling that would act on the borrowed window. Without it, Default()
    // in the handler above could still set the host's text.
    LRESULT DefWindowProc(UINT, WPARAM, LPARAM) override { return 0; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPlugin, CWnd)
    ON_MESSAGE(WM_SETTEXT, OnSetTextMsg)
END_MESSAGE_MAP()

class CHost : public CWnd
{
public:
    // Not owned. Null means there is no plug-in to ask, and it must be cleared before the plug-in
    // is destroyed.
    CPlugin* plugin = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        // A message the plug-in has no entry for falls through to the host. That is why
        // GetWindowText still works in the test while the plug-in is connected.
        if (plugin != nullptr && plugin->OnWndMsg(message, wParam, lParam, &result))
            return result;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(BorrowedHandle, PluginSeesMessagesAndItsDefaultStopsDefaultHandling)
{
    CHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "before", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    {
        CPlugin plugin;
        // The handle is assigned directly and not through Attach, so the handle map goes on naming
        // the host as the window's object; the last check of the test depends on that.
        plugin.m_hWnd = host.m_hWnd;
        host.plugin = &plugin;
        host.SetWindowText("after");
        EXPECT_EQ(plugin.seen, 1);
        CString text;
        host.GetWindowText(text);
        EXPECT_EQ(text, "before");
        // Done while the plug-in still exists. The window lives on after this block, and its next
        // message would otherwise be offered through a dangling pointer.
        host.plugin = nullptr;
    }
    // The plug-in's end leaves the borrowed window alone.
    EXPECT_TRUE(IsWindow(host.m_hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(host.m_hWnd), &host);
}

TEST(WndHandles, FromHandleWrapsForeignWindowsAndRefusesDeadOnes)
{
    const char* cls = CMessageRecorder::RegisterClass("ForeignWnd", 0);
    const HWND h = CreateWindowEx(0, cls, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
    // The window was created without a CWnd, so FromHandle makes a temporary wrapper for it.
    // FromHandlePermanent makes none and gives null for the same handle.
    CWnd* temp = CWnd::FromHandle(h);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hWnd, h);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    DestroyWindow(h);
    // The wrapper made above does not count once the window is gone: a dead handle gives null.
    EXPECT_EQ(CWnd::FromHandle(h), nullptr);
    // Releases the temporary wrapper, after which temp must not be used.
    CWnd::DeleteTempMap();
}

TEST(WndHandles, PostNcDestroyRunsAfterTheHandleIsGone)
{
    // Static because a member function of a local class cannot use the enclosing function's
    // automatic variables.
    static bool deleted = false;
    class CSelfDeleting : public CWnd
    {
    public:
        void PostNcDestroy() override
        {
            EXPECT_EQ(m_hWnd, nullptr);
            deleted = true;
            // Allowed because the object came from new and nothing uses it after this call; the
            // test keeps just a copy of the handle.
            delete this;
        }
    };
    auto* wnd = new CSelfDeleting;
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    const HWND h = wnd->m_hWnd;
    ::DestroyWindow(h);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

// A window ended from inside one of its own handlers: the object outlives every handler of it
// still running (its handle gone, its calls failing as on any destroyed window) and is
// released once the outermost one returns.
struct EndingSeen
{
    // Set by PostNcDestroy, just before the object deletes itself.
    bool released = false;
    // The value of released at the moment the handler went on after ending its window. True would
    // mean the handler was running on a deleted object.
    bool releasedUnderHandler = false;
    HWND handleAfter = nullptr;
    // The object's counter after one more increment. Reaching 2 from 1 needs a member that can
    // still be read and written after the window has ended.
    int countAfter = 0;
};
// Kept outside the window object, because the test reads it after that object has been deleted.
EndingSeen g_ending;

constexpr UINT kEndMessage = WM_APP + 10;
constexpr UINT kEndCommand = 77;

class CEndingWnd : public CWnd
{
public:
    using How = void (*)(CEndingWnd& wnd);
    // The way of ending the window is passed in as a plain function, so the same handlers serve
    // all the cases.
    explicit CEndingWnd(How how) : m_how(how) {}
    void PostNcDestroy() override
    {
        g_ending.released = true;
        delete this;
    }
    int m_count = 1;

protected:
    // The path for a sent message. OnEndCommand is the path for a routed command, and both end in
    // Run.
    LRESULT OnEnd(WPARAM, LPARAM)
    {
        Run();
        return 0;
    }
    void OnEndCommand() { Run(); }
    DECLARE_MESSAGE_MAP()

private:
    void Run()
    {
        const How how = m_how;
        // From here on the window is destroyed, yet the lines below still use members. That holds
        // because the object's release waits for the running handler to return.
        how(*this);
        g_ending.releasedUnderHandler = g_ending.released;
        g_ending.handleAfter = m_hWnd;
        g_ending.countAfter = ++m_count;
    }
    How m_how;
};

BEGIN_MESSAGE_MAP(CEndingWnd, CWnd)
    ON_MESSAGE(kEndMessage, OnEnd)
    ON_COMMAND(kEndCommand, OnEndCommand)
END_MESSAGE_MAP()

struct EndingCase
{
    const char* name;
    bool command;             // reached as a frame routes a command to its view, else sent
    CEndingWnd::How how;
};

const EndingCase kEndingCases[] = {
    {"DestroyedByItsHandler", false, [](CEndingWnd& w) { w.DestroyWindow(); }},
    {"DestroyedByARoutedCommand", true, [](CEndingWnd& w) { w.DestroyWindow(); }},
    // A dialog's loop inside the handler runs a close posted before it: a second handler of
    // the same object ends it while the first still runs.
    {"ClosedInTheLoopOfItsHandler", false,
     [](CEndingWnd& w) {
         w.PostMessage(WM_CLOSE);
         AfxPumpPendingMessages();
     }},
};

class WndEndedUnderItsHandler : public testing::TestWithParam<EndingCase> {};

TEST_P(WndEndedUnderItsHandler, IsReleasedWhenTheOutermostHandlerReturns)
{
    const EndingCase& c = GetParam();
    // The parametrised cases share this record, so results of the previous case have to be wiped.
    g_ending = EndingSeen{};
    // Not deleted by the test; the object frees itself in PostNcDestroy, and wnd must not be used
    // once the message or command below has returned.
    auto* wnd = new CEndingWnd(c.how);
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    const HWND h = wnd->m_hWnd;
    // The command goes straight to the object, with no window procedure of it on the stack.
    // Holding back the release must therefore work for command routing as well as for sent
    // messages.
    if (c.command)
        wnd->OnCmdMsg(kEndCommand, CN_COMMAND, nullptr, nullptr);
    else
        ::SendMessage(h, kEndMessage, 0, 0);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_FALSE(g_ending.releasedUnderHandler);
    EXPECT_EQ(g_ending.handleAfter, nullptr);
    EXPECT_EQ(g_ending.countAfter, 2);
    // Together with releasedUnderHandler being false, this places the release between the handler
    // going on and the outermost call returning here.
    EXPECT_TRUE(g_ending.released);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, WndEndedUnderItsHandler, testing::ValuesIn(kEndingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reflection: a child control's WM_COMMAND goes to the child's own map first.
class CParentWnd : public CWnd
{
public:
    int parentSaw = 0;
    void OnChildNotify() { ++parentSaw; }
    DECLARE_MESSAGE_MAP()
};

// The entry matches on both the notification code and the control's id, so the parent's counter
// moves for the test's one control and nothing else.
BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_CONTROL(kNotifyCode, kControlId, OnChildNotify)
END_MESSAGE_MAP()

class CPlainReflect : public CWnd
{
public:
    int childSaw = 0;
    void OnReflected() { ++childSaw; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPlainReflect, CWnd)
    ON_CONTROL_REFLECT(kNotifyCode, OnReflected)
END_MESSAGE_MAP()

class CExReflect : public CWnd
{
public:
    int childSaw = 0;
    BOOL answer = FALSE;
    // The return value decides what follows: TRUE ends the notification here, FALSE passes it on
    // to the parent's own map.
    BOOL OnReflected()
    {
        ++childSaw;
        return answer;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CExReflect, CWnd)
    ON_CONTROL_REFLECT_EX(kNotifyCode, OnReflected)
END_MESSAGE_MAP()

template <typename Child>
std::pair<int, int> SendChildCommand(Child& child, BOOL answer = FALSE)
{
    // Local to this helper, so the window of the caller's child ends with it on return. The child
    // object lives on, but a second send needs a fresh one.
    CParentWnd parent;
    EXPECT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    EXPECT_TRUE(child.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &parent, kControlId));
    // CPlainReflect has no answer member; if constexpr drops the assignment for it, so that the
    // template compiles for both classes.
    if constexpr (std::is_same_v<Child, CExReflect>)
        child.answer = answer;
    // Built as a control would send it: the id in the low word, the code in the high word and the
    // control's handle in lParam. The handle tells the parent which control to reflect to.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kControlId, kNotifyCode),
                       reinterpret_cast<LPARAM>(child.m_hWnd));
    // The child's count comes first, the parent's second; (1, 0) means the notification stopped at
    // the child.
    return {child.childSaw, parent.parentSaw};
}

TEST(Reflection, PlainReflectedHandlerKeepsTheNotificationFromTheParent)
{
    CPlainReflect child;
    EXPECT_EQ(SendChildCommand(child), std::make_pair(1, 0));
}

TEST(Reflection, ExHandlerReturningFalseLetsTheParentSeeItToo)
{
    CExReflect child;
    EXPECT_EQ(SendChildCommand(child, FALSE), std::make_pair(1, 1));
    // A second object, because the first one's counter already stands at 1.
    CExReflect consuming;
    EXPECT_EQ(SendChildCommand(consuming, TRUE), std::make_pair(1, 0));
}

// Notifications (WM_NOTIFY) reflect like commands; the result the control stores is what the
// sender of the notification gets back.
constexpr UINT kNmCode = static_cast<UINT>(-720);    // a common control's negative code

class CNotifyParent : public CWnd
{
public:
    int parentSaw = 0;
    // The parent answers 5 and the reflecting children answer 7, so the number that comes back
    // tells which handler wrote the result last.
    void OnNm(NMHDR*, LRESULT* pResult)
    {
        ++parentSaw;
        *pResult = 5;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotifyParent, CWnd)
    ON_NOTIFY(kNmCode, kControlId, OnNm)
END_MESSAGE_MAP()

class CPlainNotifyReflect : public CWnd
{
public:
    int childSaw = 0;
    BOOL answer = FALSE;    // unused by the plain form
    void OnNm(NMHDR*, LRESULT* pResult)
    {
        ++childSaw;
        *pResult = 7;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPlainNotifyReflect, CWnd)
    ON_NOTIFY_REFLECT(kNmCode, OnNm)
END_MESSAGE_MAP()

class CExNotifyReflect : public CWnd
{
public:
    int childSaw = 0;
    BOOL answer = FALSE;
    // The 7 is stored whatever the answer. With FALSE the parent's handler then runs on the same
    // result and replaces it with 5.
    BOOL OnNm(NMHDR*, LRESULT* pResult)
    {
        ++childSaw;
        *pResult = 7;
        return answer;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CExNotifyReflect, CWnd)
    ON_NOTIFY_REFLECT_EX(kNmCode, OnNm)
END_MESSAGE_MAP()

struct NotifyOutcome
{
    int childSaw;
    int parentSaw;
    LRESULT result;
    // Lets a whole outcome be compared at once, so a mismatch in any of the three numbers fails
    // the case.
    bool operator==(const NotifyOutcome&) const = default;
};

template <typename Child>
NotifyOutcome SendChildNotify(BOOL answer)
{
    CNotifyParent parent;
    // Declared after the parent and so destroyed before it. Both are made anew for each call,
    // which starts the counters at 0.
    Child child;
    EXPECT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    EXPECT_TRUE(child.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &parent, kControlId));
    child.answer = answer;
    // The header carries the control's own handle as the sender, so that the parent can find the
    // object to reflect to.
    NMHDR nm{child.m_hWnd, static_cast<UINT_PTR>(kControlId), kNmCode};
    const LRESULT result =
        parent.SendMessage(WM_NOTIFY, kControlId, reinterpret_cast<LPARAM>(&nm));
    return {child.childSaw, parent.parentSaw, result};
}

TEST(Reflection, NotifyReflectionDecidesWhoAnswers)
{
    struct NotifyCase { const char* name; NotifyOutcome got; NotifyOutcome expected; };
    // The notifications are sent while this table is being built. A window that cannot be created
    // is therefore reported by the helper without a case name.
    const NotifyCase cases[] = {
        {"PlainKeepsItFromTheParent", SendChildNotify<CPlainNotifyReflect>(FALSE), {1, 0, 7}},
        {"ExTrueKeepsItFromTheParent", SendChildNotify<CExNotifyReflect>(TRUE), {1, 0, 7}},
        {"ExFalseLetsTheParentAnswer", SendChildNotify<CExNotifyReflect>(FALSE), {1, 1, 5}},
    };
    for (const NotifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

// A control answers its parent's colour request itself: the parent's default hands the
// WM_CTLCOLOR* to the control as the reflected message, with the device context and kind.
class CColourReflect : public CWnd
{
public:
    std::vector<std::pair<UINT, HDC>> asked;
    LRESULT OnReflectedColour(WPARAM, LPARAM lParam)
    {
        // lParam points at a structure that belongs to the sender, so the two fields are copied
        // out while the handler runs.
        const auto* ctl = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);
        asked.emplace_back(ctl->nCtlType, ctl->hDC);
        // An arbitrary value the test can recognise; it is compared and not used as a brush.
        return 0x5EED;
    }
    DECLARE_MESSAGE_MAP()
};

// The separate WM_CTLCOLOR messages all arrive under this one reflected number. What kind of
// control was asked about has to be read from nCtlType.
BEGIN_MESSAGE_MAP(CColourReflect, CWnd)
    ON_MESSAGE(WM_REFLECT_BASE + WM_CTLCOLOR, OnReflectedColour)
END_MESSAGE_MAP()

TEST(Reflection, ColourRequestGoesToTheControl)
{
    // A plain CWnd with no map of the test's own, so the reflection seen here comes from the
    // framework's default handling.
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CColourReflect list;
    ASSERT_TRUE(list.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &parent, kControlId));
    // A made-up handle. Nothing draws with it; it just has to come out unchanged at the other end.
    const HDC dc = reinterpret_cast<HDC>(std::uintptr_t{0x77});
    struct ColourCase { UINT message; UINT kind; };
    const ColourCase cases[] = {
        {WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX},
        {WM_CTLCOLOREDIT, CTLCOLOR_EDIT},
        {WM_CTLCOLORSTATIC, CTLCOLOR_STATIC},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.kind);
        list.asked.clear();
        EXPECT_EQ(parent.SendMessage(c.message, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(list.m_hWnd)),
                  0x5EED);
        ASSERT_EQ(list.asked.size(), 1u);
        EXPECT_EQ(list.asked[0], std::make_pair(c.kind, dc));
    }
}

// Commands: update handlers decide whether a menu command runs.
class CCommandWnd : public CWnd
{
public:
    bool enabled = true;
    std::vector<UINT> ran;
    void OnOne() { ran.push_back(1); }
    void OnRange(UINT id) { ran.push_back(id); }
    // Asked before command 1 runs. Leaving the item disabled keeps OnOne from being called, even
    // for a command sent directly.
    void OnUpdateOne(CCmdUI* pCmdUI) { pCmdUI->Enable(enabled); }
    LRESULT OnRegistered(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) * 2; }
    // A registered message gets its number at run time, so the map entry refers to this variable
    // where ordinary messages have a constant.
    static UINT s_registered;
    DECLARE_MESSAGE_MAP()
};

UINT CCommandWnd::s_registered = RegisterWindowMessage("Torvellan.Test.Registered");

BEGIN_MESSAGE_MAP(CCommandWnd, CWnd)
    ON_COMMAND(1, OnOne)
    ON_UPDATE_COMMAND_UI(1, OnUpdateOne)
    ON_COMMAND_RANGE(10, 20, OnRange)
    ON_REGISTERED_MESSAGE(s_registered, OnRegistered)
END_MESSAGE_MAP()

TEST(Commands, DisabledCommandDoesNotRunAndRangesPassTheId)
{
    CCommandWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    wnd.SendMessage(WM_COMMAND, 1, 0);
    wnd.enabled = false;
    // The command is the same as before, but the update handler now disables it, so nothing is
    // added to the list.
    wnd.SendMessage(WM_COMMAND, 1, 0);
    // Runs although enabled is false, because the update handler is mapped for command 1 alone.
    // OnRange receives the 15 itself.
    wnd.SendMessage(WM_COMMAND, 15, 0);
    wnd.SendMessage(WM_COMMAND, 21, 0);    // outside the range: nobody handles it
    EXPECT_EQ(wnd.ran, (std::vector<UINT>{1, 15}));
    EXPECT_EQ(wnd.SendMessage(CCommandWnd::s_registered, 21, 0), 42);
}

TEST(UiServices, ScriptedBoxRecordsTextAndButtonsAndAnswers)
{
    CScriptedUiServices ui;
    // Queued before the box is asked for, because nobody is there to press a button.
    ui.Answer(IDNO);
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].text, "Save changes?");
    // nType also holds the icon bits; the mask leaves the button set for the comparison.
    EXPECT_EQ(ui.Shown()[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
}

TEST(UiServices, BoxFromAWorkerIsAnsweredOnThatThread)
{
    CScriptedUiServices ui;
    ui.Answer(IDNO);
    int answer = 0;
    DWORD workerId = 0;
    std::thread worker([&]() {
        workerId = GetCurrentThreadId();
        answer = AfxMessageBox("From a worker", MB_YESNO);
    });
    // Joining first makes the worker's plain, unlocked variables readable here.
    worker.join();
    EXPECT_EQ(answer, IDNO);
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].threadId, workerId);
    EXPECT_EQ(ui.Shown()[0].hWndOwner, nullptr);
}

// Every reflected-message macro in one control's map: the parent's default hands each request
// from the control back to it, and the control's answer is what the sender gets.
class CAllReflect : public CWnd
{
public:
    std::vector<UINT> seen;
    // A made-up handle that is merely compared. Null is tested separately at the end as a refusal
    // to answer.
    HBRUSH brush = reinterpret_cast<HBRUSH>(std::uintptr_t{0xB5});

    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        // The WM_CTLCOLOR messages are numbered in the order of the control kinds, so adding the
        // kind to the first gives the original message: CTLCOLOR_EDIT is 1 and leads to
        // WM_CTLCOLOREDIT. A missing DC is recorded as 0, which matches no case.
        seen.push_back(pDC != nullptr ? WM_CTLCOLORMSGBOX + nCtlColor : 0);
        return brush;
    }
    void DrawItem(LPDRAWITEMSTRUCT) { seen.push_back(WM_DRAWITEM); }
    void MeasureItem(LPMEASUREITEMSTRUCT item)
    {
        seen.push_back(WM_MEASUREITEM);
        // Written into the sender's structure, which the test checks after the loop; the return
        // value alone does not carry the height.
        item->itemHeight = 17;
    }
    // A negative answer shows that the sign survives the way back to the sender.
    int CompareItem(LPCOMPAREITEMSTRUCT) { seen.push_back(WM_COMPAREITEM); return -1; }
    void DeleteItem(LPDELETEITEMSTRUCT) { seen.push_back(WM_DELETEITEM); }
    // Packs the scroll code above the message number, so one entry checks both. SB_LINERIGHT is 1
    // and WM_HSCROLL 0x114, which gives 0x10114.
    void HScroll(UINT nSBCode, UINT) { seen.push_back(WM_HSCROLL + (nSBCode << 16)); }
    void VScroll(UINT nSBCode, UINT) { seen.push_back(WM_VSCROLL + (nSBCode << 16)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAllReflect, CWnd)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_MEASUREITEM_REFLECT()
    ON_WM_COMPAREITEM_REFLECT()
    ON_WM_DELETEITEM_REFLECT()
    ON_WM_HSCROLL_REFLECT()
    ON_WM_VSCROLL_REFLECT()
END_MESSAGE_MAP()

TEST(Reflection, EveryReflectMacroAnswersForTheControl)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CAllReflect control;
    ASSERT_TRUE(control.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &parent, kControlId));
    const HWND h = control.m_hWnd;
    const auto self = reinterpret_cast<LPARAM>(h);
    const HDC dc = reinterpret_cast<HDC>(std::uintptr_t{0x77});
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_LISTBOX;
    draw.CtlID = kControlId;
    draw.hwndItem = h;
    // This structure has no field for a window handle, so the control has to be found by its id.
    // CtlID must therefore equal the id the control was created with.
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_LISTBOX;
    measure.CtlID = kControlId;
    COMPAREITEMSTRUCT compare{};
    compare.CtlType = ODT_LISTBOX;
    compare.CtlID = kControlId;
    compare.hwndItem = h;
    DELETEITEMSTRUCT del{};
    del.CtlType = ODT_LISTBOX;
    del.CtlID = kControlId;
    del.hwndItem = h;
    struct ReflectCase { const char* name; UINT message; WPARAM wParam; LPARAM lParam;
                         UINT seen; LRESULT result; };
    // The results differ in kind: a colour request returns the brush, a comparison its order, the
    // other owner-draw requests TRUE and scrolling 0.
    const ReflectCase cases[] = {
        {"CtlColor", WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), self, WM_CTLCOLOREDIT, 0xB5},
        {"DrawItem", WM_DRAWITEM, kControlId, reinterpret_cast<LPARAM>(&draw), WM_DRAWITEM, TRUE},
        {"MeasureItem", WM_MEASUREITEM, kControlId, reinterpret_cast<LPARAM>(&measure),
         WM_MEASUREITEM, TRUE},
        {"CompareItem", WM_COMPAREITEM, kControlId, reinterpret_cast<LPARAM>(&compare),
         WM_COMPAREITEM, -1},
        {"DeleteItem", WM_DELETEITEM, kControlId, reinterpret_cast<LPARAM>(&del), WM_DELETEITEM,
         TRUE},
        {"HScroll", WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), self,
         WM_HSCROLL + (SB_LINERIGHT << 16), 0},
        {"VScroll", WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), self,
         WM_VSCROLL + (SB_PAGEDOWN << 16), 0},
    };
    for (const ReflectCase& c : cases) {
        SCOPED_TRACE(c.name);
        control.seen.clear();
        EXPECT_EQ(parent.SendMessage(c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(control.seen, std::vector<UINT>{c.seen});
    }
    EXPECT_EQ(measure.itemHeight, 17u);
    // A control without a brush declines: the parent's default answers, not the control.
    control.brush = nullptr;
    // Checks no more than that the earlier brush value does not come back; which brush the default
    // gives is left open.
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), self) == 0xB5,
              false);
}

// GetCurrentMessage is the message being handled, and a message sent from inside a handler
// does not leave its own behind when it returns.
class CCurrentMessageWnd : public CWnd
{
public:
    std::vector<MSG> seen;
    LRESULT OnOuter(WPARAM, LPARAM)
    {
        // Copies the message, because what the pointer refers to changes during the nested send.
        seen.push_back(*GetCurrentMessage());
        SendMessage(WM_APP + 2, 7, 8);
        // Recorded after the inner handler has returned; it must show the outer message again and
        // not WM_APP + 2.
        seen.push_back(*GetCurrentMessage());
        return 0;
    }
    LRESULT OnInner(WPARAM, LPARAM)
    {
        seen.push_back(*GetCurrentMessage());
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCurrentMessageWnd, CWnd)
    ON_MESSAGE(WM_APP + 1, OnOuter)
    ON_MESSAGE(WM_APP + 2, OnInner)
END_MESSAGE_MAP()

TEST(WndMessages, GetCurrentMessageFollowsNestedSends)
{
    CCurrentMessageWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    wnd.SendMessage(WM_APP + 1, 5, 6);
    ASSERT_EQ(wnd.seen.size(), 3u);
    // The three records in the order they were made: outer, inner, then outer once more with its
    // own parameters 5 and 6.
    const std::tuple<UINT, WPARAM, LPARAM> expected[] = {
        {WM_APP + 1, 5, 6}, {WM_APP + 2, 7, 8}, {WM_APP + 1, 5, 6}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wnd.seen[i].hwnd, wnd.m_hWnd);
        EXPECT_EQ(std::make_tuple(wnd.seen[i].message, wnd.seen[i].wParam, wnd.seen[i].lParam),
                  expected[i]);
    }
}

// A procedure hooked in front of a window's own opens a scope and sets what it received; the
// handlers it calls see that message, and the one before comes back even when they throw.
TEST(WndMessages, HookScopeSetsTheMessageAndRestoresIt)
{
    CCurrentMessageWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Puts a known message in place without sending one, so there is something definite for the
    // inner scope to bring back.
    const CCurrentMessageScope outer(wnd.m_hWnd, WM_APP + 1, 5, 6);
    const MSG base = *CWnd::GetCurrentMessage();
    try {
        // Opening a scope without arguments changes nothing yet: the outer message stays visible
        // until Set is called.
        CCurrentMessageScope hook;
        EXPECT_EQ(CWnd::GetCurrentMessage()->message, static_cast<UINT>(WM_APP + 1));
        hook.Set(nullptr, WM_APP + 3, 9, 10);
        const MSG seen = *CWnd::GetCurrentMessage();
        EXPECT_EQ(seen.hwnd, nullptr);
        EXPECT_EQ(std::make_tuple(seen.message, seen.wParam, seen.lParam),
                  std::make_tuple(UINT{WM_APP + 3}, WPARAM{9}, LPARAM{10}));
        // Set takes the window, message and two parameters; the time and the cursor position stay
        // those of the message before.
        EXPECT_EQ(seen.time, base.time);
        EXPECT_EQ(seen.pt.x, base.pt.x);
        EXPECT_EQ(seen.pt.y, base.pt.y);
        // Leaves the block by unwinding, so the restoring has to happen in the scope's destructor
        // and not in code after the handler.
        throw 1;
    } catch (int) {
    }
    const MSG after = *CWnd::GetCurrentMessage();
    EXPECT_EQ(after.hwnd, wnd.m_hWnd);
    EXPECT_EQ(std::make_tuple(after.message, after.wParam, after.lParam),
              std::make_tuple(UINT{WM_APP + 1}, WPARAM{5}, LPARAM{6}));
}

// A box by string-table id shows the id's text through the UI services.
TEST(UiServices, BoxByIdShowsTheStringTableText)
{
    // Static, so the table still exists after the test; nothing here takes the registration back.
    static const StringResource strings[] = {{61234, "Delete the selected file?"}};
    AfxRegisterStringResources(strings);
    CScriptedUiServices ui;
    ui.Answer(IDYES);
    EXPECT_EQ(AfxMessageBox(61234, MB_YESNO | MB_ICONQUESTION), IDYES);
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].text, "Delete the selected file?");
    EXPECT_EQ(ui.Shown()[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
}

} // namespace

// A pop-up centres on its owner while the owner shows; on a hidden or minimised owner it centres
// on the work area instead (a splash made before its frame shows stood at the frame's default
// corner before).
TEST(WndCenter, CentresOnAShownOwnerElseOnTheWorkArea)
{
    CRect work;
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    struct Case { const char* name; int show; bool onOwner; };
    const Case cases[] = {
        {"Shown", SW_SHOWNOACTIVATE, true},
        {"Hidden", SW_HIDE, false},
        {"Minimised", SW_SHOWMINNOACTIVE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd owner;
        ASSERT_TRUE(owner.CreateEx(0, "STATIC", "", WS_POPUP, CRect(10, 20, 410, 320), nullptr, 0));
        // The owner's state is set before the pop-up is centred, since CenterWindow chooses its
        // area from that state at the time of the call.
        owner.ShowWindow(c.show);
        CWnd popup;
        ASSERT_TRUE(popup.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 100, 50), &owner, 0));
        popup.CenterWindow();
        CRect at;
        popup.GetWindowRect(&at);
        const CRect area = c.onOwner ? CRect(10, 20, 410, 320) : work;
        // For the shown owner of 400 × 300 at (10, 20), left is 10 + (400 − 100) / 2 = 160 and top
        // is 20 + (300 − 50) / 2 = 145.
        EXPECT_EQ(at.left, area.left + (area.Width() - 100) / 2);
        EXPECT_EQ(at.top, area.top + (area.Height() - 50) / 2);
        popup.DestroyWindow();
        owner.DestroyWindow();
    }
}

// A window made outside the framework whose class procedure attaches a CWnd of its own on the
// first message, hands the window to the framework's procedure and passes that message on.
namespace selfattach {

// Stays at 1 as long as the window leaves the class procedure on its first message; a higher count
// would also mean another object was attached.
int g_classProcCalls = 0;
std::vector<UINT> g_mapSaw;
bool g_deleted = false;

class CSelfAttached : public CWnd
{
public:
    LRESULT OnNcCreateMsg(WPARAM, LPARAM)
    {
        g_mapSaw.push_back(WM_NCCREATE);
        // The default's answer is returned because a 0 for WM_NCCREATE would make the creation
        // fail.
        return Default();
    }
    LRESULT OnApp(WPARAM wParam, LPARAM)
    {
        g_mapSaw.push_back(WM_APP);
        // Adds one, so the result shows that this handler ran and received the parameter: 41 gives
        // 42.
        return static_cast<LRESULT>(wParam) + 1;
    }
    void PostNcDestroy() override
    {
        g_deleted = true;
        // Matches the new in ClassProc; no other code owns the object.
        delete this;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfAttached, CWnd)
    ON_MESSAGE(WM_NCCREATE, OnNcCreateMsg)
    ON_MESSAGE(WM_APP, OnApp)
END_MESSAGE_MAP()

LRESULT ClassProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    ++g_classProcCalls;
    auto* wnd = new CSelfAttached;
    // Attached before the framework's procedure takes over, because that procedure finds the
    // object through the handle.
    wnd->Attach(h);
    // From the next message on the window bypasses ClassProc, which is what limits it to one
    // object.
    SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxGetAfxWndProc()));
    // The change above affects later messages. The current one has to be passed on by hand, or the
    // object's map would miss WM_NCCREATE.
    return CallWindowProc(AfxGetAfxWndProc(), h, m, w, l);
}

} // namespace selfattach

TEST(WindowProcedures, ClassProcedureHandsTheWindowToTheFramework)
{
    using namespace selfattach;
    g_classProcCalls = 0;
    g_mapSaw.clear();
    g_deleted = false;
    WNDCLASS wc{};
    wc.lpfnWndProc = &ClassProc;
    wc.lpszClassName = "SelfAttachingWnd";
    ASSERT_NE(RegisterClass(&wc), 0);
    const HWND h = CreateWindowEx(0, "SelfAttachingWnd", "title", WS_POPUP, 0, 0, 10, 10,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC)), &AfxWndProc);
    // The cast checks that the permanent object is the one made in ClassProc and not some other
    // wrapper for the handle.
    ASSERT_NE(dynamic_cast<CSelfAttached*>(CWnd::FromHandlePermanent(h)), nullptr);

    // Through the message map, the first message too; the rest to the default procedure,
    // never back to the class procedure.
    EXPECT_EQ(SendMessage(h, WM_APP, 41, 0), 42);
    SetWindowText(h, "changed");
    char text[16] = {};
    GetWindowText(h, text, sizeof text);
    EXPECT_STREQ(text, "changed");
    // The text messages have no entry in the map and so left no trace here, yet the new title was
    // stored: they went to the default handling.
    EXPECT_EQ(g_mapSaw, (std::vector<UINT>{WM_NCCREATE, WM_APP}));
    EXPECT_EQ(g_classProcCalls, 1);

    DestroyWindow(h);
    EXPECT_TRUE(g_deleted);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

TEST(WndOwner, NamedOwnerComesFirstAndIsForgottenWhenGone)
{
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), "Top", WS_POPUP, 0, 0, 200, 100, nullptr,
                             nullptr));
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 50, 20), &top, 1));
    CWnd popup;
    ASSERT_TRUE(popup.CreateEx(0, AfxRegisterWndClass(0), "Popup", WS_POPUP, 0, 0, 50, 50,
                               child.m_hWnd, nullptr));
    // The window system gives a pop-up made over a child the child's top-level window.
    EXPECT_EQ(popup.GetOwner()->m_hWnd, top.m_hWnd);
    // A named owner may be a child window, unlike the owner the window system chose, and takes
    // precedence over it.
    popup.SetOwner(&child);
    EXPECT_EQ(popup.GetOwner()->m_hWnd, child.m_hWnd);
    // After this the named owner's handle is dead. GetOwner must fall back to the top-level window
    // and not return the vanished child.
    child.DestroyWindow();
    EXPECT_EQ(popup.GetOwner()->m_hWnd, top.m_hWnd);
    // Null names no owner, so the window system's choice holds again.
    popup.SetOwner(nullptr);
    EXPECT_EQ(popup.GetOwner()->m_hWnd, top.m_hWnd);
    popup.DestroyWindow();
    top.DestroyWindow();
}
