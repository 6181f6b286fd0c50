/*
 * Checks how a logger's raw status bytes become a CLoggerStatus. The serial block goes straight
 * into Decode, while the USB block first passes through NormaliseUsbStatusBlock, which brings it
 * to the stored layout. Both carry the same on-time and reset time, so the two paths must agree on
 * them. Assignment is tested apart, for what it copies and what it leaves alone.
 */
#include "comm/LoggerStatus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The cases sit on both sides of each change of rule: 90 gives 2090 but 91 gives 1991, and 199
// gives 1900 + 199 = 2099 but 200 stays 200.
TEST(StatusYear, TwoDigitRule)
{
    const struct { BYTE byte; int year; } cases[] = {
        {0, 2000}, {15, 2015}, {90, 2090}, {91, 1991}, {199, 2099}, {200, 200}, {255, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(StatusYearFromByte(c.byte), c.year);
    }
}

// Copies the text without its terminating zero, so the bytes after it keep the padding the block
// already holds. The length is not checked: the text has to fit its field.
void Put(BYTE* at, const char* text)
{
    std::memcpy(at, text, std::strlen(text));
}

TEST(LoggerStatusDecode, SerialBlock)
{
    BYTE block[kStatusBufferBytes] = {};
    block[0] = 0xFC;                                   // frame marker
    const BYTE clock[] = {24, 3, 15, 13, 45, 30};      // 2024-03-15 13:45:30
    std::memcpy(block + 1, clock, 6);
    block[7] = 0x80;                                   // ON
    block[8] = 0x00; block[9] = 0x27; block[10] = 0x10;   // 0x002710 = 10000 tenths
    block[11] = 0x80; block[12] = 0x40; block[13] = 0x00; block[14] = 0x01;   // epoch + 361 s
    Put(block + 15, "1234      ");                     // serial number, space padded
    std::memset(block + 25, ' ', 40);                  // description: spaces only

    CLoggerStatus status;
    status.Decode(block, 0);
    EXPECT_EQ(status.m_bValid, 1);
    EXPECT_EQ(status.m_bOn, 1);
    EXPECT_EQ(status.m_onTimeTenths, 10000);
    EXPECT_EQ(status.m_clock, COleDateTime(2024, 3, 15, 13, 45, 30));
    // 361 s is 6 min 1 s, counted from 1992-01-01 00:00:00.
    EXPECT_EQ(status.m_resetTime, COleDateTime(1992, 1, 1, 0, 6, 1));
    EXPECT_EQ(status.m_serialNumber, "1234");
    EXPECT_EQ(status.m_description, "");
}

TEST(LoggerStatusDecode, UsbBlockAfterNormalising)
{
    BYTE cable[kStatusReplyBytes] = {};
    cable[0] = 6;                                      // operation byte
    const BYTE clock[] = {90, 12, 31, 23, 59, 58};     // 2090-12-31 23:59:58
    std::memcpy(cable + 1, clock, 6);
    cable[7] = 0x81;                                   // only 0x80 is ON
    cable[8] = 0x10; cable[9] = 0x27; cable[10] = 0x00;   // 10000, least significant first
    cable[12] = 0x01; cable[13] = 0x00; cable[14] = 0x40; cable[15] = 0x80;   // epoch + 361
    Put(cable + 16, "SN-77");                          // serial number, zero padded
    Put(cable + 26, "Pump\xE9 room");                  // Windows-1252 e-acute
    cable[112] = 0x40; cable[113] = 0x1F;              // maximum 8000, little-endian

    BYTE stored[kStatusBufferBytes];
    // The non-zero fill exposes a byte that normalising leaves unwritten, as the check of
    // stored[119] does.
    std::memset(stored, 0xAA, sizeof stored);
    NormaliseUsbStatusBlock(cable, stored);
    EXPECT_EQ(stored[111], 0x40);                      // every field one byte lower
    EXPECT_EQ(stored[119], 0x00);                      // past the block: zero

    CLoggerStatus status;
    status.Decode(stored, 1);
    EXPECT_EQ(status.m_bOn, 0);
    EXPECT_EQ(status.m_onTimeTenths, 10000);
    EXPECT_EQ(status.m_clock, COleDateTime(2090, 12, 31, 23, 59, 58));
    EXPECT_EQ(status.m_resetTime, COleDateTime(1992, 1, 1, 0, 6, 1));
    EXPECT_EQ(status.m_serialNumber, "SN-77");
    // The single byte E9 comes out as the two UTF-8 bytes C3 A9.
    EXPECT_EQ(status.m_description, "Pump\xC3\xA9 room");
}

TEST(LoggerStatusDecode, ImpossibleClockIsInvalid)
{
    BYTE block[kStatusBufferBytes] = {};
    const BYTE clock[] = {24, 13, 1, 0, 0, 0};         // month 13
    std::memcpy(block + 1, clock, 6);
    CLoggerStatus status;
    status.Decode(block, 0);
    EXPECT_EQ(status.m_clock.GetStatus(), COleDateTime::invalid);
}

// The pointer and the count belong together: the target's array holds one 6-byte record, so taking
// over the source's 99 without its array would let a reader run past the end.
TEST(LoggerStatusAssign, LeavesRecordsAndCount)
{
    BYTE records[6] = {};
    CLoggerStatus source;
    source.m_bValid = 1;
    source.m_description = "Boiler";
    source.m_swiCount = "7";
    source.m_recordCount = 99;
    CLoggerStatus target;
    target.m_pRecords = records;
    target.m_recordCount = 1;
    target = source;
    EXPECT_EQ(target.m_description, "Boiler");
    EXPECT_EQ(target.m_swiCount, "7");
    EXPECT_EQ(target.m_pRecords, records);
    EXPECT_EQ(target.m_recordCount, 1);
}

}
