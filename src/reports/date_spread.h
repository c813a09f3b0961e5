#pragma once
#include <array>
#include <string>
#include <vector>

// How the last-modified dates of a site spread over ten equal periods
// between the oldest date and the reference date.
namespace corvane {

inline constexpr int kReportPeriods = 10;

struct DateSpread {
    // False when no date is older than the reference: no periods then.
    bool hasStatistics = false;
    double reference = 0;  // N
    double oldest = 0;     // O, N when no date is older
    double newest = 0;     // M, 0 when there is no date
    // B1 .. B9: row k holds the dates at or after boundaries[k - 1].
    std::array<double, kReportPeriods - 1> boundaries{};
    // Row 1 is the newest period, row 10 the oldest.
    std::array<long long, kReportPeriods> counts{};
    // Hundredths of a per cent, summing to 10000 once corrected.
    std::array<int, kReportPeriods> shares{};
    std::array<std::string, kReportPeriods> percentTexts;  // "66.67"
    std::array<std::string, kReportPeriods> barWidths;     // "333.35"
};

DateSpread spreadDates(const std::vector<double>& values, double reference);

// The length of the span from O to N, both cut to the day: "1年1ヶ月",
// "3ヶ月", "0ヶ月".
std::string timeSpanText(double oldest, double reference);

}  // namespace corvane
