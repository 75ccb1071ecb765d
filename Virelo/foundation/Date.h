#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace virelo {

// A point in time; stored dates keep their full precision until written.
using Date = std::chrono::system_clock::time_point;

// ISO-8601 internet date-time in UTC with whole seconds and "Z" (2025-03-01T08:15:00Z).
// A fraction of a second is dropped (the time is floored to its second).
std::string formatIso8601(Date date);

// Reads the written form, plus fractional seconds and numeric offsets (+02:00, -0530).
// Anything else, including out-of-range fields and times the clock cannot hold, gives no date.
std::optional<Date> parseIso8601(std::string_view text);

// Whole seconds since the Unix epoch, for building test dates and fixtures.
inline Date dateFromUnixSeconds(long long seconds) {
    return Date(std::chrono::seconds(seconds));
}

} // namespace virelo
