#include "comm/CableFirmware.h"

#include <gtest/gtest.h>

namespace {

// A letter from P on (either case) with a number of at least 1 in characters 2-3, read as
// leading digits.
TEST(ParseFirmwareVersion, LetterFromPAndANumberAboveZero)
{
    struct Case
    {
        const char* version;
        BOOL longAddresses;
    };
    const Case cases[] = {
        {"P01", TRUE},  {"p05", TRUE},  {"Q10", TRUE},  {"P1", TRUE},   {"Z9x", TRUE},
        {"P00", FALSE}, {"O99", FALSE}, {"", FALSE},    {"P", FALSE},   {"Px1", FALSE},
        {"A12", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(ParseFirmwareVersion(c.version), c.longAddresses);
    }
}

} // namespace
