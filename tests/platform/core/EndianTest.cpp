#include "platform/core/Endian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// The low byte comes first; a set top bit of the last byte makes the signed reads negative and
// must not leak into the unsigned ones through integer promotion.
TEST(Endian, ReadsLowByteFirst)
{
    const BYTE bytes[] = {0x34, 0x92, 0x01, 0x80};
    EXPECT_EQ(ReadU16LE(bytes), 0x9234u);
    EXPECT_EQ(ReadI16LE(bytes), -0x6DCC);                // 0x9234 - 0x10000
    EXPECT_EQ(ReadU32LE(bytes), 0x80019234u);
    EXPECT_EQ(ReadI32LE(bytes), -0x7FFE6DCC);            // 0x80019234 - 0x100000000
    const BYTE onePointFive[] = {0x00, 0x00, 0xC0, 0x3F};    // IEEE single 0x3FC00000
    EXPECT_EQ(ReadFloatLE(onePointFive), 1.5f);
}

TEST(Endian, WritesWhatItReads)
{
    std::array<BYTE, 4> bytes{};
    WriteU16LE(bytes.data(), 0xBEEF);
    EXPECT_EQ(bytes, (std::array<BYTE, 4>{0xEF, 0xBE, 0x00, 0x00}));
    WriteI32LE(bytes.data(), -2);
    EXPECT_EQ(bytes, (std::array<BYTE, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
    WriteFloatLE(bytes.data(), -0.25f);                  // IEEE single 0xBE800000
    EXPECT_EQ(bytes, (std::array<BYTE, 4>{0x00, 0x00, 0x80, 0xBE}));
    EXPECT_EQ(ReadFloatLE(bytes.data()), -0.25f);
}

} // namespace
