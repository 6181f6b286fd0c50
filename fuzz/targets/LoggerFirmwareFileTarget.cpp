#include "fuzz/FuzzTarget.h"

#include "comm/LoggerFirmwareFile.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

void AppendRecord(std::string& text, int type, std::uint32_t address, const BYTE* data,
                  std::size_t count)
{
    unsigned sum = static_cast<unsigned>(count) + ((address >> 8) & 0xFF) + (address & 0xFF) +
                   static_cast<unsigned>(type);
    char hex[16];
    std::snprintf(hex, sizeof hex, ":%02X%04X%02X", static_cast<unsigned>(count),
                  static_cast<unsigned>(address & 0xFFFF), static_cast<unsigned>(type));
    text += hex;
    for (std::size_t i = 0; i < count; ++i) {
        sum += data[i];
        std::snprintf(hex, sizeof hex, "%02X", data[i]);
        text += hex;
    }
    std::snprintf(hex, sizeof hex, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
    text += hex;
}

} // namespace

// A logger load file: refused with a box and no blocks, or cut into blocks that each fit one
// program command inside one page, never overlap, and read back the same when written out
// again (each block behind its own extended address record, so none can join another).
TORVELLAN_FUZZ_TARGET(loggerhex)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SLoggerFirmwareFile file = ParseLoggerFirmware(text, "fuzz.hex");
    if (file.code != kLoggerFileOk) {
        FUZZ_CHECK(file.code == kLoggerFileInvalid);
        FUZZ_CHECK(!file.box.IsEmpty());
        FUZZ_CHECK(file.blocks.empty());
        return 0;
    }
    FUZZ_CHECK(file.box.IsEmpty());
    FUZZ_CHECK(file.lineCount >= 1);
    std::string again;
    for (std::size_t i = 0; i < file.blocks.size(); ++i) {
        const SLoggerProgramBlock& block = file.blocks[i];
        FUZZ_CHECK(!block.bytes.empty() && block.bytes.size() <= kLoggerBlockMaxBytes);
        FUZZ_CHECK(block.address < (1u << 24));
        FUZZ_CHECK((block.address & 0xFF) + block.bytes.size() <= 256);
        const BYTE upper[2] = {0, static_cast<BYTE>(block.address >> 16)};
        AppendRecord(again, 4, 0, upper, 2);
        AppendRecord(again, 0, block.address, block.bytes.data(), block.bytes.size());
    }
    again += ":00000001FF\n";
    const SLoggerFirmwareFile reread = ParseLoggerFirmware(again, "fuzz.hex");
    // An overlap between blocks would be refused as an address written twice.
    FUZZ_CHECK(reread.code == kLoggerFileOk);
    FUZZ_CHECK(reread.blocks.size() == file.blocks.size());
    for (std::size_t i = 0; i < file.blocks.size(); ++i) {
        FUZZ_CHECK(reread.blocks[i].address == file.blocks[i].address);
        FUZZ_CHECK(reread.blocks[i].bytes == file.blocks[i].bytes);
    }
    return 0;
}
