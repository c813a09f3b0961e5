#include <gtest/gtest.h>

#include "crawl/crawl_job.h"

namespace corvane {
namespace {

TEST(CrawlPercent, NearestWithTiesToEvenAndNeverAFalseZeroOrHundred) {
    struct Case {
        long long finished, queued;
        int percent;
    } cases[] = {
        {1, 299, 1},    // 0.33 would show 0 although work was done
        {249, 1, 99},   // 99.6 would show 100 with work left
        {1, 7, 12},     // 12.5: tie goes to the even 12
        {3, 5, 38},     // 37.5: tie goes to the even 38
        {1, 1, 50},
        {2, 1, 67},
        {5, 0, 100},
        {0, 5, 0},
        {0, 0, 0},      // nothing to divide
    };
    for (const auto& c : cases)
        EXPECT_EQ(crawlPercent(c.finished, c.queued), c.percent) << c.finished << "/" << c.queued;
}

TEST(SharePercent, NearestWithTiesToEven) {
    EXPECT_EQ(sharePercent(0, 8), 0);
    EXPECT_EQ(sharePercent(1, 8), 12);  // 12.5
    EXPECT_EQ(sharePercent(3, 8), 38);  // 37.5
    EXPECT_EQ(sharePercent(7, 8), 88);  // 87.5
    EXPECT_EQ(sharePercent(1, 3), 33);
    EXPECT_EQ(sharePercent(0, 0), 0);
}

}  // namespace
}  // namespace corvane
