#include "tests/support/MessageRecorder.h"

#include "platform/ui/framework/MessageLoop.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Messages of the probe class: each makes the window do something while it handles it.
constexpr UINT kPlain = WM_APP;             // nothing
constexpr UINT kSendOn = WM_APP + 1;        // sends kPlain to the window in lParam
constexpr UINT kPostAndPump = WM_APP + 2;   // posts kPlain to the window in lParam, pumps
constexpr UINT kSendSelf = WM_APP + 3;      // sends itself the same message once more

bool g_sentSelf = false;

LRESULT ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const CMessageRecorder::CCall call(hwnd, message, wParam, lParam);
    const auto other = reinterpret_cast<HWND>(lParam);
    switch (message) {
    case kSendOn:
        SendMessage(other, kPlain, wParam, 0);
        return 0;
    case kPostAndPump:
        PostMessage(other, kPlain, wParam, 0);
        AfxPumpPendingMessages();
        return 0;
    case kSendSelf:
        if (!g_sentSelf) {
            g_sentSelf = true;
            SendMessage(hwnd, kSendSelf, wParam, lParam);
        }
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

const char* ProbeClass()
{
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &ProbeProc;
        wc.lpszClassName = "RecorderProbe";
        RegisterClass(&wc);
        return "RecorderProbe";
    }();
    return name;
}

// Two hidden probe windows, "a" and "b", of which only kPlain .. kSendSelf are compared.
class Recorder : public testing::Test
{
protected:
    void SetUp() override
    {
        for (HWND* h : {&m_a, &m_b}) {
            *h = CreateWindowEx(0, ProbeClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
            ASSERT_NE(*h, nullptr);
        }
        AfxPumpPendingMessages();
        m_rec.Name(m_a, "a");
        m_rec.Name(m_b, "b");
        m_rec.Watch({kPlain, kSendOn, kPostAndPump, kSendSelf});
        m_rec.Clear();
        g_sentSelf = false;
    }

    void TearDown() override
    {
        DestroyWindow(m_a);
        DestroyWindow(m_b);
    }

    LPARAM B() const { return reinterpret_cast<LPARAM>(m_b); }

    CMessageRecorder m_rec;
    HWND m_a = nullptr;
    HWND m_b = nullptr;
};

// How each message came and whether another recorded one was being handled meanwhile.
TEST_F(Recorder, TellsPostedFromSentAndNestedFromOuter)
{
    const HWND a = m_a;
    const HWND b = m_b;
    const LPARAM toB = B();
    struct HowCase
    {
        const char* name;
        std::function<void()> act;
        std::vector<CRecordedMsg> expected;    // hwnd, message, wParam, lParam, posted, nested
    };
    const HowCase cases[] = {
        {"SentByTheTest", [a]() { SendMessage(a, kPlain, 1, 0); },
         {{a, kPlain, 1, 0, false, false}}},
        {"PostedThenPumped",
         [a]() {
             PostMessage(a, kPlain, 2, 0);
             AfxPumpPendingMessages();
         },
         {{a, kPlain, 2, 0, true, false}}},
        {"SentWhileAPostIsHandled",
         [a, toB]() {
             PostMessage(a, kSendOn, 3, toB);
             AfxPumpPendingMessages();
         },
         {{a, kSendOn, 3, toB, true, false}, {b, kPlain, 3, 0, false, true}}},
        // A post dispatched by a loop inside a handler still came from the queue.
        {"PostedIntoANestedLoop", [a, toB]() { SendMessage(a, kPostAndPump, 4, toB); },
         {{a, kPostAndPump, 4, toB, false, false}, {b, kPlain, 4, 0, true, true}}},
        // The very message being dispatched, sent again by its handler, was sent that time.
        {"SameMessageSentAgainWhileItsPostIsHandled",
         [a]() {
             PostMessage(a, kSendSelf, 5, 0);
             AfxPumpPendingMessages();
         },
         {{a, kSendSelf, 5, 0, true, false}, {a, kSendSelf, 5, 0, false, true}}},
    };
    for (const HowCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_rec.Clear();
        g_sentSelf = false;
        c.act();
        EXPECT_EQ(m_rec.Messages(), c.expected);
    }
}

// Rows compare only what they choose; an optional row may be missing, and when it is there
// the rows after it still find their messages.
TEST_F(Recorder, OptionalRowsAndUnchosenParametersMatch)
{
    SendMessage(m_a, kPlain, 1, 10);
    SendMessage(m_b, kPlain, 2, 20);
    SendMessage(m_a, kPlain, 3, 30);
    struct MatchCase { const char* name; std::vector<CExpectedMsg> rows; };
    const MatchCase cases[] = {
        {"NoParameters", {{"a", kPlain}, {"b", kPlain}, {"a", kPlain}}},
        {"EveryParameter",
         {{"a", kPlain, kParams | kSent | kOuter, 1, 10},
          {"b", kPlain, kParams | kSent | kOuter, 2, 20},
          {"a", kPlain, kParams | kSent | kOuter, 3, 30}}},
        {"OptionalMissing",
         {{"a", kPlain}, {"b", kSendOn, kOptional}, {"b", kPlain}, {"a", kPlain}}},
        // Taken greedily, the optional row would eat b's message and leave its own row
        // without one.
        {"OptionalOfTheSameKind",
         {{"a", kPlain}, {"b", kPlain, kOptional}, {"b", kPlain, kWParam, 2}, {"a", kPlain}}},
        {"OptionalAtTheEnd",
         {{"a", kPlain}, {"b", kPlain}, {"a", kPlain}, {"a", kPlain, kOptional}}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_rec.ExpectSequence(c.rows, c.name);
    }
}

// A wrong table fails once, at the line that called ExpectSequence, naming the first wrong
// row, the row it expected and the message that came.
TEST_F(Recorder, WrongRowFailsWithItsIndexBothRowsAndTheCallersLine)
{
    SendMessage(m_a, kPlain, 1, 0);
    SendMessage(m_b, kPlain, 2, 0);
    SendMessage(m_a, kSendOn, 3, B());
    struct WrongCase { const char* name; std::vector<CExpectedMsg> rows; const char* report; };
    const WrongCase cases[] = {
        {"WrongWindow",
         {{"a", kPlain}, {"a", kPlain}, {"a", kSendOn}, {"b", kPlain}},
         "row 1 is wrong (message 1)\n"
         "  expected: a 0x8000\n"
         "  actual:   b 0x8000 wParam 0x2 lParam 0x0 sent\n"},
        {"WrongWParam",
         {{"a", kPlain}, {"b", kPlain, kWParam, 7}, {"a", kSendOn}, {"b", kPlain}},
         "row 1 is wrong (message 1)\n"
         "  expected: b 0x8000 wParam 0x7\n"
         "  actual:   b 0x8000 wParam 0x2 lParam 0x0 sent\n"},
        {"PostedExpected",
         {{"a", kPlain, kPosted}, {"b", kPlain}, {"a", kSendOn}, {"b", kPlain}},
         "row 0 is wrong (message 0)\n"
         "  expected: a 0x8000 posted\n"
         "  actual:   a 0x8000 wParam 0x1 lParam 0x0 sent\n"},
        {"NotNestedExpected",
         {{"a", kPlain}, {"b", kPlain}, {"a", kSendOn}, {"b", kPlain, kOuter}},
         "row 3 is wrong (message 3)\n"
         "  expected: b 0x8000 not nested\n"
         "  actual:   b 0x8000 wParam 0x3 lParam 0x0 sent nested\n"},
        {"MessageMissing",
         {{"a", kPlain}, {"b", kPlain}, {"a", kSendOn}, {"b", kPlain}, {"a", kPlain}},
         "row 4 is wrong (message 4)\n"
         "  expected: a 0x8000\n"
         "  actual:   nothing more\n"},
        {"MessageUnexpected",
         {{"a", kPlain}, {"b", kPlain}, {"a", kSendOn}},
         "row 3 is wrong (message 3)\n"
         "  expected: nothing more\n"
         "  actual:   b 0x8000 wParam 0x3 lParam 0x0 sent nested\n"},
    };
    for (const WrongCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string report = std::string("checked table: ") + c.report;
        EXPECT_NONFATAL_FAILURE(m_rec.ExpectSequence(c.rows, "checked table"), report);

        testing::TestPartResultArray failures;
        int line = 0;
        {
            const testing::ScopedFakeTestPartResultReporter intercept(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failures);
            line = __LINE__ + 1;
            m_rec.ExpectSequence(c.rows, "checked table");
        }
        ASSERT_EQ(failures.size(), 1);
        const testing::TestPartResult& failure = failures.GetTestPartResult(0);
        EXPECT_TRUE(failure.nonfatally_failed());
        EXPECT_EQ(std::string(failure.file_name()), __FILE__);
        EXPECT_EQ(failure.line_number(), line);
    }
}

// A recorder made inside a test's scope takes the messages while it lives, then hands them
// back to the one it replaced.
TEST_F(Recorder, InnerRecorderTakesOverUntilItEnds)
{
    {
        CMessageRecorder inner;
        inner.Name(m_a, "a");
        SendMessage(m_a, kPlain, 1, 0);
        inner.ExpectSequence({{"a", kPlain, kWParam, 1}}, "inner");
    }
    SendMessage(m_a, kPlain, 2, 0);
    m_rec.ExpectSequence({{"a", kPlain, kWParam, 2}}, "outer");
}

TEST_F(Recorder, RowNamingAnUnknownRoleFails)
{
    EXPECT_NONFATAL_FAILURE(m_rec.ExpectSequence({{"c", kPlain}}, "unnamed"),
                            "unnamed: row 0 names \"c\", which is no window's role");
}

} // namespace
