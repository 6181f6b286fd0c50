#include "platform/core/StringTable.h"

#include "platform/core/String.h"
#include "resources/Strings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

// Ids above 0xFFFF cannot occur in the program's table (string ids are 16-bit), so these never
// collide with real entries.
constexpr UINT kSaveChanges = 0x10001;
constexpr UINT kTwoInserts = 0x10002;
constexpr UINT kPercentFormat = 0x10003;
constexpr UINT kReplaced = 0x10004;
constexpr UINT kEmptyText = 0x10005;
constexpr UINT kMissing = 0x10FFF;

const StringResource kTestStrings[] = {
    {kSaveChanges,   "Save changes to %1?"},
    {kTwoInserts,    "%2 of %1 (%3) at 100%"},
    {kPercentFormat, "Record %d: "},
    {kReplaced,      "first"},
    {kEmptyText,     ""},
};

class StringTable : public testing::Test
{
protected:
    static void SetUpTestSuite() { AfxRegisterStringResources(kTestStrings); }
};

TEST_F(StringTable, LoadStringFindsRegisteredText)
{
    CString text;
    EXPECT_TRUE(text.LoadString(kSaveChanges));
    EXPECT_EQ(text, "Save changes to %1?");
}

TEST_F(StringTable, MissingOrEmptyTextGivesFalseAndEmpty)
{
    EXPECT_EQ(AfxFindStringResource(kMissing), nullptr);
    for (const UINT id : {kMissing, kEmptyText}) {
        SCOPED_TRACE(id);
        CString text("stale");
        EXPECT_FALSE(text.LoadString(id));
        EXPECT_TRUE(text.IsEmpty());
    }
}

TEST_F(StringTable, LaterRegistrationReplacesText)
{
    const StringResource replacement[] = {{kReplaced, "second"}};
    AfxRegisterStringResources(replacement);
    EXPECT_STREQ(AfxFindStringResource(kReplaced), "second");
    EXPECT_STREQ(AfxFindStringResource(kSaveChanges), "Save changes to %1?");
}

TEST_F(StringTable, FormatTakesItsFormatFromTheTable)
{
    CString text;
    text.Format(kPercentFormat, 12);
    EXPECT_EQ(text, "Record 12: ");
}

struct InsertCase
{
    const char* name;
    UINT id;
    const char* first;
    const char* second;     // nullptr: AfxFormatString1
    const char* expected;
};

// Only %1 and %2 are replaced; "%3" and a '%' without a digit stay as they are.
const InsertCase kInsertCases[] = {
    {"One",            kSaveChanges, "Logger.log", nullptr, "Save changes to Logger.log?"},
    {"OneWithPercent", kSaveChanges, "100%1",      nullptr, "Save changes to 100%1?"},
    {"TwoInOrder",     kTwoInserts,  "3",          "1",     "1 of 3 (%3) at 100%"},
    {"MissingId",      kMissing,     "x",          "y",     ""},
};

TEST_F(StringTable, FormatStringReplacesNumberedInserts)
{
    for (const InsertCase& c : kInsertCases) {
        SCOPED_TRACE(c.name);
        CString text("stale");
        if (c.second == nullptr)
            AfxFormatString1(text, c.id, c.first);
        else
            AfxFormatString2(text, c.id, c.first, c.second);
        EXPECT_EQ(text, c.expected);
    }
}

// Workers load strings while the table is being extended; run under the thread sanitizer this
// shows the look-ups and the registration share the table safely.
TEST_F(StringTable, WorkersLoadWhileTableGrows)
{
    std::atomic<bool> wrong{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&wrong] {
            for (int n = 0; n < 2000; ++n) {
                CString text;
                if (!text.LoadString(kSaveChanges) || text != "Save changes to %1?")
                    wrong = true;
            }
        });
    }
    std::vector<StringResource> more;
    for (UINT id = 0x20000; id < 0x20200; ++id)
        more.push_back({id, "more"});
    for (const StringResource& resource : more)
        AfxRegisterStringResources(std::span(&resource, 1));
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_FALSE(wrong);
    EXPECT_STREQ(AfxFindStringResource(0x201FF), "more");
}

// Helpers add rows to the program's table independently; two rows with one id would make the
// later one silently win.
TEST(ResourceStrings, IdsAreUnique)
{
    std::set<UINT> seen;
    for (const StringResource& resource : ResourceStrings()) {
        SCOPED_TRACE(resource.id);
        EXPECT_TRUE(seen.insert(resource.id).second) << "duplicate string id";
        EXPECT_NE(resource.text, nullptr);
    }
}

} // namespace
