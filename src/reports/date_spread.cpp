/*
 * Splits date values into ten equal periods ending at the reference day, turns their counts into
 * shares that sum to exactly 100 % with their display texts, and spells the span back to the
 * oldest value in years and months.
 */
#include "reports/date_spread.h"

#include "common/numbers.h"
#include "reports/report_days.h"

namespace corvane {

DateSpread spreadDates(const std::vector<double>& values, double reference) {
    DateSpread s;
    s.reference = reference;
    s.oldest = reference;
    for (double v : values) {
        if (v < s.oldest) s.oldest = v;
        if (v > s.newest) s.newest = v;
    }
    s.hasStatistics = s.oldest != reference;
    if (!s.hasStatistics) return s;

    const double width = (reference - s.oldest) / kReportPeriods;
    // With reference 100 and oldest 50 the width is 5 and the boundaries run 95 ... 55: 97 lands
    // in row 1, 50 in row 10, and a value above the reference also in row 1.
    for (int k = 1; k < kReportPeriods; ++k) s.boundaries[k - 1] = reference - k * width;
    for (double v : values) {
        int row = kReportPeriods;
        for (int k = 1; k < kReportPeriods; ++k) {
            if (v >= s.boundaries[k - 1]) {
                row = k;
                break;
            }
        }
        ++s.counts[row - 1];
    }

    // The divisor is kept in single precision, so the shares come out as
    // the earlier program's did, ties included.
    const float hundredth = static_cast<float>(static_cast<double>(values.size()) / 100.0);
    int sum = 0;
    for (int i = 0; i < kReportPeriods; ++i) {
        const double percent = static_cast<double>(s.counts[i]) / static_cast<double>(hundredth);
        s.shares[i] = static_cast<int>(roundHalfEven(roundHalfEven(percent * 1000, 0) / 10, 0));
        sum += s.shares[i];
    }
    // Rounding can leave the total a little off 100 %: the first row that
    // can take the difference does.
    if (const int difference = 10000 - sum; difference != 0) {
        for (int& share : s.shares) {
            if (share > 0 && share + difference > 0) {
                share += difference;
                break;
            }
        }
    }
    for (int i = 0; i < kReportPeriods; ++i) {
        s.percentTexts[i] = shortestDecimal(s.shares[i] / 100.0, 15);
        s.barWidths[i] = shortestDecimal(s.shares[i] / 20.0, 15);
    }
    return s;
}

std::string timeSpanText(double oldest, double reference) {
    const CalendarDay o = calendarDayOf(oldest);
    const CalendarDay n = calendarDayOf(reference);
    int years = n.year - o.year;
    int months = n.month - o.month;
    // From day 20 of month 11 to day 10 of month 2 a year later: one year and minus nine months,
    // one fewer for the earlier day, then two months once the year is borrowed.
    if (n.day < o.day) --months;
    if (months < 0) {
        months += 12;
        --years;
    }
    std::string text;
    if (years > 0) text = std::to_string(years) + "年";
    return text + std::to_string(months) + "ヶ月";
}

}  // namespace corvane
