/*
 * Tests the day count (fractional days from local midnight on 1899/12/30), its text form, local
 * date text and packed DOS date-times against Tokyo wall-clock times. The suite sets the process
 * time zone to Tokyo before any test, so every local conversion under test reads UTC+9, and the
 * tokyo helper applies that same offset itself, so expected values agree without a zone database.
 */
#include "common/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace corvane {
namespace {

using namespace std::chrono;

// A Tokyo wall-clock time, built without the zone database: Tokyo has kept
// UTC+9 without summer time since 1952 (and between 1888 and 1948).
TimePoint tokyo(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    // Subtracting nine hours turns the Tokyo wall clock into UTC; tokyo(1970, 1, 1) is 1969-12-31
    // 15:00 UTC, whose day count is 25569.
    return sys_days(year(y) / mo / d) + hours(h - 9) + minutes(mi) + seconds(s) + milliseconds(ms);
}

class DateTime : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Changing TZ alone is not seen by the C library's local-time functions; tzset must follow
        // so they read the new zone.
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
    }
};

// Each pair is checked in both directions; 1900 is no leap year, so day 60 is 28 February and day
// 61 is 1 March.
TEST_F(DateTime, DayCountsMatchTheCalendar) {
    struct Case {
        double days;
        TimePoint time;
    };
    const Case cases[] = {
        {0, tokyo(1899, 12, 30)},
        {1, tokyo(1899, 12, 31)},
        {2.5, tokyo(1900, 1, 1, 12)},
        {60, tokyo(1900, 2, 28)},  // 1900 has no 29 February
        {61, tokyo(1900, 3, 1)},
        {25569, tokyo(1970, 1, 1)},
        {36526, tokyo(2000, 1, 1)},
        {45292.75, tokyo(2024, 1, 1, 18)},
        {45351.0625, tokyo(2024, 2, 29, 1, 30)},
        {130881, tokyo(2258, 5, 3)},
        // Before day 0 the fraction still counts forward from midnight.
        {-1, tokyo(1899, 12, 29)},
        {-1.25, tokyo(1899, 12, 29, 6)},
        {-1.75, tokyo(1899, 12, 29, 18)},
    };
    // For -1.25 the whole part -1 picks 1899/12/29 and the fraction .25 adds six hours forward to
    // 06:00, not 1899/12/28 18:00, which -1.25 days as a plain offset from day 0 would give.
    for (const auto& c : cases) {
        EXPECT_EQ(fromDayCount(c.days), c.time) << c.days;
        EXPECT_DOUBLE_EQ(toDayCount(c.time), c.days) << c.days;
    }
}

// NaN reads as day 0, and 45292.99999999999 is less than a millisecond short of the next day, so
// rounding to whole milliseconds lands on 2024/01/02 00:00.
TEST_F(DateTime, FromDayCountReadsOddValues) {
    struct Case {
        double days;
        TimePoint time;
    };
    const Case cases[] = {
        // Between -1 and 0 the integer part is day 0.
        {-0.5, tokyo(1899, 12, 30, 12)},
        // Whole milliseconds; a fraction that rounds to a full day moves on.
        {45292 + 0.5 / 86400, tokyo(2024, 1, 1, 0, 0, 0, 500)},
        {45292.99999999999, tokyo(2024, 1, 2)},
        {-1.99999999999, tokyo(1899, 12, 30)},
        {std::nan(""), tokyo(1899, 12, 30)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromDayCount(c.days), c.time) << c.days;
    }
    // Days past what a time point holds stop at midnight of the last day.
    EXPECT_EQ(formatDateTime(fromDayCount(1e300)), "2262/01/01 00:00:00");
    // Infinity clamps like a huge finite count, and a huge negative count stops at 1678/01/01.
    EXPECT_EQ(formatDateTime(fromDayCount(INFINITY)), "2262/01/01 00:00:00");
    EXPECT_EQ(formatDateTime(fromDayCount(-1e300)), "1678/01/01 00:00:00");
}

// A round trip through the double and through its text must return the same millisecond, across a
// leap day, the Unix epoch, times before day 0 and near both ends of the range.
TEST_F(DateTime, TimesSurviveTheDayCountAndItsText) {
    const TimePoint times[] = {
        tokyo(2024, 2, 29, 23, 59, 59, 999),
        tokyo(2024, 3, 1, 0, 0, 0, 1),
        tokyo(1970, 1, 1, 8, 59, 59, 500),  // just before the Unix epoch
        tokyo(1900, 1, 1),
        tokyo(1899, 12, 29, 6, 0, 0, 1),
        tokyo(1899, 12, 29, 23, 59, 59, 999),
        sys_days(year(1850) / 6 / 15) + hours(3) + minutes(25) + milliseconds(789),
        tokyo(2261, 12, 31, 23, 59, 59, 999),
        sys_days(year(1678) / 1 / 1) + hours(1),
        floor<milliseconds>(system_clock::now()),
    };
    for (const auto& t : times) {
        const double days = toDayCount(t);
        EXPECT_EQ(fromDayCount(days), t) << formatDateTime(t);
        const auto read = parseDayCount(formatDayCount(days));
        ASSERT_TRUE(read.has_value()) << formatDayCount(days);
        EXPECT_EQ(fromDayCount(*read), t) << formatDayCount(days);
    }
}

// 45000 + 1/3 keeps fifteen significant digits, five before the point and ten after, and a whole
// count prints with no point, as 45292.
TEST_F(DateTime, DayCountTextIsShortWithFifteenDigitsAtMost) {
    struct Case {
        double days;
        std::string text;
    };
    const Case cases[] = {
        {0, "0"},
        {45292, "45292"},
        {45292.75, "45292.75"},
        {-1.25, "-1.25"},
        {45000 + 1.0 / 3, "45000.3333333333"},
        {1.0 / 86400, "0.0000115740740740741"},  // one second after day 0: no exponent
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDayCount(c.days), c.text);
    }
}

// Only a plain decimal number is read: a leading blank, a comma, trailing text, nan and inf all
// give no value.
TEST_F(DateTime, ParseDayCountTakesOnlyWholeNumbers) {
    struct Case {
        std::string text;
        std::optional<double> days;
    };
    const Case cases[] = {
        {"45292.75", 45292.75},
        {"-1.25", -1.25},
        {"45292", 45292.0},
        {"0.0000115740740740741", 0.0000115740740740741},
        {"", std::nullopt},
        {"??", std::nullopt},
        {"45292,75", std::nullopt},
        {"45292.75x", std::nullopt},
        {" 45292", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseDayCount(c.text), c.days) << c.text;
    }
}

TEST_F(DateTime, DateTextIsLocalAndZeroPadded) {
    struct Case {
        TimePoint time;
        std::string dateTime;
    };
    const Case cases[] = {
        {tokyo(2024, 3, 5, 7, 8, 9), "2024/03/05 07:08:09"},
        {tokyo(2024, 12, 31, 23, 59, 59, 999), "2024/12/31 23:59:59"},
        // 1969-12-31 23:59:59.5 UTC: the second is taken downwards.
        {tokyo(1970, 1, 1, 8, 59, 59, 500), "1970/01/01 08:59:59"},
        {tokyo(1899, 12, 30), "1899/12/30 00:00:00"},
        {sys_days(year(2024) / 1 / 1) - hours(1), "2024/01/01 08:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDateTime(c.time), c.dateTime);
        EXPECT_EQ(formatDate(c.time), c.dateTime.substr(0, 10));
    }
}

TEST_F(DateTime, DosDateTimePacksLocalTime) {
    auto dos = [](unsigned y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s) {
        // Packs the fields as a DOS date-time: years since 1980 from bit 25, month from bit 21,
        // day from 16, hour from 11, minute from 5 and half the seconds in the low bits;
        // 1980/01/01 00:00 gives 1 << 21 | 1 << 16, which is 0x00210000.
        return (y - 1980) << 25 | mo << 21 | d << 16 | h << 11 | mi << 5 | s / 2;
    };
    struct Case {
        TimePoint time;
        std::uint32_t value;
        TimePoint readBack;
    };
    const Case cases[] = {
        {tokyo(1980, 1, 1), 0x00210000, tokyo(1980, 1, 1)},
        // Odd seconds lose their last second.
        {tokyo(2024, 3, 5, 13, 7, 9), dos(2024, 3, 5, 13, 7, 9), tokyo(2024, 3, 5, 13, 7, 8)},
        {tokyo(2024, 3, 5, 13, 7, 8, 999), dos(2024, 3, 5, 13, 7, 8), tokyo(2024, 3, 5, 13, 7, 8)},
        // UTC 2024-03-04 23:30 is already the 5th in Tokyo.
        {sys_days(year(2024) / 3 / 4) + hours(23) + minutes(30), dos(2024, 3, 5, 8, 30, 0),
         tokyo(2024, 3, 5, 8, 30)},
        {tokyo(2107, 12, 31, 23, 59, 59), dos(2107, 12, 31, 23, 59, 59), tokyo(2107, 12, 31, 23, 59, 58)},
    };
    for (const auto& c : cases) {
        // The value holds local Tokyo fields, and readBack shows what packing loses: halving drops
        // an odd second and all milliseconds, so 13:07:09 reads back as 13:07:08.
        EXPECT_EQ(toDosDateTime(c.time), c.value) << formatDateTime(c.time);
        EXPECT_EQ(fromDosDateTime(c.value), c.readBack) << formatDateTime(c.time);
    }
    // Outside its years a DOS date-time is 0, which reads as its first day.
    EXPECT_EQ(toDosDateTime(tokyo(1979, 12, 31, 23, 59, 59)), 0u);
    EXPECT_EQ(toDosDateTime(tokyo(2108, 1, 1)), 0u);
    EXPECT_EQ(fromDosDateTime(0), tokyo(1980, 1, 1));
}

}  // namespace
}  // namespace corvane
