#include "crawl/server_date.h"

#include <gtest/gtest.h>

#include "common/datetime.h"

namespace corvane {
namespace {

// Tests run with TZ=Asia/Tokyo, nine hours ahead of universal time.
TEST(ServerDate, ConvertsUniversalTimeToLocalDayCount) {
    struct Case {
        const char* value;
        double days;  // local day count since 1899-12-30
    } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 34644.742789351854},  // 1994-11-06 17:49:37 local
        {"Thu, 29 Feb 2024 23:00:00 GMT", 45352.333333333336},  // the next day, 2024-03-01 08:00
        {"Xxx, 29 Feb 2024 23:00:00", 45352.333333333336},      // weekday and zone are not read
    };
    for (const auto& c : cases) {
        const std::string field = serverDateToDateField(c.value);
        ASSERT_EQ(field.substr(0, 1), "*") << c.value;
        const auto days = parseDayCount(field.substr(1));
        ASSERT_TRUE(days) << field;
        EXPECT_NEAR(*days, c.days, 1e-8) << c.value;
    }
}

TEST(ServerDate, AnythingButTheFixedLayoutGivesZero) {
    for (const char* value : {
             "Sun, 6 Nov 1994 08:49:37 GMT",     // one-digit day
             "Sunday, 06-Nov-94 08:49:37 GMT",   // RFC 850
             "Sun Nov  6 08:49:37 1994",         // asctime
             "Sun, 06 nov 1994 08:49:37 GMT",    // month names are exact
             "Sun, 06 Nox 1994 08:49:37 GMT",
             "Fri, 30 Feb 2024 08:49:37 GMT",    // no such day
             "Sun, 06 Nov 1994 24:00:00 GMT",
             "Sun, 06 Nov 1994 08:60:00 GMT",
             "Sun, 06 Nov 19x4 08:49:37 GMT",
             "Sun, 06 Nov 1994 08:49",           // cut short
             "",
         })
        EXPECT_EQ(serverDateToDateField(value), "0") << value;
}

}  // namespace
}  // namespace corvane
