#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Date values: a day count since 1899-12-30 00:00 local time, the fraction
// being the time of day.
namespace corvane {

using TimePoint = std::chrono::system_clock::time_point;

// Before day 0 the fraction still runs forward from midnight: -1.25 is
// 1899-12-29 06:00. fromDayCount keeps whole milliseconds and holds days
// to 1678-01-01 .. 2262-01-01, inside the reach of a time point; NaN reads
// as day 0.
// Names the system's zone file in TZ when TZ is unset: the same zone, but
// the C library then stops checking the file again at every conversion
// (thousands a crawl). For program start, before any thread runs.
void pinLocalTimeZone();

double toDayCount(TimePoint t);
TimePoint fromDayCount(double days);

// Shortest text with at most 15 significant digits, "." as separator.
std::string formatDayCount(double days);
std::optional<double> parseDayCount(std::string_view text);

// "yyyy/mm/dd hh:nn:ss" and "yyyy/mm/dd" in local time.
std::string formatDateTime(TimePoint t);
std::string formatDate(TimePoint t);

// DOS date-time: date in the high 16 bits, time (2-second steps) in the low.
// A time outside the years 1980 to 2107 gives 0.
std::uint32_t toDosDateTime(TimePoint t);
TimePoint fromDosDateTime(std::uint32_t dos);

}  // namespace corvane
