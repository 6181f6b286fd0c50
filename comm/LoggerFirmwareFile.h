#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <string_view>
#include <vector>

// A logger load file (Intel HEX, record types 0, 1 and 4; ';' begins a comment line), read
// whole and checked before anything is sent to the cable, and cut into programming blocks.

constexpr int kLoggerFileOk = 0;
constexpr int kLoggerFileUnreadable = 24;
constexpr int kLoggerFileInvalid = 25;

// The largest block one program command takes.
constexpr int kLoggerBlockMaxBytes = 48;

// What one program command writes.
struct SLoggerProgramBlock
{
    std::uint32_t address = 0;  // 24 bits: bits 16-23 from the last type 4 record
    std::vector<BYTE> bytes;    // 1 to 48, inside one 256-byte page
    // The line (from 1) whose reading sends the block: the record that does not continue it,
    // the next type 4 record or the end-of-file record. Loading goes line by line with it.
    int line = 0;
};

// A load file checked: its blocks when it is good, else why it is refused.
struct SLoggerFirmwareFile
{
    int code = kLoggerFileOk;  // kLoggerFileOk, kLoggerFileUnreadable or kLoggerFileInvalid
    CString box;               // the refusal's box text; empty when the file is good
    std::vector<SLoggerProgramBlock> blocks;
    // Lines read, up to the end-of-file record or the refused line: the progress divides by it.
    int lineCount = 0;
};

// Reads the file at `path` whole and checks it. Nothing is shown; the caller shows `box`.
SLoggerFirmwareFile ReadLoggerFirmwareFile(const char* path);

// Checks the file's contents; `path` only goes into the box texts.
SLoggerFirmwareFile ParseLoggerFirmware(std::string_view text, const char* path);
