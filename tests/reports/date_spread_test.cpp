#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "reports/date_spread.h"
#include "reports/report_fixture.h"

// The ten periods of the report: where a date lands, the shares and their
// correction to 100 %.
namespace corvane {
namespace {

using test::dayCountOf;

int shareSum(const DateSpread& s) { return std::accumulate(s.shares.begin(), s.shares.end(), 0); }

TEST(DateSpread, NoDateOlderThanTheReferenceGivesNoPeriods) {
    for (const std::vector<double>& values : {std::vector<double>{}, {100.0}, {100.0, 150.0}}) {
        const DateSpread s = spreadDates(values, 100);
        EXPECT_FALSE(s.hasStatistics) << values.size();
        EXPECT_EQ(s.oldest, 100);
    }
}

TEST(DateSpread, OneOlderDateIsRowTenAtAHundredPerCent) {
    const DateSpread s = spreadDates({90.25}, 100);
    ASSERT_TRUE(s.hasStatistics);
    EXPECT_EQ(s.oldest, 90.25);
    EXPECT_EQ(s.newest, 90.25);
    EXPECT_EQ(s.counts[9], 1);
    EXPECT_EQ(s.shares[9], 10000);
    EXPECT_EQ(s.percentTexts[9], "100");
    EXPECT_EQ(s.barWidths[9], "500");
    EXPECT_EQ(s.percentTexts[0], "0");
}

TEST(DateSpread, RowsByBoundariesWithLaterDatesInTheNewestRow) {
    // N = 100, O = 90: one day a period; a date on a boundary belongs to
    // the newer row, a date past N to row 1.
    const DateSpread s = spreadDates({90, 99, 98.999, 91, 90.5, 250}, 100);
    ASSERT_TRUE(s.hasStatistics);
    EXPECT_EQ(s.boundaries[0], 99);
    EXPECT_EQ(s.boundaries[8], 91);
    const std::array<long long, 10> counts = {2, 1, 0, 0, 0, 0, 0, 0, 1, 2};
    EXPECT_EQ(s.counts, counts);
    EXPECT_EQ(s.newest, 250);
}

TEST(DateSpread, SharesRoundInTwoStepsHalvesToEven) {
    struct Case {
        long long newer, older;  // dates in row 1 and in row 10
        int newerShare, olderShare;
    };
    const Case cases[] = {
        {2, 1, 6667, 3333},     // 66.67 and 33.33
        {1, 799, 12, 9988},     // 0.125 % ends on 12, 99.875 % on 9988
        {3, 797, 38, 9962},     // 0.375 % ends on 38, 99.625 % on 9962
        {1, 7, 1250, 8750},     // 12.5 % exactly
    };
    for (const Case& c : cases) {
        std::vector<double> values(static_cast<std::size_t>(c.newer), 100.0);
        values.insert(values.end(), static_cast<std::size_t>(c.older), 0.0);
        const DateSpread s = spreadDates(values, 100);
        EXPECT_EQ(s.shares[0], c.newerShare) << c.newer << "/" << c.older;
        EXPECT_EQ(s.shares[9], c.olderShare) << c.newer << "/" << c.older;
        EXPECT_EQ(shareSum(s), 10000);
    }
    const DateSpread thirds = spreadDates({100, 100, 0}, 100);
    EXPECT_EQ(thirds.percentTexts[0], "66.67");
    EXPECT_EQ(thirds.barWidths[0], "333.35");
    EXPECT_EQ(thirds.percentTexts[9], "33.33");
}

TEST(DateSpread, TheFirstRowThatCanTakeTheDifferenceIsCorrected) {
    // Seven dates in seven rows: each rounds to 14.29 %, 100.03 % in all.
    // Row 1 is empty, so row 2 takes the -3.
    const DateSpread s = spreadDates({98.5, 97.5, 96.5, 95.5, 94.5, 93.5, 90}, 100);
    const std::array<int, 10> shares = {0, 1426, 1429, 1429, 1429, 1429, 1429, 0, 0, 1429};
    EXPECT_EQ(s.shares, shares);
    // Three thirds make 99.99 %: an empty row never takes the +1.
    const DateSpread thirds = spreadDates({98.5, 97.5, 90}, 100);
    const std::array<int, 10> thirdShares = {0, 3334, 3333, 0, 0, 0, 0, 0, 0, 3333};
    EXPECT_EQ(thirds.shares, thirdShares);
}

TEST(DateSpread, SharesAlwaysAddUpToAHundredPerCent) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> day(40000, 45000);
    for (int n = 1; n <= 60; ++n) {
        std::vector<double> values;
        for (int i = 0; i < n; ++i) values.push_back(day(random));
        const DateSpread s = spreadDates(values, 45000);
        ASSERT_TRUE(s.hasStatistics);
        EXPECT_EQ(shareSum(s), 10000) << n;
        EXPECT_EQ(std::accumulate(s.counts.begin(), s.counts.end(), 0LL), n);
        for (int share : s.shares) EXPECT_GE(share, 0) << n;
    }
}

TEST(TimeSpanText, YearsAndMonthsBetweenTheTwoDays) {
    struct Case {
        double oldest, reference;
        const char* text;
    };
    const Case cases[] = {
        {dayCountOf(2020, 1, 15), dayCountOf(2021, 2, 15), "1年1ヶ月"},
        {dayCountOf(2021, 1, 15), dayCountOf(2021, 2, 14), "0ヶ月"},
        {dayCountOf(2019, 3, 1), dayCountOf(2021, 3, 1), "2年0ヶ月"},
        // A month less across the turn of the year.
        {dayCountOf(2020, 12, 20), dayCountOf(2021, 1, 10), "0ヶ月"},
        {dayCountOf(2020, 3, 31), dayCountOf(2021, 3, 30), "11ヶ月"},
        // The time of day does not count.
        {dayCountOf(2021, 1, 15) + 0.999, dayCountOf(2021, 2, 15) + 0.001, "1ヶ月"},
    };
    for (const Case& c : cases) EXPECT_EQ(timeSpanText(c.oldest, c.reference), c.text) << c.text;
}

}  // namespace
}  // namespace corvane
