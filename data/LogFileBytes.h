#pragma once

#include "platform/core/Endian.h"
#include "platform/core/Types.h"

#include <cstdint>

// Fields of the ".log" file and of the 6-byte record form. Their little-endian readers and
// writers are the platform's (Endian.h); the file's 32-bit time fields hold the low 32 bits of
// the program's 64-bit times.
inline std::int32_t LowTime32(LONGLONG t)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(t)));
}
