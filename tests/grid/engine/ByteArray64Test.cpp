/*
 * Checks the archive form of CByteArray64 in both directions: a count, then the raw bytes. Short
 * and long arrays are stored, compared byte by byte and loaded back, and a truncated input must
 * fail.
 */
#include "grid/engine/ByteArray64.h"

#include "tests/grid/engine/ArchiveBytes.h"

#include <gtest/gtest.h>

namespace {

using grid_test::Bytes;

TEST(ByteArray64Archive, ShortCountThenBytes)
{
    CByteArray64 array;
    array.Add(0x00);
    array.Add(0x01);
    array.Add(0xFF);
    const Bytes expected = {
        0x03, 0x00,          // count 3 as a WORD
        0x00, 0x01, 0xFF,    // the bytes
    };
    EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { array.Serialize(ar); }), expected);

    CByteArray64 loaded;
    loaded.Add(9);    // replaced, not appended to
    // The result -1 means that no archive exception was thrown.
    EXPECT_EQ(grid_test::LoadBytes(expected, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_EQ(loaded[2], 0xFF);
}

TEST(ByteArray64Archive, LongCountEscapesToADword)
{
    CByteArray64 array;
    // 70000 is above 65535, the most a WORD can hold, so the count needs the longer form.
    array.SetSize(70000);
    array[0] = 0x11;
    array[69999] = 0x22;
    const Bytes bytes = grid_test::StoreBytes([&](CArchive& ar) { array.Serialize(ar); });
    // Two bytes of escape and four of count come before the data.
    ASSERT_EQ(bytes.size(), 6u + 70000u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 7), (Bytes{
                                                           0xFF, 0xFF,                // escape
                                                           0x70, 0x11, 0x01, 0x00,    // 70000
                                                           0x11,                      // byte 0
                                                       }));
    EXPECT_EQ(bytes.back(), 0x22);

    CByteArray64 loaded;
    EXPECT_EQ(grid_test::LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    ASSERT_EQ(loaded.GetSize(), 70000);
    EXPECT_EQ(loaded[69999], 0x22);
}

TEST(ByteArray64Archive, CountPastTheBytesFails)
{
    const Bytes bytes = {
        0x05, 0x00,    // count 5
        0x01, 0x02,    // only two bytes follow
    };
    CByteArray64 loaded;
    // The count is believed until the data runs out, so the failure surfaces as an end-of-file
    // exception.
    EXPECT_EQ(grid_test::LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }),
              CArchiveException::endOfFile);
}

}    // namespace
