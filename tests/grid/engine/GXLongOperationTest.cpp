/*
 * Tests the nesting scope for long operations, with no feature installed, when just a level is
 * counted, and with a recording fake in the application data's slot. A scope announces itself to
 * the fake on construction and destruction and forwards its calls in between. The later tests
 * leave the fake out and work on the static state that scopes share: the wait time under a virtual
 * clock, and the percentage against the display limit. That state outlives a test, so the fixture
 * resets it afterwards, when the scopes in the test body are already gone.
 */
#include "grid/engine/GXLongOperation.h"

#include "grid/engine/GXAbstractLongOperationImp.h"
#include "grid/engine/GXAppData.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using grid_test::CAppDataScope;

namespace {

// A long-operation feature that records each call with the scope it was handed (or NULL).
class CFakeLongOperationImp : public CGXAbstractLongOperationImp
{
public:
    // Calls are kept in the order they arrive, so a test can check that an operation falls between
    // Enter and Leave.
    struct Call
    {
        std::string name;
        // 0 stands for an operation that takes no scope, such as PumpMessages; no live scope can
        // have that address.
        std::uintptr_t scope;
    };

    void Enter(CGXLongOperation* pScope) override { m_calls.push_back({"Enter", Address(pScope)}); }
    void Leave(CGXLongOperation* pScope) override { m_calls.push_back({"Leave", Address(pScope)}); }
    void FreeLevelText() override { m_calls.push_back({"FreeLevelText", 0}); }
    void SetStatusText(CGXLongOperation* pScope, LPCTSTR pszText, BOOL bCopy) override
    {
        // The copy flag becomes part of the name, so a call with the default argument
        // ("SetStatusText Saving copy") and one with FALSE ("SetStatusText Saving") differ in the
        // record.
        m_calls.push_back({std::string("SetStatusText ") + pszText + (bCopy ? " copy" : ""),
                           Address(pScope)});
    }
    BOOL DoMessages(CGXLongOperation* pScope, BOOL& bCanceled) override
    {
        m_calls.push_back({"DoMessages", Address(pScope)});
        // TRUE, here and as the result, is the reverse of what a scope gives without the feature,
        // so a forwarded answer cannot be mistaken for the default one.
        bCanceled = TRUE;
        return TRUE;
    }
    BOOL ShowProgress(CGXLongOperation* pScope) override
    {
        m_calls.push_back({"ShowProgress", Address(pScope)});
        return TRUE;
    }
    void PumpMessages() override { m_calls.push_back({"PumpMessages", 0}); }

    std::vector<Call> m_calls;

private:
    static std::uintptr_t Address(const CGXLongOperation* p)
    {
        return reinterpret_cast<std::uintptr_t>(p);
    }
};

// Puts the shared state back to what the program starts with.
class GXLongOperationTest : public ::testing::Test
{
protected:
    // GoogleTest calls this before it destroys the fixture, so m_appData still exists while the
    // state is reset.
    void TearDown() override { CGXLongOperation::s_state = CGXLongOperation::SharedState(); }

    CAppDataScope m_appData;
};

} // namespace

TEST_F(GXLongOperationTest, WithoutTheFeatureOnlyTheLevelIsCounted)
{
    EXPECT_EQ(CGXLongOperation::GetLevel(), -1);
    {
        CGXLongOperation outer;
        EXPECT_EQ(CGXLongOperation::GetLevel(), 0);
        {
            CGXLongOperation inner;
            EXPECT_EQ(CGXLongOperation::GetLevel(), 1);
            // Starts as TRUE so that the check below proves DoMessages wrote FALSE itself.
            BOOL canceled = TRUE;
            EXPECT_FALSE(inner.DoMessages(canceled));
            EXPECT_FALSE(canceled);
            EXPECT_FALSE(inner.ShowProgress());
        }
    }
    EXPECT_EQ(CGXLongOperation::GetLevel(), -1);
}

TEST_F(GXLongOperationTest, EachScopeOperationReachesItsFeatureOperation)
{
    auto* fake = new CFakeLongOperationImp;
    GXGetAppData()->m_pLongOperationImp = fake;
    // The test does not delete the fake itself; it keeps the raw pointer to read the records, so
    // the fake has to live until the last case is checked.
    GXGetAppData()->AddToDeleteList(fake);

    struct Case
    {
        const char* expected;
        bool takesScope;
        std::function<void(CGXLongOperation&)> call;
    };
    const Case cases[] = {
        {"SetStatusText Saving copy", true, [](CGXLongOperation& s) { s.SetStatusText("Saving"); }},
        {"SetStatusText Saving", true,
         [](CGXLongOperation& s) { s.SetStatusText("Saving", FALSE); }},
        {"ShowProgress", true, [](CGXLongOperation& s) { EXPECT_TRUE(s.ShowProgress()); }},
        {"DoMessages", true,
         [](CGXLongOperation& s) {
             BOOL canceled = FALSE;
             EXPECT_TRUE(s.DoMessages(canceled));
             EXPECT_TRUE(canceled);
         }},
        {"PumpMessages", false, [](CGXLongOperation& s) { s.PumpMessages(); }},
        {"FreeLevelText", false, [](CGXLongOperation& s) { s.FreeLevelText(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // One fake serves all the cases; without this the records of earlier cases would break the
        // count of three.
        fake->m_calls.clear();
        // The scope's address, kept as a number: the scope is gone when the calls are checked.
        std::uintptr_t address = 0;
        {
            CGXLongOperation scope;
            address = reinterpret_cast<std::uintptr_t>(&scope);
            c.call(scope);
        }
        // An ASSERT, because the indexes 0 to 2 below would read past the end of a shorter vector.
        ASSERT_EQ(fake->m_calls.size(), 3u);
        EXPECT_EQ(fake->m_calls[0].name, "Enter");
        EXPECT_EQ(fake->m_calls[0].scope, address);
        EXPECT_EQ(fake->m_calls[1].name, c.expected);
        EXPECT_EQ(fake->m_calls[1].scope, c.takesScope ? address : 0);
        EXPECT_EQ(fake->m_calls[2].name, "Leave");
        EXPECT_EQ(fake->m_calls[2].scope, address);
    }
    // The feature keeps the level; the scope does not count it twice.
    EXPECT_EQ(CGXLongOperation::GetLevel(), -1);
}

TEST_F(GXLongOperationTest, WaitTimeIsTheFirstWaitThenTheIntervalFromTheLastUpdate)
{
    CVirtualClock clock(0);
    CClockScope clockScope(&clock);
    // Built after the clock scope, so that its start mark comes from the virtual clock at 0.
    CGXLongOperation scope;
    struct Step
    {
        ULONGLONG atMs;
        BOOL expected;
    };
    // The first wait must be exceeded, not just reached: 750 ms is not over, 751 ms is.
    for (const Step& step : {Step{750, FALSE}, Step{751, TRUE}}) {
        // Advance takes a distance, so the target time is turned into one: 751 - 750 = 1. The
        // values are unsigned, so the steps must be listed in ascending order.
        clock.Advance(step.atMs - clock.Now());
        EXPECT_EQ(CGXLongOperation::IsWaitTimeOver(&scope), step.expected) << step.atMs;
    }
    // A display at 751 ms started the wait.
    CGXLongOperation::s_state.bWaitStarted = TRUE;
    scope.m_dwTicksLast = 751;
    // Once the wait has started, 1500 ms count from the last update: 2251 - 751 = 1500 is not over
    // yet, 2252 - 751 = 1501 is.
    for (const Step& step : {Step{2251, FALSE}, Step{2252, TRUE}}) {
        clock.Advance(step.atMs - clock.Now());
        EXPECT_EQ(CGXLongOperation::IsWaitTimeOver(&scope), step.expected) << step.atMs;
    }
}

// The wait is measured from the scope's marks on the 32-bit tick count: across its wrap the
// time since the mark still counts, and a mark a feature took a little ahead of the count
// (from the precise tick while the check reads the coarse one) is no time passed at all.
TEST_F(GXLongOperationTest, WaitTimeCountsAcrossTheWrapAndNotBeforeTheMark)
{
    struct Case
    {
        const char* name;
        ULONGLONG nowMs;
        // In 32 bits 0x100 - 0xFFFFFF00 is 0x200, or 512 ms, still within the first wait of 750;
        // 0x300 gives 0x400, or 1024 ms, which is past it. For 1000 against a mark of 1004 the
        // same subtraction gives 0xFFFFFFFC, which must be taken as a mark ahead and not as a very
        // long wait.
        DWORD mark;
        BOOL expected;
    };
    const Case cases[] = {
        {"WrappedShort", 0x100000100u, 0xFFFFFF00u, FALSE},
        {"WrappedPastTheWait", 0x100000300u, 0xFFFFFF00u, TRUE},
        {"MarkAhead", 1000, 1004, FALSE},
        {"MarkAheadAcrossTheWrap", 0x100000001u, 2, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVirtualClock clock(c.nowMs);
        CClockScope clockScope(&clock);
        CGXLongOperation scope;
        // Replaces the mark taken at construction, so that the distance to the clock is the one in
        // the table.
        scope.m_dwTicksStart = c.mark;
        EXPECT_EQ(CGXLongOperation::IsWaitTimeOver(&scope), c.expected);
    }
}

TEST_F(GXLongOperationTest, PercentIsClampedAndIgnoredOnHiddenLevels)
{
    CGXLongOperation outer;
    CGXLongOperation::SetPercentDone(150);
    EXPECT_EQ(CGXLongOperation::s_state.nPercentDone, 100);
    // The next scope gets level 1, which lies beyond this limit of 0 and is therefore hidden. The
    // limit is lowered after 100 was stored, so the outer call was not affected.
    CGXLongOperation::s_state.nDisplayLimit = 0;
    CGXLongOperation inner;
    EXPECT_TRUE(CGXLongOperation::IsLevelHidden());
    CGXLongOperation::SetPercentDone(40);
    EXPECT_EQ(CGXLongOperation::s_state.nPercentDone, 100);
}
