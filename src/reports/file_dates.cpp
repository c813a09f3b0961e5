/*
 * Turns each page's and resource's stored date into a day count, or marks it unknown, so the
 * report can spread the known ones. Page dates may also be free-form texts of older data, which
 * olderDateText reads into a count on the same base that calendarDayOf reads back.
 */
#include "reports/file_dates.h"

#include <array>
#include <chrono>

#include "common/datetime.h"

namespace corvane {
namespace {

// "*" and a day count, or a bare day count; a marker of an unknown date or
// anything else is no date.
std::optional<double> dateValueField(std::string_view field) {
    if (field.empty() || field == "??" || field.find('$') != std::string_view::npos) return std::nullopt;
    if (field.front() == '*') field.remove_prefix(1);
    return parseDayCount(field);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> pageReportDate(const PageEntry& page) {
    // A filled dateValue decides alone; the date text is read only when it is empty.
    if (!page.dateValue.empty()) return dateValueField(page.dateValue);
    const std::string_view text = page.date;
    if (text.empty() || text == "??" || text.find('$') != std::string_view::npos) return std::nullopt;
    if (text.front() == '*') return parseDayCount(text.substr(1));
    return olderDateText(text);
}

std::optional<double> resourceReportDate(const ResourceEntry& resource) { return dateValueField(resource.dateValue); }

std::optional<double> olderDateText(std::string_view text) {
    std::array<int, 6> parts{};
    std::size_t found = 0;
    // Each run of digits is one part and any other character a separator; at most six parts are
    // read and the rest of the text is ignored.
    for (std::size_t i = 0; i < text.size() && found < parts.size();) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        long value = 0;
        std::size_t digits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++digits) value = value * 10 + (text[i] - '0');
        if (digits > 4) return std::nullopt;
        parts[found++] = static_cast<int>(value);
    }
    // "98/05/12 10:20" gives 98, 5, 12, 10, 20 and 0: year 1998, and 37200 seconds add 0.4306 of a
    // day; missing time parts stay 0.
    if (found < 3) return std::nullopt;
    const int yy = parts[0] % 100;
    const int year = text.find("平") != std::string_view::npos ? 1988 + yy : yy >= 80 ? 1900 + yy : 2000 + yy;
    using namespace std::chrono;
    const year_month_day ymd{std::chrono::year{year}, month{static_cast<unsigned>(parts[1])},
                             day{static_cast<unsigned>(parts[2])}};
    // ok() turns down a month above 12 or a day past the month's end, such as day 30 of month 2.
    if (!ymd.ok() || parts[3] > 23 || parts[4] > 59 || parts[5] > 59) return std::nullopt;
    const auto daysSinceBase = (sys_days{ymd} - sys_days{std::chrono::year{1899} / December / 30}).count();
    return static_cast<double>(daysSinceBase) + (parts[3] * 3600 + parts[4] * 60 + parts[5]) / 86400.0;
}

FileDates collectFileDates(const SiteModel& model) {
    FileDates dates;
    dates.values.reserve(model.pages().size() + model.resources().size());
    auto take = [&](std::optional<double> value) {
        if (value) dates.values.push_back(*value);
        else ++dates.unknown;
    };
    for (const PageEntry& page : model.pages()) take(pageReportDate(page));
    for (const ResourceEntry& resource : model.resources()) take(resourceReportDate(resource));
    return dates;
}

}  // namespace corvane
