/*
 * Checks window lookup by class name, title or both against a fixed set of three windows. The
 * fixture rebuilds the windows for each test, while the class registrations last for the whole
 * process, so lookups depend on teardown leaving no earlier window behind.
 */
#include "platform/ui/window/WinUser.h"

#include <gtest/gtest.h>

namespace {

// Registers the two classes once; the atom of "FindMe".
ATOM RegisterClasses()
{
    // The static initializer runs once because registering a name that is already taken fails and
    // returns 0. A 0 from the first attempt would be kept too, and SetUp would then fail in every
    // test.
    static const ATOM atom = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "FindHost";
        RegisterClass(&wc);
        wc.lpszClassName = "FindMe";
        return RegisterClass(&wc);
    }();
    return atom;
}

// A hidden top-level "Sample" of class "FindMe", and a shown top-level "Host" of another class
// whose child is also a "FindMe" window called "Sample".
class FindWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(RegisterClasses(), 0);
        m_host = CreateWindowEx(0, "FindHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
        m_child = CreateWindowEx(0, "FindMe", "Sample", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                 m_host, nullptr, nullptr, nullptr);
        m_sample = CreateWindowEx(0, "FindMe", "Sample", WS_POPUP, 0, 0, 50, 50, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(m_host, nullptr);
        ASSERT_NE(m_child, nullptr);
        ASSERT_NE(m_sample, nullptr);
    }
    void TearDown() override
    {
        // After a test that destroyed m_sample itself, this gets a dead handle and the result is
        // ignored.
        DestroyWindow(m_sample);
        // Destroying the host takes m_child with it.
        DestroyWindow(m_host);
    }
    HWND m_host = nullptr;
    HWND m_child = nullptr;
    HWND m_sample = nullptr;
};

TEST_F(FindWindowTest, FindsTopLevelWindowsByClassOrTitleIgnoringCase)
{
    struct Case
    {
        const char* className;
        const char* title;
        bool found;    // the hidden "Sample", never the child
    };
    const Case cases[] = {
        {"findme", nullptr, true},
        {nullptr, "SAMPLE", true},
        {"FINDME", "sample", true},
        {"FindMe", "Other", false},
        {"Other", "Sample", false},
        {"FindHost", "Sample", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.className ? c.className : "NULL") << ", "
                                        << (c.title ? c.title : "NULL"));
        // Both arguments must match the same window: "FindHost" with "Sample" gives null, since
        // the host has that class but is titled "Host".
        EXPECT_EQ(FindWindow(c.className, c.title), c.found ? m_sample : nullptr);
    }
    EXPECT_EQ(FindWindow("findhost", nullptr), m_host);
}

TEST_F(FindWindowTest, TakesAClassAtomAndForgetsDestroyedWindows)
{
    EXPECT_EQ(FindWindow(MAKEINTRESOURCE(RegisterClasses()), "Sample"), m_sample);
    DestroyWindow(m_sample);
    // m_child still exists here with a matching class and title, so null shows that child windows
    // are not searched.
    EXPECT_EQ(FindWindow("FindMe", nullptr), nullptr) << "the child is no top-level window";
    EXPECT_EQ(FindWindow(nullptr, "Sample"), nullptr);
}

} // namespace
