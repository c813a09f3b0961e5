#include "common/datetime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/numbers.h"

namespace corvane {

namespace {

using namespace std::chrono;

constexpr sys_days kDayZero = sys_days(year(1899) / December / 30);
// A time point counts nanoseconds in 64 bits, which reaches from 1677 to
// 2262; days are held to whole years inside that.
constexpr double kFirstDay = (sys_days(year(1678) / January / 1) - kDayZero).count();
constexpr double kLastDay = (sys_days(year(2262) / January / 1) - kDayZero).count();
constexpr std::int64_t kMsPerDay = 86'400'000;

std::tm localParts(TimePoint t) {
    const std::time_t secs = system_clock::to_time_t(floor<seconds>(t));
    std::tm parts{};
    localtime_r(&secs, &parts);
    return parts;
}

TimePoint fromLocalParts(std::tm parts) {
    parts.tm_isdst = -1;  // let the zone rules decide
    return system_clock::from_time_t(std::mktime(&parts));
}

}  // namespace

void pinLocalTimeZone() {
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}

double toDayCount(TimePoint t) {
    const auto whole = floor<seconds>(t);
    const std::tm lt = localParts(t);
    const sys_days date = sys_days(year(lt.tm_year + 1900) / (lt.tm_mon + 1) / lt.tm_mday);
    const double day = static_cast<double>((date - kDayZero).count());
    const double secondOfDay = lt.tm_hour * 3600 + lt.tm_min * 60 + lt.tm_sec +
                               duration<double>(t - whole).count();
    const double fraction = secondOfDay / 86400.0;
    // Before day 0 the integer part counts back while the fraction still
    // measures forward from midnight: -1.25 is 29 December 1899, 06:00.
    return day >= 0 ? day + fraction : day - fraction;
}

TimePoint fromDayCount(double days) {
    if (std::isnan(days)) days = 0;
    double day = std::trunc(days);
    double fraction = std::fabs(days - day);
    if (day < kFirstDay || day > kLastDay) {
        day = std::clamp(day, kFirstDay, kLastDay);
        fraction = 0;
    }
    // Whole milliseconds: a 15-digit day count resolves no finer.
    const std::int64_t ms = std::llround(fraction * kMsPerDay);
    const year_month_day date(kDayZero + sys_days::duration(static_cast<int>(day)));
    std::tm parts{};
    parts.tm_year = static_cast<int>(date.year()) - 1900;
    parts.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    parts.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    const std::int64_t secs = ms / 1000;  // 86400 rolls over to the next day in mktime
    parts.tm_hour = static_cast<int>(secs / 3600);
    parts.tm_min = static_cast<int>(secs / 60 % 60);
    parts.tm_sec = static_cast<int>(secs % 60);
    return fromLocalParts(parts) + milliseconds(ms % 1000);
}

std::string formatDayCount(double days) {
    return shortestDecimal(days, 15);
}

std::optional<double> parseDayCount(std::string_view text) {
    double v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string formatDateTime(TimePoint t) {
    const std::tm lt = localParts(t);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", lt.tm_year + 1900,
                  lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
    return buf;
}

std::string formatDate(TimePoint t) {
    const std::tm lt = localParts(t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday);
    return buf;
}

std::uint32_t toDosDateTime(TimePoint t) {
    const std::tm lt = localParts(t);
    const int y = lt.tm_year + 1900;
    // Seven bits of year from 1980; outside that a DOS date-time means "none".
    if (y < 1980 || y > 2107) return 0;
    return static_cast<std::uint32_t>(y - 1980) << 25 |
           static_cast<std::uint32_t>(lt.tm_mon + 1) << 21 |
           static_cast<std::uint32_t>(lt.tm_mday) << 16 |
           static_cast<std::uint32_t>(lt.tm_hour) << 11 |
           static_cast<std::uint32_t>(lt.tm_min) << 5 |
           static_cast<std::uint32_t>(lt.tm_sec / 2);
}

TimePoint fromDosDateTime(std::uint32_t dos) {
    std::tm parts{};
    parts.tm_year = static_cast<int>(dos >> 25) + 80;
    // Day and month 0 do not exist; read them as the first, so that 0
    // gives 1980-01-01 rather than a day of 1979.
    parts.tm_mon = std::max(static_cast<int>(dos >> 21 & 0xF), 1) - 1;
    parts.tm_mday = std::max(static_cast<int>(dos >> 16 & 0x1F), 1);
    parts.tm_hour = static_cast<int>(dos >> 11 & 0x1F);
    parts.tm_min = static_cast<int>(dos >> 5 & 0x3F);
    parts.tm_sec = static_cast<int>(dos & 0x1F) * 2;
    return fromLocalParts(parts);
}

}  // namespace corvane
