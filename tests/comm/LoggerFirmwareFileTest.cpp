#include "comm/LoggerFirmwareFile.h"

#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/comm/IntelHexRecords.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using hex_records::Data;
using hex_records::Record;

std::string Upper(int bits16to23) { return Record(4, 0, {0x00, static_cast<BYTE>(bits16to23)}); }

const std::string kEnd = ":00000001FF";  // count 0, address 0, type 1; 0x100 - 0x01 = 0xFF

struct SBlock
{
    std::uint32_t address;
    int count;
};

// The block a test expects: `count` bytes at `address`, each the low byte of its address.
SLoggerProgramBlock Expected(const SBlock& b)
{
    SLoggerProgramBlock block;
    block.address = b.address;
    for (int i = 0; i < b.count; ++i)
        block.bytes.push_back(static_cast<BYTE>(b.address + static_cast<std::uint32_t>(i)));
    return block;
}

std::string Lines(const std::vector<std::string>& lines, const char* end = "\r\n")
{
    std::string text;
    for (const auto& line : lines)
        text += line + end;
    return text;
}

std::string WriteFile(const CTempDir& dir, const std::string& text)
{
    const std::string path = dir.File("B_T120.hex");
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

struct SBlockCase
{
    const char* name;
    std::vector<std::string> lines;
    int code;
    std::vector<SBlock> blocks;
};

TEST(LoggerFirmwareFile, BlocksJoinOnlyContiguousRecordsInOnePage)
{
    std::vector<std::string> run;  // 16-byte records at 0x0000, 0x0010, ... 0x0100
    for (int a = 0; a <= 0x100; a += 0x10)
        run.push_back(Data(a, 16));
    run.push_back(kEnd);
    const std::vector<SBlockCase> cases = {
        {"three records a block, the one at 0xF0 alone",
         run,
         kLoggerFileOk,
         {{0x0000, 48}, {0x0030, 48}, {0x0060, 48}, {0x0090, 48}, {0x00C0, 48}, {0x00F0, 16},
          {0x0100, 16}}},
        {"a gap flushes", {Data(0x0000, 16), Data(0x0020, 16), kEnd}, kLoggerFileOk,
         {{0x0000, 16}, {0x0020, 16}}},
        {"type 4 flushes with the old upper bits",
         {Data(0x0000, 16), Upper(0x01), Data(0x0010, 16), Data(0x0020, 8), kEnd},
         kLoggerFileOk,
         {{0x000000, 16}, {0x010010, 24}}},
        {"same low byte in another page does not join",
         {Data(0x0100, 16), Data(0x0210, 16), kEnd}, kLoggerFileOk,
         {{0x0100, 16}, {0x0210, 16}}},
        {"a record crossing a page is split, its tail joins what follows",
         {Data(0x01F8, 16), Data(0x0208, 8), kEnd}, kLoggerFileOk,
         {{0x01F8, 8}, {0x0200, 16}}},
        {"a 48-byte record and one more byte", {Data(0x0000, 48), Data(0x0030, 1), kEnd},
         kLoggerFileOk, {{0x0000, 48}, {0x0030, 1}}},
        {"an empty data record changes nothing",
         {Data(0x0000, 16), Data(0x0040, 0), Data(0x0010, 16), kEnd}, kLoggerFileOk,
         {{0x0000, 32}}},
        {"a record ending at 0x10000 is kept", {Upper(0x02), Data(0xFFF0, 16), kEnd},
         kLoggerFileOk, {{0x02FFF0, 16}}},
        {"16 bytes at 0xFFF8 would wrap", {Data(0x0000, 16), Data(0xFFF8, 16), kEnd},
         kLoggerFileInvalid, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SLoggerFirmwareFile file = ParseLoggerFirmware(Lines(c.lines), "f.hex");
        EXPECT_EQ(file.code, c.code);
        ASSERT_EQ(file.blocks.size(), c.blocks.size());
        for (std::size_t i = 0; i < c.blocks.size(); ++i) {
            const SLoggerProgramBlock want = Expected(c.blocks[i]);
            EXPECT_EQ(file.blocks[i].address, want.address) << "block " << i;
            EXPECT_EQ(file.blocks[i].bytes, want.bytes) << "block " << i;
        }
    }
}

// Each block goes out while the line that ends it is read: the next type 4 record, a record
// that does not continue it, the end-of-file record. Loading steps through the lines with it.
TEST(LoggerFirmwareFile, BlocksKnowTheLineThatSendsThem)
{
    const SLoggerFirmwareFile file = ParseLoggerFirmware(
        Lines({Data(0x0000, 16),    // line 1
               Data(0x0010, 16),    // line 2: joins
               Upper(0x01),         // line 3: sends 0x000000, 32 bytes
               Data(0x0010, 16),    // line 4
               "; comment",         // line 5
               Data(0x0040, 16),    // line 6: a gap, sends 0x010010
               kEnd}),              // line 7: sends 0x010040
        "f.hex");
    ASSERT_EQ(file.code, kLoggerFileOk);
    ASSERT_EQ(file.blocks.size(), 3u);
    EXPECT_EQ(file.blocks[0].address, 0x000000u);
    EXPECT_EQ(file.blocks[0].line, 3);
    EXPECT_EQ(file.blocks[1].address, 0x010010u);
    EXPECT_EQ(file.blocks[1].line, 6);
    EXPECT_EQ(file.blocks[2].address, 0x010040u);
    EXPECT_EQ(file.blocks[2].line, 7);
}

struct SRefusalCase
{
    const char* name;
    std::string text;
    std::string box;  // %s stands for the file's path
};

std::string Box(std::string box, const std::string& path)
{
    const auto at = box.find("%s");
    if (at != std::string::npos)
        box.replace(at, 2, path);
    return box;
}

const char kLine[] = "Error: Invalid line in logger load file. ";

TEST(LoggerFirmwareFile, RefusedFilesNameTheLine)
{
    // A good record to stand before the faulty one: 4 bytes 01 02 03 04 at 0x0000;
    // 04+00+00+00+01+02+03+04 = 0x0E, checksum 0x100 - 0x0E = 0xF2.
    const std::string good = ":0400000001020304F2\r\n";
    const std::vector<SRefusalCase> cases = {
        {"neither ':' nor ';'", "; comment\r\n" + good + "0400000001020304F2\r\n",
         std::string(kLine) + "Expected ':' as the first character.\n    Line: 3\n    File: %s\n"
                              "    Text: 0400000001020304F2"},
        {"an empty line", good + "\r\n" + kEnd + "\r\n",
         std::string(kLine) + "Expected ':' as the first character.\n    Line: 2\n    File: %s\n"
                              "    Text: "},
        // 'G' in the first data byte.
        {"no hexadecimal digit", good + ":04000000G1020304F2\r\n",
         std::string(kLine) + "Invalid hexadecimal digit.\n    Line: 2\n    File: %s\n"
                              "    Text: :04000000G1020304F2"},
        // Count 4 but three data bytes: 9 bytes of digits where 11 + 2 * 4 = 19 are due.
        {"count and length differ", good + ":04000000010203F6\r\n",
         std::string(kLine) + "Wrong record length.\n    Line: 2\n    File: %s\n"
                              "    Text: :04000000010203F6"},
        {"shorter than a record", ":0000\r\n",
         std::string(kLine) + "Wrong record length.\n    Line: 1\n    File: %s\n    Text: :0000"},
        // The good record with its checksum one too high.
        {"wrong checksum", ":0400000001020304F3\r\n",
         std::string(kLine) + "Wrong checksum.\n    Line: 1\n    File: %s\n"
                              "    Text: :0400000001020304F3"},
        // Type 2, value 0x0000: 02+00+00+02 = 4, checksum 0xFC.
        {"segment address record", good + ":020000020000FC\r\n",
         "Warning: Segment Address type Intel hex records are not supported.\n\n"
         "         Aborting the loading of the logger firmware."},
        // Type 3 with one byte 00: 01+00+00+03 = 4, checksum 0xFC.
        {"unknown record type", ":0100000300FC\r\n",
         std::string(kLine) + "Unrecognized record type (3).\n    Line: 1\n    File: %s\n"
                              "    Text: :0100000300FC"},
        // Type 4 with one byte 11: 01+00+00+04+11 = 0x16, checksum 0xEA.
        {"extended address of one byte", ":0100000411EA\r\n",
         std::string(kLine) + "Invalid extended address record.\n    Line: 1\n    File: %s\n"
                              "    Text: :0100000411EA"},
        // Type 4, value 0x0100: its upper byte is not 0; 02+00+00+04+01 = 7, checksum 0xF9.
        {"extended address past 24 bits", ":020000040100F9\r\n",
         std::string(kLine) + "Invalid extended address record.\n    Line: 1\n    File: %s\n"
                              "    Text: :020000040100F9"},
        {"49 data bytes", Data(0x0000, 49) + "\r\n",
         std::string(kLine) + "Data record longer than 48 bytes.\n    Line: 1\n    File: %s\n"
                              "    Text: " + Data(0x0000, 49)},
        // 2 bytes at 0xFFFF: 02+FF+FF+00+11+22 = 0x233, checksum 0xCD.
        {"crossing 64 KiB", ":02FFFF001122CD\r\n",
         std::string(kLine) + "Record crosses a 64 KiB boundary.\n    Line: 1\n    File: %s\n"
                              "    Text: :02FFFF001122CD"},
        // One byte AA at 0x0003, inside the good record's 0x0000-0x0003:
        // 01+00+03+00+AA = 0xAE, checksum 0x52.
        {"an address written twice", good + ":01000300AA52\r\n",
         std::string(kLine) + "Address written twice.\n    Line: 2\n    File: %s\n"
                              "    Text: :01000300AA52"},
        {"no end-of-file record", good,
         "Error: Invalid logger load file (no end-of-file record).\n    File: %s"},
        {"an empty file", "",
         "Error: Invalid logger load file (no end-of-file record).\n    File: %s"},
    };
    CTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile(dir, c.text);
        const SLoggerFirmwareFile file = ReadLoggerFirmwareFile(path.c_str());
        EXPECT_EQ(file.code, kLoggerFileInvalid);
        EXPECT_EQ(std::string(file.box), Box(c.box, path));
        EXPECT_TRUE(file.blocks.empty());
    }
}

// The same file with CR, LF or CR LF line ends; nothing after the end-of-file record is read.
TEST(LoggerFirmwareFile, LineEndsAndTheEndOfFileRecord)
{
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        const std::string text =
            Lines({"; comment", Data(0x0000, 16), Data(0x0010, 16), kEnd, "not read"}, end);
        const SLoggerFirmwareFile file = ParseLoggerFirmware(text, "f.hex");
        EXPECT_EQ(file.code, kLoggerFileOk);
        EXPECT_EQ(std::string(file.box), "");
        EXPECT_EQ(file.lineCount, 4);
        ASSERT_EQ(file.blocks.size(), 1u);
        EXPECT_EQ(file.blocks[0].bytes, Expected({0x0000, 32}).bytes);

        // Line numbers in a refusal count the same way.
        const SLoggerFirmwareFile bad =
            ParseLoggerFirmware(Lines({"; comment", "; comment", "x", kEnd}, end), "f.hex");
        EXPECT_NE(std::string(bad.box).find("Line: 3\n"), std::string::npos) << bad.box;
    }
}

// The progress divides by the lines read: comments count, lines after the end record do not.
TEST(LoggerFirmwareFile, HundredLineFileCountsEveryLine)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 99; ++i)
        lines.push_back(i % 3 == 0 ? "; comment" : Data(0x10 * i, 16));
    lines.push_back(kEnd);
    lines.push_back("; after the end");
    const SLoggerFirmwareFile file = ParseLoggerFirmware(Lines(lines), "f.hex");
    EXPECT_EQ(file.code, kLoggerFileOk);
    EXPECT_EQ(file.lineCount, 100);
}

TEST(LoggerFirmwareFile, UnreadableFileGivesTheOpenBox)
{
    CTempDir dir;
    const std::string path = WriteFile(dir, Lines({Data(0x0000, 16), kEnd}));
    const std::string box =
        "Could not update the VIZ software. Error opening\nTOU software file:\n\n    " + path;
    {
        CFaultyFileSystemCalls files;
        files.Watch(dir.Path().string());
        files.FailRead(0, EIO);
        const SLoggerFirmwareFile file = ReadLoggerFirmwareFile(path.c_str());
        EXPECT_EQ(file.code, kLoggerFileUnreadable);
        EXPECT_EQ(std::string(file.box), box);
        EXPECT_TRUE(file.blocks.empty());
    }
    const std::string missing = dir.File("missing.hex");
    const SLoggerFirmwareFile file = ReadLoggerFirmwareFile(missing.c_str());
    EXPECT_EQ(file.code, kLoggerFileUnreadable);
    EXPECT_EQ(std::string(file.box),
              "Could not update the VIZ software. Error opening\nTOU software file:\n\n    " +
                  missing);
    // The good file itself reads.
    EXPECT_EQ(ReadLoggerFirmwareFile(path.c_str()).code, kLoggerFileOk);
}

// 64 MiB is read and checked; one byte more is refused before any line is looked at.
TEST(LoggerFirmwareFile, SizeLimit)
{
    CTempDir dir;
    const std::string path = dir.File("big.hex");
    std::ofstream(path, std::ios::binary) << "; comment\n";
    std::filesystem::resize_file(path, 64u << 20);  // zeros after the comment's line
    SLoggerFirmwareFile file = ReadLoggerFirmwareFile(path.c_str());
    EXPECT_EQ(file.code, kLoggerFileInvalid);
    EXPECT_NE(std::string(file.box).find("Expected ':'"), std::string::npos);
    std::filesystem::resize_file(path, (64u << 20) + 1);
    file = ReadLoggerFirmwareFile(path.c_str());
    EXPECT_EQ(file.code, kLoggerFileInvalid);
    EXPECT_EQ(std::string(file.box),
              "Error: Invalid logger load file (larger than 64 MiB).\n    File: " + path);
}

} // namespace
