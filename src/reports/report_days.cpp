/*
 * Maps day counts onto calendar days, with day 0 on the same base as the file dates, and prints
 * them as yyyy/mm/dd.
 */
#include "reports/report_days.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace corvane {
namespace {

// 0100-01-01 and 9999-12-31 as day counts.
constexpr double kFirstDay = -657434;
constexpr double kLastDay = 2958465;

}  // namespace

CalendarDay calendarDayOf(double dayCount) {
    using namespace std::chrono;
    // Flooring sends -0.25 to day -1, the day before the base; NaN falls on the base day itself.
    const double whole = std::isnan(dayCount) ? 0 : std::clamp(std::floor(dayCount), kFirstDay, kLastDay);
    const year_month_day ymd{sys_days{year{1899} / December / 30} + days{static_cast<int>(whole)}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::string reportDateText(double dayCount) {
    const CalendarDay d = calendarDayOf(dayCount);
    char text[16];
    // The clamp keeps the year to four digits, so the text fits the buffer.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", d.year, d.month, d.day);
    return text;
}

}  // namespace corvane
