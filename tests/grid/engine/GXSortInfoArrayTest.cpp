// Sort keys: what a made key holds, and what growing the key array adds.

#include "grid/engine/GXSortInfoArray.h"

#include <gtest/gtest.h>

namespace {

// A key filled with zeros differs from a made one: its type is numeric rather than autodetect, and
// bCanBeNumeric is FALSE. Those two fields show that an entry came from growth and not from the
// constructor.
void ExpectZero(const CGXSortInfo& key)
{
    EXPECT_EQ(key.nRC, 0u);
    EXPECT_EQ(key.sortType, CGXSortInfo::numeric);
    EXPECT_EQ(key.sortOrder, CGXSortInfo::ascending);
    EXPECT_FALSE(key.bCase);
    EXPECT_FALSE(key.bCanBeNumeric);
    EXPECT_FALSE(key.bCanBeDate);
}

TEST(GXSortInfo, AMadeKeyIsAnAutomaticAscendingKeyOfColumnZero)
{
    const CGXSortInfo key;
    EXPECT_EQ(key.nRC, 0u);
    EXPECT_EQ(key.sortType, CGXSortInfo::autodetect);
    EXPECT_EQ(key.sortOrder, CGXSortInfo::ascending);
    EXPECT_FALSE(key.bCase);
    EXPECT_TRUE(key.bCanBeNumeric);
    EXPECT_FALSE(key.bCanBeDate);
}

TEST(GXSortInfoArray, GrownEntriesAreZeroFilledAndSetOnesKept)
{
    CGXSortInfo set;
    // Only the column and the order are changed; sortType stays autodetect, which the check on the
    // set entry relies on.
    set.nRC = 7;
    set.sortOrder = CGXSortInfo::descending;

    struct Case
    {
        const char* name;
        // The lambdas capture nothing, so they convert to a plain function pointer and get the
        // array and the key as arguments.
        void (*grow)(CGXSortInfoArray&, const CGXSortInfo&);
        INT_PTR setAt;    // where `set` stands afterwards, -1 nowhere
        INT_PTR size;
    };
    const Case cases[] = {
        {"set size", [](CGXSortInfoArray& a, const CGXSortInfo&) { a.SetSize(3); }, -1, 3},
        {"set at grow", [](CGXSortInfoArray& a, const CGXSortInfo& s) { a.SetAtGrow(2, s); }, 2,
         3},
        {"insert past the end",
         [](CGXSortInfoArray& a, const CGXSortInfo& s) { a.InsertAt(2, s); }, 2, 3},
        {"insert an array past the end",
         [](CGXSortInfoArray& a, const CGXSortInfo& s) {
             CGXSortInfoArray other;
             other.Add(s);
             a.InsertAt(2, &other);
         },
         2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty array, so placing a key at index 2 gives size 3, with
        // entries 0 and 1 as fill.
        CGXSortInfoArray keys;
        c.grow(keys, set);
        ASSERT_EQ(keys.GetSize(), c.size);
        for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
            if (i == c.setAt) {
                EXPECT_EQ(keys[i].nRC, 7u);
                EXPECT_EQ(keys[i].sortOrder, CGXSortInfo::descending);
                EXPECT_EQ(keys[i].sortType, CGXSortInfo::autodetect);
            } else {
                ExpectZero(keys[i]);
            }
        }
    }
}

TEST(GXSortInfoArray, AddedKeysStayAsMade)
{
    CGXSortInfoArray keys;
    keys.Add(CGXSortInfo());
    // Two copies go in before the key already there, giving three. No index is skipped, so no
    // entry is zero-filled.
    keys.InsertAt(0, CGXSortInfo(), 2);
    ASSERT_EQ(keys.GetSize(), 3);
    for (INT_PTR i = 0; i < 3; ++i) {
        EXPECT_EQ(keys[i].sortType, CGXSortInfo::autodetect);
        EXPECT_TRUE(keys[i].bCanBeNumeric);
    }
}

} // namespace
