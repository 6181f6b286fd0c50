#include "grid/features/GXReleasedStores.h"

#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// A command or an opposite, known by a number: a command by its place in the block; a released
// store's opposite by its store's number, as it becomes that store again; any other opposite by
// 1000 and up.
class CNumbered : public CObject
{
public:
    explicit CNumbered(int number) : m_number(number) {}
    int m_number;
};

std::vector<int> Numbers(const CObList& list)
{
    std::vector<int> numbers;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        numbers.push_back(static_cast<const CNumbered*>(list.GetNext(pos))->m_number);
    return numbers;
}

void DeleteAll(CObList& list)
{
    while (!list.IsEmpty())
        delete list.RemoveHead();
}

// A block's commands in the order they ran: "R" a store deleted as it ran (one opposite), "K<n>"
// a command kept that left n opposites, "N" one that did not run (the block failed before it).
struct ReleasedCase
{
    const char* name;
    std::vector<std::string> commands;
    const char* released;    // per opposite place from the tail: '1' left by a released store
};

void PrintTo(const ReleasedCase& c, std::ostream* os)
{
    *os << c.name;
}

const ReleasedCase kReleasedCases[] = {
    {"Empty", {}, ""},
    {"NoneReleased", {"K1", "K1", "K2"}, "0000"},
    {"AllReleased", {"R", "R", "R"}, "111"},
    {"OneRunBetweenKept", {"K1", "R", "R", "K1"}, "0110"},
    // The kept command between them ran but left no opposite: the stores' places in the block
    // are apart, their opposites' side by side.
    {"KeptWithoutOppositeSplitsTheRun", {"R", "K0", "R"}, "11"},
    {"KeptWithTwoOppositesSplitsTheRun", {"R", "K2", "R"}, "1001"},
    {"FailedPartWayKeepsTheRestAfter", {"K1", "R", "R", "N", "N"}, "011"},
    {"RunsAtBothEnds", {"R", "R", "K1", "K0", "R", "N"}, "1101"},
};

class GXReleasedStoresTable : public testing::TestWithParam<ReleasedCase> {};

// Whatever the mix, the opposites of released stores are found by their places, and putting
// them back restores the block's order with the other opposites left as they were.
TEST_P(GXReleasedStoresTable, PutBackRestoresTheBlocksOrder)
{
    const ReleasedCase& c = GetParam();
    CGXReleasedStores released;
    CObList cmds;         // what stayed, in the order it ran, then what did not run
    CObList opposites;    // newest at the head
    std::vector<int> block;
    std::vector<int> keptOpposites;
    INT_PTR ran = 0;
    INT_PTR oppositeCount = 0;
    int otherOpposite = 1000;
    for (std::size_t i = 0; i < c.commands.size(); ++i) {
        const int number = static_cast<int>(i);
        const std::string& command = c.commands[i];
        block.push_back(number);
        if (command == "R") {
            opposites.AddHead(new CNumbered(number));
            ASSERT_TRUE(released.Note(ran, oppositeCount));
            ++oppositeCount;
            ++ran;
        } else if (command == "N") {
            cmds.AddTail(new CNumbered(number));
        } else {
            cmds.AddTail(new CNumbered(number));
            for (int n = std::stoi(command.substr(1)); n > 0; --n) {
                keptOpposites.insert(keptOpposites.begin(), otherOpposite);
                opposites.AddHead(new CNumbered(otherOpposite++));
                ++oppositeCount;
            }
            ++ran;
        }
    }

    std::string places;
    for (INT_PTR place = 0; place < oppositeCount; ++place)
        places += released.IsReleased(place) ? '1' : '0';
    EXPECT_EQ(places, c.released);

    released.PutBack(cmds, opposites);
    EXPECT_EQ(Numbers(cmds), block);
    EXPECT_EQ(Numbers(opposites), keptOpposites);
    DeleteAll(cmds);
    DeleteAll(opposites);
}

INSTANTIATE_TEST_SUITE_P(Blocks, GXReleasedStoresTable, testing::ValuesIn(kReleasedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
