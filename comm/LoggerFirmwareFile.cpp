/*
 * Turns an Intel HEX load file into program blocks, or into a refusal with the text to show.
 * ReadLoggerFirmwareFile loads the file into memory and hands it to ParseLoggerFirmware, which
 * checks line by line, marks the bytes each data record covers in CWrittenBytes and passes the
 * data to CBlockBuilder. The builder fills the result's own block list but holds back one pending
 * block, which is lost unless it is flushed at the end-of-file record. The first bad line ends the
 * parse and drops the blocks gathered so far.
 */
#include "comm/LoggerFirmwareFile.h"

#include "platform/core/File.h"
#include "platform/core/FileException.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

constexpr std::size_t kFileLimit = 64u * 1024u * 1024u;
constexpr int kPageBytes = 256;
constexpr int kSegmentBytes = 0x10000;

const char kOpenBox[] =
    "Could not update the VIZ software. Error opening\nTOU software file:\n\n    %s";
const char kLineBox[] =
    "Error: Invalid line in logger load file. %s\n    Line: %d\n    File: %s\n    Text: %s";
const char kFirstCharacter[] = "Expected ':' as the first character.";
const char kTypeBox[] = "Error: Invalid line in logger load file. Unrecognized record type (%d).\n"
                        "    Line: %d\n    File: %s\n    Text: %s";
const char kSegmentBox[] = "Warning: Segment Address type Intel hex records are not supported.\n\n"
                           "         Aborting the loading of the logger firmware.";
const char kFileBox[] = "Error: Invalid logger load file (%s).\n    File: %s";

// Gives -1 for a character that is no hex digit, so a caller must rule that out before it combines
// two digits into a byte.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Every byte of the 24-bit program space, to find an address written twice.
class CWrittenBytes
{
public:
    // FALSE when one of the bytes was written before.
    bool Mark(std::uint32_t address, int count)
    {
        // One bit per address takes 2 MiB, allocated only when the first data record arrives.
        if (m_bits.empty())
            m_bits.assign((1u << 24) / 64, 0);
        for (int i = 0; i < count; ++i) {
            // There is no range check here: the caller's one-byte upper part and its segment check
            // keep the address below 2^24.
            const std::uint32_t at = address + static_cast<std::uint32_t>(i);
            // Address 0x105 (261) is bit 5 of word 4.
            const std::uint64_t bit = std::uint64_t{1} << (at % 64);
            if (m_bits[at / 64] & bit)
                return false;
            m_bits[at / 64] |= bit;
        }
        return true;
    }

private:
    std::vector<std::uint64_t> m_bits;
};

// Gathers the data records into program blocks: a record joins the pending block only when it
// continues it, keeps it within 48 bytes and stays in its 256-byte page.
class CBlockBuilder
{
public:
    explicit CBlockBuilder(std::vector<SLoggerProgramBlock>& blocks) : m_blocks(blocks) {}

    // A data record of `line` inside one 64 KiB segment; a part past a page boundary starts a
    // block.
    void Add(int line, std::uint32_t upper, int address, const BYTE* bytes, int count)
    {
        while (count > 0) {
            // Sixteen bytes at 0x00F8 split into 8 there and 8 at 0x0100. A record without data
            // adds nothing.
            const int part = std::min(count, kPageBytes - address % kPageBytes);
            Append(line, (upper << 16) | static_cast<std::uint32_t>(address), bytes, part);
            address += part;
            bytes += part;
            count -= part;
        }
    }

    // The pending block goes out while `line` is read.
    void Flush(int line)
    {
        if (!m_pending.bytes.empty()) {
            m_pending.line = line;
            m_blocks.push_back(std::move(m_pending));
        }
        // The block was moved from, so it is reset to a known empty state before the next append.
        m_pending = {};
    }

private:
    // `address` and `count` stay in one page here.
    void Append(int line, std::uint32_t address, const BYTE* bytes, int count)
    {
        const std::size_t pending = m_pending.bytes.size();
        // With 32 bytes pending at 0x100, 16 more at 0x120 join and make 48; the next 16 at 0x130
        // would make 64 and start a new block. An address at a page start never joins, even when
        // it is contiguous.
        const bool joins = pending != 0 && address == m_pending.address + pending &&
                           (address % kPageBytes) != 0 &&
                           pending + static_cast<std::size_t>(count) <= kLoggerBlockMaxBytes;
        if (!joins) {
            Flush(line);
            m_pending.address = address;
        }
        m_pending.bytes.insert(m_pending.bytes.end(), bytes, bytes + count);
    }

    // Refers to the parse result's vector, so nothing may be added once that result has been moved
    // into a refusal.
    std::vector<SLoggerProgramBlock>& m_blocks;
    SLoggerProgramBlock m_pending;
};

// The line count gathered so far survives in the result, but the blocks go, so a refused file
// leaves nothing to program.
SLoggerFirmwareFile Refuse(SLoggerFirmwareFile result, const CString& box)
{
    result.code = kLoggerFileInvalid;
    result.box = box;
    result.blocks.clear();
    return result;
}

CString LineBox(const char* reason, int line, const char* path, std::string_view text)
{
    CString box;
    // The view is not null-terminated, so %s needs a copy that is.
    box.Format(kLineBox, reason, line, path, std::string(text).c_str());
    return box;
}

} // namespace

SLoggerFirmwareFile ParseLoggerFirmware(std::string_view text, const char* path)
{
    SLoggerFirmwareFile result;
    CBlockBuilder builder(result.blocks);
    CWrittenBytes written;
    std::uint32_t upper = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // A line ends at CR, LF or CR LF.
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        // Skipping CR and then LF makes CR LF one line end. LF followed by CR leaves an empty line
        // between them, which is refused.
        at = end;
        if (at < text.size() && text[at] == '\r')
            ++at;
        if (at < text.size() && text[at] == '\n')
            ++at;
        // Comment lines count too, so the number matches the line in the file.
        const int number = ++result.lineCount;
        auto refuse = [&](const char* reason) {
            return Refuse(std::move(result), LineBox(reason, number, path, line));
        };

        if (!line.empty() && line[0] == ';')
            continue;
        if (line.empty() || line[0] != ':')
            return refuse(kFirstCharacter);
        // Digits are checked first because the length test converts characters 1 and 2 without
        // looking for -1.
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (HexValue(line[i]) < 0)
                return refuse("Invalid hexadecimal digit.");
        }
        // ':', count, address, type, data and checksum: 11 characters and two per data byte.
        if (line.size() < 11 ||
            line.size() != static_cast<std::size_t>(
                               11 + 2 * (HexValue(line[1]) * 16 + HexValue(line[2]))))
            return refuse("Wrong record length.");
        // The length test guarantees at least five bytes, so the fixed indexes below exist. A
        // count of 0x10 means 43 characters and 21 bytes.
        std::vector<BYTE> record((line.size() - 1) / 2);
        for (std::size_t i = 0; i < record.size(); ++i)
            record[i] =
                static_cast<BYTE>(HexValue(line[1 + 2 * i]) * 16 + HexValue(line[2 + 2 * i]));
        const int count = record[0];
        // The checksum byte is part of the sum, which must wrap to 0: ":00000001FF" gives 1 + 255
        // = 256, so 0.
        BYTE sum = 0;
        for (const BYTE b : record)
            sum = static_cast<BYTE>(sum + b);
        if (sum != 0)
            return refuse("Wrong checksum.");
        const int address = record[1] * 256 + record[2];
        const int type = record[3];
        const BYTE* data = record.data() + 4;

        switch (type) {
        case 0:
            if (count > kLoggerBlockMaxBytes)
                return refuse("Data record longer than 48 bytes.");
            // Bits 16-23 come only from type 4 records: past 0xFFFF the address would wrap.
            if (address + count > kSegmentBytes)
                return refuse("Record crosses a 64 KiB boundary.");
            // Marking comes after the range check: 16 bytes at 0xFFF0 end exactly at the boundary
            // and pass, 17 are refused.
            if (!written.Mark((upper << 16) | static_cast<std::uint32_t>(address), count))
                return refuse("Address written twice.");
            builder.Add(number, upper, address, data, count);
            break;
        case 1:
            // Sends out the last pending block; text after this record is not looked at.
            builder.Flush(number);
            return result;
        case 2:
            return Refuse(std::move(result), CString(kSegmentBox));
        case 4:
            // The first data byte would be address bits 24-31, beyond the 24-bit space.
            if (count != 2 || data[0] != 0)
                return refuse("Invalid extended address record.");
            // Flushing here gives the pending block this line's number instead of the next data
            // record's.
            builder.Flush(number);
            upper = data[1];
            break;
        default: {
            CString box;
            box.Format(kTypeBox, type, number, path, std::string(line).c_str());
            return Refuse(std::move(result), box);
        }
        }
    }
    // Reached when the text runs out first, as with a truncated or empty file.
    CString box;
    box.Format(kFileBox, "no end-of-file record", path);
    return Refuse(std::move(result), box);
}

SLoggerFirmwareFile ReadLoggerFirmwareFile(const char* path)
{
    SLoggerFirmwareFile unreadable;
    unreadable.code = kLoggerFileUnreadable;
    unreadable.box.Format(kOpenBox, path);

    std::string text;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return unreadable;
    try {
        // One byte past the limit shows a file that is too large.
        constexpr std::size_t kChunk = 64 * 1024;
        char chunk[kChunk];
        while (text.size() <= kFileLimit) {
            // A file of exactly 64 MiB gets a last read of one byte, which returns nothing, and is
            // accepted.
            const UINT want = static_cast<UINT>(std::min(kChunk, kFileLimit + 1 - text.size()));
            const UINT got = file.Read(chunk, want);
            text.append(chunk, got);
            if (got < want)
                break;
        }
    } catch (CFileException* e) {
        // The exception is caught by pointer and must be released here; the part already read is
        // dropped.
        e->Delete();
        return unreadable;
    }
    if (text.size() > kFileLimit) {
        SLoggerFirmwareFile tooLarge;
        tooLarge.code = kLoggerFileInvalid;
        tooLarge.box.Format(kFileBox, "larger than 64 MiB", path);
        return tooLarge;
    }
    return ParseLoggerFirmware(text, path);
}
