#include "data/Duration.h"

#include <cstdint>

namespace {
constexpr std::uint64_t kMillion = 1000000;
}

void CDuration::AddSeconds(UINT seconds)
{
    // Summed in 64 bits: a large addition to a counter near a million would wrap the 32-bit
    // counter and lose four billion seconds.
    const std::uint64_t sum = std::uint64_t{m_seconds} + seconds;
    m_millions += static_cast<DWORD>(sum / kMillion);
    m_seconds = static_cast<DWORD>(sum % kMillion);
}

float CDuration::GetHours() const
{
    const auto seconds =
        static_cast<float>(std::uint64_t{m_millions} * kMillion + m_seconds);
    return seconds / 3600.0f;
}

void CDuration::Clear()
{
    m_seconds = 0;
    m_millions = 0;
}
