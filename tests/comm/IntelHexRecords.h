#pragma once

#include "platform/core/Types.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace hex_records {

// One Intel HEX record: ':', count, address high and low, type, data, and the checksum that
// makes the sum of all these bytes 0 modulo 256.
inline std::string Record(int type, int address, const std::vector<BYTE>& data)
{
    std::vector<BYTE> bytes{static_cast<BYTE>(data.size()), static_cast<BYTE>(address >> 8),
                            static_cast<BYTE>(address), static_cast<BYTE>(type)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (const BYTE b : bytes)
        sum += b;
    bytes.push_back(static_cast<BYTE>(0x100 - (sum & 0xFF)));
    std::string line = ":";
    char hex[3];
    for (const BYTE b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
    }
    return line;
}

// `count` data bytes at `address`, each the low byte of its own address, so a programmed or
// blocked byte shows where it came from.
inline std::string Data(int address, int count)
{
    std::vector<BYTE> data;
    for (int i = 0; i < count; ++i)
        data.push_back(static_cast<BYTE>(address + i));
    return Record(0, address, data);
}

// A logger load file of two 16-byte records at 0x0000 and 0x0010, each byte the low byte of
// its own address, and the end record (count 0, address 0, type 1, sum 0xFF).
inline std::string TwoRecordLoadFile()
{
    return Data(0x0000, 16) + "\r\n" + Data(0x0010, 16) + "\r\n:00000001FF\r\n";
}

// What programming TwoRecordLoadFile leaves in the logger: address → byte.
inline std::map<DWORD, BYTE> TwoRecordImage()
{
    std::map<DWORD, BYTE> image;
    for (DWORD a = 0; a < 32; ++a)
        image[a] = static_cast<BYTE>(a);
    return image;
}

} // namespace hex_records
