/*
 * Reads an RFC 1123 date by fixed character positions rather than by a parser. It checks that the
 * text names a real calendar date and a valid time of day. It then returns "*" followed by the day
 * count built by the datetime helpers, or "0" for anything else.
 */
#include "crawl/server_date.h"

#include <array>
#include <chrono>
#include <optional>

#include "common/datetime.h"

namespace corvane {

namespace {

using namespace std::chrono;

// Digits at the 1-based positions from..to; absent when any is not a digit.
std::optional<int> digitsAt(std::string_view v, std::size_t from, std::size_t to) {
    // Positions are 1-based and inclusive: digitsAt("Sun, 06 Nov", 6, 7) reads "06" and gives 6.
    // Text shorter than `to` gives no value.
    if (v.size() < to) return std::nullopt;
    int out = 0;
    for (std::size_t i = from - 1; i < to; ++i) {
        if (v[i] < '0' || v[i] > '9') return std::nullopt;
        out = out * 10 + (v[i] - '0');
    }
    return out;
}

// Only the exact, case-sensitive three-letter English names match. Anything else gives 0, which
// the caller treats as failure.
int monthNumber(std::string_view name) {
    static constexpr std::array<std::string_view, 12> kNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace

std::string serverDateToDateField(std::string_view value) {
    const auto day = digitsAt(value, 6, 7);
    // Twenty-five characters reach the last digit of the seconds. Nothing after that, such as the
    // zone name, is checked.
    if (!day || value.size() < 25) return "0";
    const int month = monthNumber(value.substr(8, 3));
    const auto yearNo = digitsAt(value, 13, 16);
    const auto hour = digitsAt(value, 18, 19);
    const auto minute = digitsAt(value, 21, 22);
    const auto second = digitsAt(value, 24, 25);
    // The month must be non-zero, every numeric field must be all digits, and the year must be at
    // least 1.
    if (!month || !yearNo || *yearNo < 1 || !hour || !minute || !second) return "0";
    const year_month_day date{year(*yearNo), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(*day))};
    // date.ok() rejects days like 31 Feb or 29 Feb in a common year. A seconds value of 60 is
    // refused.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return "0";
    // The fields are combined as a UTC instant, and that instant is then handed to toDayCount.
    const auto utc = sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second);
    return "*" + formatDayCount(toDayCount(time_point_cast<system_clock::duration>(utc)));
}

}  // namespace corvane
