#pragma once

#include <cstdint>

// A day's length. The seconds are wide, so a count of days times a day stays exact.
inline constexpr std::int64_t kSecondsPerDay = 86400;
inline constexpr int kMinutesPerDay = 1440;
