#include "grid/controls/GXChoiceList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

} // namespace
