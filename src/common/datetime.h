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

double toDayCount(TimePoint t);
TimePoint fromDayCount(double days);

// Shortest text with at most 15 significant digits, "." as separator.
std::string formatDayCount(double days);
std::optional<double> parseDayCount(std::string_view text);

// "yyyy/mm/dd hh:nn:ss" and "yyyy/mm/dd" in local time.
std::string formatDateTime(TimePoint t);
std::string formatDate(TimePoint t);

// DOS date-time: date in the high 16 bits, time (2-second steps) in the low.
std::uint32_t toDosDateTime(TimePoint t);
TimePoint fromDosDateTime(std::uint32_t dos);

}  // namespace corvane
