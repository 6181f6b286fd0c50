#include "grid/controls/GXChoiceList.h"

#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

struct SplitCase
{
    const char* name;
    const char* list;
    std::vector<std::string> entries;
};

// Separators are LF, CR and CR LF; an empty entry between two of them counts, a final one
// adds none.
const SplitCase kSplitCases[] = {
    {"Null", nullptr, {}},
    {"Empty", "", {}},
    {"OneEntry", "Apple", {"Apple"}},
    {"FinalSeparatorAddsNone", "Apple\nBanana\n", {"Apple", "Banana"}},
    {"CrLfIsOneSeparator", "a\r\n\r\nb", {"a", "", "b"}},
    {"LoneCr", "a\rb\r", {"a", "b"}},
    {"LfThenCrAreTwo", "a\n\rb", {"a", "", "b"}},
    {"OnlyASeparator", "\n", {""}},
    {"LeadingSeparator", "\nx", {"", "x"}},
    {"TabsStayInTheEntry", "1\tApple\n2\tBanana", {"1\tApple", "2\tBanana"}},
};

class GXChoiceListSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(GXChoiceListSplit, GivesTheEntriesInOrder)
{
    const SplitCase& c = GetParam();
    std::vector<std::string> entries;
    for (const CString& entry : GXSplitChoiceList(c.list))
        entries.emplace_back(static_cast<LPCTSTR>(entry), static_cast<size_t>(entry.GetLength()));
    EXPECT_EQ(entries, c.entries);
}

INSTANTIATE_TEST_SUITE_P(Lists, GXChoiceListSplit, testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Width lists: any non-digit separates numbers, runs of separators count once, a number is
// held to 100000; rows have one column more than TABs.
TEST(GXChoiceListColumns, WidthListsAndColumnCounts)
{
    EXPECT_EQ(GXReadWidthList("40,0,80"), (std::vector<int>{40, 0, 80}));
    EXPECT_EQ(GXReadWidthList(" 12;; 7 "), (std::vector<int>{12, 7}));
    EXPECT_EQ(GXReadWidthList("99999999"), (std::vector<int>{100000}));
    EXPECT_TRUE(GXReadWidthList("").empty());
    EXPECT_TRUE(GXReadWidthList("-,x").empty());
    EXPECT_EQ(GXCountColumns(""), 1);
    EXPECT_EQ(GXCountColumns("1\tApple\t"), 3);
}

} // namespace
