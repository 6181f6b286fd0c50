#pragma once

#include "platform/core/Types.h"

#include <bit>
#include <cstdint>

// Little-endian fields of the outside byte formats (data files, packed bitmaps), read and
// written byte by byte so that neither the host's byte order nor struct layout enters them.
// The caller has checked that the bytes are there.

inline std::uint16_t ReadU16LE(const BYTE* b)
{
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

inline std::int16_t ReadI16LE(const BYTE* b)
{
    return static_cast<std::int16_t>(ReadU16LE(b));
}

inline std::uint32_t ReadU32LE(const BYTE* b)
{
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
}

inline std::int32_t ReadI32LE(const BYTE* b)
{
    return static_cast<std::int32_t>(ReadU32LE(b));
}

inline float ReadFloatLE(const BYTE* b)
{
    return std::bit_cast<float>(ReadU32LE(b));
}

inline void WriteU16LE(BYTE* b, std::uint16_t value)
{
    b[0] = static_cast<BYTE>(value);
    b[1] = static_cast<BYTE>(value >> 8);
}

inline void WriteU32LE(BYTE* b, std::uint32_t value)
{
    b[0] = static_cast<BYTE>(value);
    b[1] = static_cast<BYTE>(value >> 8);
    b[2] = static_cast<BYTE>(value >> 16);
    b[3] = static_cast<BYTE>(value >> 24);
}

inline void WriteI32LE(BYTE* b, std::int32_t value)
{
    WriteU32LE(b, static_cast<std::uint32_t>(value));
}

inline void WriteFloatLE(BYTE* b, float value)
{
    WriteU32LE(b, std::bit_cast<std::uint32_t>(value));
}
