#pragma once

#include <chrono>
#include <string>

namespace lumarek {

// The time in UTC as "YYYY-MM-DDTHH:MM:SS.ffffff+00:00", microseconds; the point and
// the fraction are left out when the fraction is zero.
std::string iso_utc_timestamp(std::chrono::system_clock::time_point time);

} // namespace lumarek
