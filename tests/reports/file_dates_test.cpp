/*
 * Tests how report dates come from site data. pageReportDate and resourceReportDate turn a stored
 * value into a day count or nothing, olderDateText parses older date texts with two-digit years or
 * era names, and collectFileDates gathers pages and then resources from a SiteModel, counting
 * entries that give no date. Day counts come from dayCountOf, whole days plus the time of day as a
 * fraction.
 */
#include <gtest/gtest.h>

#include "reports/file_dates.h"
#include "reports/report_fixture.h"

// Which file dates the report counts, and as what.
namespace corvane {
namespace {

using test::dayCountOf;

// Builds a page with a fixed address, since only the date text and its value matter here.
PageEntry page(std::string date, std::string dateValue) {
    PageEntry p;
    p.address = "http://example.jp/a.html";
    p.date = std::move(date);
    p.dateValue = std::move(dateValue);
    return p;
}

ResourceEntry resource(std::string dateValue) {
    ResourceEntry r;
    r.address = "http://example.jp/a.png";
    r.dateValue = std::move(dateValue);
    return r;
}

TEST(FileDates, PageDates) {
    struct Case {
        const char* date;
        const char* value;
        std::optional<double> day;
    };
    const Case cases[] = {
        {"2023/03/15 12:00:00", "45000.5", 45000.5},
        {"*45000.5", "", 45000.5},
        {"*abc", "", std::nullopt},
        {"??", "??", std::nullopt},
        {"$0123456789ab", "$0123456789ab", std::nullopt},
        {"", "", std::nullopt},
        // Older data whose text the loader could not turn into a value.
        {"98/05/12 10:30", "", dayCountOf(1998, 5, 12) + 10.5 / 24},
        {"unreadable", "", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pageReportDate(page(c.date, c.value)), c.day) << c.date;
}

TEST(FileDates, ResourceDates) {
    struct Case {
        const char* value;
        std::optional<double> day;
    };
    const Case cases[] = {
        {"45000.25", 45000.25}, {"*45000.25", 45000.25}, {"??", std::nullopt},
        {"", std::nullopt},     {"$ab12", std::nullopt}, {"x45000", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(resourceReportDate(resource(c.value)), c.day) << c.value;
}

TEST(FileDates, OlderDateTextsTakeTheCenturyFromTheYear) {
    struct Case {
        const char* text;
        std::optional<double> day;
    };
    // Two-digit years of 80 and above fall in the 1900s and 79 and below in the 2000s. A month
    // past 12, a day past the month's end, a missing day or an hour past 23 gives no date.
    const Case cases[] = {
        {"98/05/12", dayCountOf(1998, 5, 12)},
        {"80/1/2", dayCountOf(1980, 1, 2)},
        {"79/1/2", dayCountOf(2079, 1, 2)},
        {"05/01/02 06:00:00", dayCountOf(2005, 1, 2) + 0.25},
        {"2003/01/02", dayCountOf(2003, 1, 2)},
        {"平成10年5月12日", dayCountOf(1998, 5, 12)},
        {"98/13/01", std::nullopt},
        {"98/02/30", std::nullopt},
        {"98/05", std::nullopt},
        {"98/05/12 25:00", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(olderDateText(c.text), c.day) << c.text;
}

TEST(FileDates, PagesFirstThenResourcesUnknownsCounted) {
    SiteModel model;
    model.addResource(resource("44000"));
    PageEntry first = page("", "45000");
    PageEntry second = page("??", "??");
    second.address = "http://example.jp/b.html";
    model.addPage(first);
    model.addPage(second);
    const FileDates dates = collectFileDates(model);
    // The resource was added first but comes after the pages.
    EXPECT_EQ(dates.values, (std::vector<double>{45000, 44000}));
    EXPECT_EQ(dates.unknown, 1);
}

}  // namespace
}  // namespace corvane
