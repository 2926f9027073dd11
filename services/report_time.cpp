/*
 * Splits a time point into a calendar day and a time of day, prints both as ISO 8601 text and
 * appends a fixed UTC offset.
 */
#include "services/report_time.h"

#include <cstdio>

namespace lumarek {

std::string iso_utc_timestamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto micros = floor<microseconds>(time);
    // Rounds down even before 1970, where a plain cast would round towards zero: one microsecond
    // before the epoch gives 1969-12-31 and 23:59:59.999999.
    const auto day = floor<days>(micros);
    const year_month_day date{day};
    const hh_mm_ss clock{micros - day};
    const long long fraction = clock.subseconds().count();

    char text[40];
    int length = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld",
                               int(date.year()), unsigned(date.month()), unsigned(date.day()),
                               (long long)clock.hours().count(), (long long)clock.minutes().count(),
                               (long long)clock.seconds().count());
    if (fraction != 0)
        length += std::snprintf(text + length, sizeof text - length, ".%06lld", fraction);
    return std::string(text, length) + "+00:00";
}

} // namespace lumarek
