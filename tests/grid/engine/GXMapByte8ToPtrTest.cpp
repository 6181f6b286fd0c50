/*
 * Checks hash maps keyed by eight bytes: how a key is formed and compared, when the table is made
 * and freed, and how the font-data map keeps a block of bytes in each association. The table
 * appears with the first insert and goes with the last removal.
 */
#include "grid/engine/GXMapByte8ToPtr.h"
#include "grid/engine/GXMapFontData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(GXMapByte8ToPtr, KeyFromBytesIsLittleEndian)
{
    // The lowest byte comes first in each word, so 01 02 03 04 reads as 0x04030201.
    const BYTE bytes[8] = {0x01, 0x02, 0x03, 0x04, 0xAA, 0xBB, 0xCC, 0xDD};
    const GXBYTE8 key = GXBYTE8::FromBytes(bytes);
    EXPECT_EQ(key.dw1, 0x04030201u);
    EXPECT_EQ(key.dw2, 0xDDCCBBAAu);
}

TEST(GXMapByte8ToPtr, BothWordsTellKeysApart)
{
    int a = 0, b = 0;
    CGXMapByte8ToPtr map;
    map.SetAt({5, 1}, &a);
    map.SetAt({5, 2}, &b);    // same first word: same bucket, different key
    void* found = nullptr;
    ASSERT_TRUE(map.Lookup({5, 2}, found));
    EXPECT_EQ(found, &b);
    // {6, 1} shares its second word with a stored key, which must not be enough for a match.
    EXPECT_FALSE(map.Lookup({6, 1}, found));
    // Same bucket (first word 5): the newer key comes first.
    POSITION pos = map.GetStartPosition();
    GXBYTE8 key;
    map.GetNextAssoc(pos, key, found);
    EXPECT_EQ(key, (GXBYTE8{5, 2}));
}

TEST(GXMapByte8ToPtr, RemovingTheLastEntryFreesTheTable)
{
    int a = 0;
    CGXMapByte8ToPtr map;
    EXPECT_FALSE(map.HasHashTable());
    map.SetAt({1, 2}, &a);
    map.SetAt({3, 4}, &a);
    EXPECT_TRUE(map.RemoveKey({1, 2}));
    EXPECT_TRUE(map.HasHashTable());
    EXPECT_TRUE(map.RemoveKey({3, 4}));
    EXPECT_FALSE(map.HasHashTable());
    map.SetAt({7, 7}, &a);    // the next insert makes a new table
    EXPECT_TRUE(map.HasHashTable());
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(GXMapFontData, KeepsItsBytesAndStartsZeroed)
{
    CGXMapFontData map;
    EXPECT_EQ(map.GetHashTableSize(), 257u);
    map.InitHashTable(1001);
    // Indexing with a missing key makes the association and gives a pointer to its bytes, which
    // the loop below writes through.
    BYTE* data = static_cast<BYTE*>(map[{0x10, 0x20}]);
    EXPECT_EQ(std::vector<BYTE>(data, data + CGXMapFontData::kDataSize),
              std::vector<BYTE>(CGXMapFontData::kDataSize, 0));
    for (UINT i = 0; i < CGXMapFontData::kDataSize; ++i)
        data[i] = static_cast<BYTE>(i + 1);
    // Neighbouring keys make new associations; the first one's bytes stay.
    for (DWORD k = 0; k < 30; ++k)
        map[{k, 0}];
    // Lookup copies the bytes out, so the buffer must hold kDataSize of them.
    BYTE copy[CGXMapFontData::kDataSize] = {};
    ASSERT_TRUE(map.Lookup({0x10, 0x20}, copy));
    EXPECT_EQ(copy[0], 1);
    EXPECT_EQ(copy[67], 68);
    // At k = 16 the key shares its first word with {0x10, 0x20}; removing it must leave that other
    // key for the check below.
    for (DWORD k = 0; k < 30; ++k)
        EXPECT_TRUE(map.RemoveKey({k, 0}));
    EXPECT_TRUE(map.RemoveKey({0x10, 0x20}));
    EXPECT_FALSE(map.HasHashTable());
}

}    // namespace
