#include "grid/engine/GXCollMapDWordToString.h"

#include "tests/grid/engine/ArchiveBytes.h"
#include "tests/grid/engine/UserLocaleTest.h"

#include <gtest/gtest.h>

using grid_test::Bytes;
using grid_test::LoadBytes;
using grid_test::StoreBytes;

// These suites run in the environment's locale (the German run proves they ignore it).
class GXCollMapDWordToString : public grid_test::CUserLocaleTest {};

// Buckets are (key >> 4) mod 17: 0x10 and 0x11 fall in bucket 1 (newest first) and 0x05
// in bucket 0.
TEST_F(GXCollMapDWordToString, ArchivesInBucketOrder)
{
    CGXCollMapDWordToString map;
    map.SetAt(0x10, "a");
    map.SetAt(0x05, "b");
    map.SetAt(0x11, "cd");
    const Bytes expected = {
        0x03, 0x00,              // three entries
        0x05, 0x00, 0x00, 0x00,  // bucket 0: key 5
        0x01, 'b',
        0x11, 0x00, 0x00, 0x00,  // bucket 1, newest first: key 0x11
        0x02, 'c', 'd',
        0x10, 0x00, 0x00, 0x00,  // then key 0x10
        0x01, 'a',
    };
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { map.Serialize(ar); }), expected);

    CGXCollMapDWordToString back;
    ASSERT_EQ(LoadBytes(expected, [&](CArchive& ar) { back.Serialize(ar); }), -1);
    CString value;
    ASSERT_TRUE(back.Lookup(0x11, value));
    EXPECT_EQ(value, "cd");
    EXPECT_EQ(back.GetCount(), 3);
}

TEST_F(GXCollMapDWordToString, RemoveAndMissingKeys)
{
    CGXCollMapDWordToString map;
    map[7] = "x";
    CString value;
    EXPECT_FALSE(map.Lookup(8, value));
    EXPECT_TRUE(map.RemoveKey(7));
    EXPECT_FALSE(map.RemoveKey(7));
    EXPECT_TRUE(map.IsEmpty());
}

TEST_F(GXCollMapDWordToString, CountBeyondTheArchiveIsRefused)
{
    const Bytes bytes = {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 'a'};    // one of two
    CGXCollMapDWordToString map;
    EXPECT_EQ(LoadBytes(bytes, [&](CArchive& ar) { map.Serialize(ar); }),
              CArchiveException::endOfFile);
}
