#include "widgets/SubclassWnd.h"
#include "widgets/SubclassWndMap.h"

#include "platform/ui/framework/Wnd.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

constexpr UINT kProbe = WM_APP + 7;
constexpr UINT kEaten = WM_APP + 8;

std::vector<std::string> g_trail;

// The hooked window: records what reaches its own procedure, and at WM_NCDESTROY whether any
// hook was still on it.
class CTargetWnd : public CWnd
{
public:
    bool m_hookedAtNcDestroy = true;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kProbe || message == kEaten)
            g_trail.push_back("window");
        if (message == WM_NCDESTROY)
            m_hookedAtNcDestroy = CSubclassWndMap::GetHookMap().Lookup(m_hWnd) != nullptr;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A hook that records the probe messages it sees and keeps kEaten for itself.
class CNamedHook : public CSubclassWnd
{
public:
    explicit CNamedHook(const char* name) : m_name(name) {}
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg == kProbe || msg == kEaten)
            g_trail.push_back(m_name);
        if (msg == kEaten)
            return 42;
        return CSubclassWnd::WindowProc(msg, wp, lp);
    }

private:
    std::string m_name;
};

class SubclassWnd : public testing::Test
{
protected:
    void SetUp() override
    {
        g_trail.clear();
        ASSERT_TRUE(m_wnd.CreateEx(0, AfxRegisterWndClass(0), "Frame", WS_OVERLAPPEDWINDOW, 0, 0,
                                   200, 100, nullptr, nullptr));
        m_original = ::GetWindowLongPtr(m_wnd.m_hWnd, GWLP_WNDPROC);
    }
    void TearDown() override
    {
        if (m_wnd.m_hWnd != nullptr)
            m_wnd.DestroyWindow();
    }
    LONG_PTR CurrentProc() const { return ::GetWindowLongPtr(m_wnd.m_hWnd, GWLP_WNDPROC); }
    std::vector<std::string> Probe()
    {
        g_trail.clear();
        m_wnd.SendMessage(kProbe);
        return g_trail;
    }

    CTargetWnd m_wnd;
    LONG_PTR m_original = 0;
    CNamedHook m_first{"first"};
    CNamedHook m_second{"second"};
};

using Trail = std::vector<std::string>;

TEST_F(SubclassWnd, LaterHookSeesMessagesFirstAndPassesThemOn)
{
    ASSERT_TRUE(m_first.HookWindow(&m_wnd));
    ASSERT_TRUE(m_second.HookWindow(&m_wnd));
    EXPECT_EQ(Probe(), (Trail{"second", "first", "window"}));

    // What a hook keeps never reaches the rest of the chain.
    g_trail.clear();
    EXPECT_EQ(m_wnd.SendMessage(kEaten), 42);
    EXPECT_EQ(g_trail, Trail{"second"});
    m_second.HookWindow(nullptr);
    m_first.HookWindow(nullptr);
}

struct UnhookCase
{
    const char* name;
    bool removeLaterFirst;    // which of the two hooks goes first
    Trail afterOne;
};

const UnhookCase kUnhookCases[] = {
    {"LaterGoes", true, {"first", "window"}},
    {"EarlierGoes", false, {"second", "window"}},
};

class SubclassUnhook : public SubclassWnd, public testing::WithParamInterface<UnhookCase> {};

// Taking either hook out leaves the other working with the window's procedure unchanged;
// taking out the last one puts the window's own procedure back and forgets the window.
TEST_P(SubclassUnhook, RemainingHookWorksAndLastOneRestoresTheWindow)
{
    const UnhookCase& c = GetParam();
    m_first.HookWindow(&m_wnd);
    m_second.HookWindow(&m_wnd);
    const LONG_PTR hooked = CurrentProc();
    EXPECT_NE(hooked, m_original);

    CNamedHook& goes = c.removeLaterFirst ? m_second : m_first;
    CNamedHook& stays = c.removeLaterFirst ? m_first : m_second;
    goes.HookWindow(nullptr);
    EXPECT_EQ(Probe(), c.afterOne);
    EXPECT_EQ(CurrentProc(), hooked);
    EXPECT_EQ(CSubclassWndMap::GetHookMap().Lookup(m_wnd.m_hWnd), &stays);

    stays.HookWindow(nullptr);
    EXPECT_EQ(CurrentProc(), m_original);
    EXPECT_EQ(CSubclassWndMap::GetHookMap().Lookup(m_wnd.m_hWnd), nullptr);
    EXPECT_EQ(Probe(), Trail{"window"});
}

INSTANTIATE_TEST_SUITE_P(Order, SubclassUnhook, testing::ValuesIn(kUnhookCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SubclassWnd, DestroyingTheWindowUnhooksBeforeItsProcedureEnds)
{
    m_first.HookWindow(&m_wnd);
    m_second.HookWindow(&m_wnd);
    const HWND hwnd = m_wnd.m_hWnd;
    ASSERT_TRUE(m_wnd.DestroyWindow());
    EXPECT_FALSE(m_wnd.m_hookedAtNcDestroy);
    EXPECT_FALSE(m_first.IsHooked());
    EXPECT_FALSE(m_second.IsHooked());
    EXPECT_EQ(CSubclassWndMap::GetHookMap().Lookup(hwnd), nullptr);
}

// A hook reads the current message as the framework reports it: the one it is handling, and
// afterwards the one before comes back.
class CCurrentReader : public CSubclassWnd
{
public:
    MSG m_seen{};
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg == kProbe)
            m_seen = *CWnd::GetCurrentMessage();
        return CSubclassWnd::WindowProc(msg, wp, lp);
    }
};

TEST_F(SubclassWnd, HookSeesItsMessageAsTheCurrentOne)
{
    CCurrentReader reader;
    reader.HookWindow(&m_wnd);
    const MSG before = *CWnd::GetCurrentMessage();
    m_wnd.SendMessage(kProbe, 5, 6);
    EXPECT_EQ(reader.m_seen.hwnd, m_wnd.m_hWnd);
    EXPECT_EQ(reader.m_seen.message, kProbe);
    EXPECT_EQ(reader.m_seen.wParam, 5u);
    EXPECT_EQ(reader.m_seen.lParam, 6);
    EXPECT_EQ(CWnd::GetCurrentMessage()->message, before.message);
    reader.HookWindow(nullptr);
}

} // namespace
