#include "grid/engine/GXCollMapDWordToLong.h"
#include "grid/engine/GXMapDWordToLong.h"

#include "tests/grid/engine/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

using grid_test::Bytes;
using Pairs = std::vector<std::pair<DWORD, LONG>>;

Pairs Iterate(const CGXCollMapDWordToLong& map)
{
    Pairs out;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        DWORD key = 0;
        LONG value = 0;
        map.GetNextAssoc(pos, key, value);
        out.emplace_back(key, value);
    }
    return out;
}

std::map<DWORD, LONG> Sorted(const CGXCollMapDWordToLong& map)
{
    std::map<DWORD, LONG> out;
    for (const auto& [k, v] : Iterate(map))
        out[k] = v;
    return out;
}

TEST(GXCollMapDWordToLongOrder, BucketsInOrderNewestFirst)
{
    CGXCollMapDWordToLong map;
    for (DWORD key = 0; key <= 40; ++key)
        map[key] = static_cast<LONG>(key) * 10;
    // Hash key / 16 modulo 17: bucket 0 holds 0..15, bucket 1 16..31, bucket 2 32..40;
    // each chain starts with the key inserted last.
    Pairs expected;
    for (DWORD hi : {15u, 31u, 40u}) {
        const DWORD lo = hi == 40 ? 32 : hi - 15;
        for (DWORD k = hi + 1; k-- > lo;)
            expected.emplace_back(k, static_cast<LONG>(k) * 10);
    }
    EXPECT_EQ(Iterate(map), expected);
}

TEST(GXCollMapDWordToLongOrder, WrapsAroundTheTable)
{
    // Key 272 hashes to 17, which is bucket 0 again, ahead of key 0 when inserted after it.
    CGXCollMapDWordToLong map;
    map[16] = 1;
    map[0] = 2;
    map[272] = 3;
    EXPECT_EQ(Iterate(map), (Pairs{{272, 3}, {0, 2}, {16, 1}}));
}

TEST(GXCollMapDWordToLongLookup, MissesAndRemovals)
{
    CGXCollMapDWordToLong map;
    LONG value = 5;
    EXPECT_FALSE(map.Lookup(3, value));
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map.SetAt(3, -7);
    EXPECT_EQ(map[4], 0);    // made on demand with value 0
    EXPECT_TRUE(map.Lookup(3, value));
    EXPECT_EQ(value, -7);
    EXPECT_TRUE(map.RemoveKey(3));
    EXPECT_FALSE(map.RemoveKey(3));
    EXPECT_EQ(map.GetCount(), 1);
    map.InitHashTable(1021);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetHashTableSize(), 1021u);
}

struct RekeyCase
{
    const char* name;
    std::vector<DWORD> keys;
    void (*change)(CGXCollMapDWordToLong&);
    std::map<DWORD, DWORD> expected;    // new key -> old key (the value keeps the old key)
};

TEST(GXCollMapDWordToLongRekey, InsertRemoveMove)
{
    const RekeyCase cases[] = {
        {"Insert", {3, 5, 9}, [](CGXCollMapDWordToLong& m) { m.InsertKeys(5, 2); },
         {{3, 3}, {7, 5}, {11, 9}}},
        {"Remove", {3, 5, 6, 9}, [](CGXCollMapDWordToLong& m) { m.RemoveKeys(5, 6); },
         {{3, 3}, {7, 9}}},
        {"MoveDown", {1, 2, 3, 4, 5, 6, 7},
         [](CGXCollMapDWordToLong& m) { m.MoveKeys(2, 3, 6); },
         {{1, 1}, {6, 2}, {7, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}}},
        {"MoveUp", {1, 2, 3, 4, 5, 6, 7},
         [](CGXCollMapDWordToLong& m) { m.MoveKeys(5, 6, 2); },
         {{1, 1}, {4, 2}, {5, 3}, {6, 4}, {2, 5}, {3, 6}, {7, 7}}},
        {"MoveOntoItself", {1, 2, 3}, [](CGXCollMapDWordToLong& m) { m.MoveKeys(2, 2, 2); },
         {{1, 1}, {2, 2}, {3, 3}}},
        // Key 0 holds the header size and never moves.
        {"HeaderKeyStays", {0, 40}, [](CGXCollMapDWordToLong& m) { m.InsertKeys(1, 100); },
         {{0, 0}, {140, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGXCollMapDWordToLong map;
        for (DWORD k : c.keys)
            map[k] = static_cast<LONG>(k) + 1000;
        c.change(map);
        std::map<DWORD, LONG> expected;
        for (const auto& [newKey, oldKey] : c.expected)
            expected[newKey] = static_cast<LONG>(oldKey) + 1000;
        EXPECT_EQ(Sorted(map), expected);
        EXPECT_EQ(map.GetCount(), static_cast<INT_PTR>(expected.size()));
    }
}

// Re-keying goes through a second map and back, so each bucket keeps the order it iterated
// in before (a single pass would reverse it). The order reaches saved files.
TEST(GXCollMapDWordToLongRekey, KeepsTheIterationOrder)
{
    struct Case
    {
        const char* name;
        void (*change)(CGXCollMapDWordToLong&);
        Pairs order;
        Bytes bytes;
    };
    // Keys 1, 2, 3 set in that order share bucket 0 and iterate 3, 2, 1 (newest first).
    const Case cases[] = {
        {"Insert", [](CGXCollMapDWordToLong& m) { m.InsertKeys(0, 1); },
         {{4, 30}, {3, 20}, {2, 10}}, {
             0x03, 0x00,                // count 3
             0x04, 0x00, 0x00, 0x00,    // key 3 became 4
             0x1E, 0x00, 0x00, 0x00,    //   value 30
             0x03, 0x00, 0x00, 0x00,    // key 2 became 3
             0x14, 0x00, 0x00, 0x00,    //   value 20
             0x02, 0x00, 0x00, 0x00,    // key 1 became 2
             0x0A, 0x00, 0x00, 0x00,    //   value 10
         }},
        {"Remove", [](CGXCollMapDWordToLong& m) { m.RemoveKeys(1, 1); },
         {{2, 30}, {1, 20}}, {
             0x02, 0x00,                // count 2
             0x02, 0x00, 0x00, 0x00,    // key 3 became 2
             0x1E, 0x00, 0x00, 0x00,    //   value 30
             0x01, 0x00, 0x00, 0x00,    // key 2 became 1
             0x14, 0x00, 0x00, 0x00,    //   value 20
         }},
        // Key 1 moves to 3; keys 2 and 3 close up to 1 and 2.
        {"Move", [](CGXCollMapDWordToLong& m) { m.MoveKeys(1, 1, 3); },
         {{2, 30}, {1, 20}, {3, 10}}, {
             0x03, 0x00,                // count 3
             0x02, 0x00, 0x00, 0x00,    // key 3 became 2
             0x1E, 0x00, 0x00, 0x00,    //   value 30
             0x01, 0x00, 0x00, 0x00,    // key 2 became 1
             0x14, 0x00, 0x00, 0x00,    //   value 20
             0x03, 0x00, 0x00, 0x00,    // key 1 became 3
             0x0A, 0x00, 0x00, 0x00,    //   value 10
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXCollMapDWordToLong map;
        map.SetAt(1, 10);
        map.SetAt(2, 20);
        map.SetAt(3, 30);
        c.change(map);
        EXPECT_EQ(Iterate(map), c.order);
        EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { map.Serialize(ar); }), c.bytes);
    }

    // Two keys: 2 then 1 before, 3 then 2 after.
    CGXCollMapDWordToLong two;
    two.SetAt(1, 10);
    two.SetAt(2, 20);
    EXPECT_EQ(Iterate(two), (Pairs{{2, 20}, {1, 10}}));
    two.InsertKeys(0, 1);
    EXPECT_EQ(Iterate(two), (Pairs{{3, 20}, {2, 10}}));
    const Bytes expected = {
        0x02, 0x00,                // count 2
        0x03, 0x00, 0x00, 0x00,    // key 3
        0x14, 0x00, 0x00, 0x00,    //   value 20
        0x02, 0x00, 0x00, 0x00,    // key 2
        0x0A, 0x00, 0x00, 0x00,    //   value 10
    };
    EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { two.Serialize(ar); }), expected);
}

TEST(GXCollMapDWordToLongArchive, CountThenPairsInIterationOrder)
{
    CGXCollMapDWordToLong map;
    map[20] = -1;
    map[1] = 1400;
    map[3] = 3;      // shares bucket 0 with key 1 (3 / 16 = 0) and is newer
    const Bytes expected = {
        0x03, 0x00,                // count 3 as a WORD
        0x03, 0x00, 0x00, 0x00,    // bucket 0, newest: key 3
        0x03, 0x00, 0x00, 0x00,    //   value 3
        0x01, 0x00, 0x00, 0x00,    // bucket 0, older: key 1
        0x78, 0x05, 0x00, 0x00,    //   value 1400
        0x14, 0x00, 0x00, 0x00,    // bucket 1 (20 / 16): key 20, though set first
        0xFF, 0xFF, 0xFF, 0xFF,    //   value -1
    };
    EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { map.Serialize(ar); }), expected);

    CGXCollMapDWordToLong loaded;
    loaded[7] = 7;    // loading adds to what is there
    EXPECT_EQ(grid_test::LoadBytes(expected, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    EXPECT_EQ(Sorted(loaded), (std::map<DWORD, LONG>{{1, 1400}, {3, 3}, {7, 7}, {20, -1}}));
}

TEST(GXCollMapDWordToLongArchive, TruncatedPairFails)
{
    const Bytes bytes = {
        0x02, 0x00,                // count 2
        0x01, 0x00, 0x00, 0x00,    // key 1
        0x02, 0x00, 0x00, 0x00,    // value 2
        0x03, 0x00,                // the second key is cut short
    };
    CGXCollMapDWordToLong map;
    EXPECT_EQ(grid_test::LoadBytes(bytes, [&](CArchive& ar) { map.Serialize(ar); }),
              CArchiveException::endOfFile);
}

TEST(GXCollMapDWordToLongArchive, MoreThanAWordOfEntriesIsRefused)
{
    CGXCollMapDWordToLong map;
    for (DWORD k = 0; k <= 0xFFFF; ++k)
        map[k] = 1;
    CMemFile file;
    const int cause = grid_test::StoreCause(file, [&](CArchive& ar) { map.Serialize(ar); });
    EXPECT_EQ(cause, CArchiveException::genericException);
    EXPECT_EQ(file.GetLength(), 0u);    // nothing written

    map.RemoveKey(0);    // exactly 65,535 still fit
    const Bytes bytes = grid_test::StoreBytes([&](CArchive& ar) { map.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 2u + 0xFFFFu * 8);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
}

TEST(GXMapDWordToLongAssign, CopiesEveryPairAndReplaces)
{
    CGXMapDWordToLong source;
    source.InitHashTable(1021);
    source[0] = 1400;
    source[33] = 2000;
    CGXMapDWordToLong target;
    target[5] = 5;
    target = source;
    EXPECT_EQ(Sorted(target), (std::map<DWORD, LONG>{{0, 1400}, {33, 2000}}));
    target = target;
    EXPECT_EQ(target.GetCount(), 2);
    EXPECT_STREQ(target.GetRuntimeClass()->m_lpszClassName, "CGXMapDWordToLong");
}

}    // namespace
