/*
 * Computes the crawl and analysis gauge percentages from counts, guarding against a zero total.
 */
#include "crawl/crawl_job.h"

#include <cmath>

namespace corvane {

int crawlPercent(long long finished, long long queued) {
    const long long all = finished + queued;
    if (all <= 0) return 0;
    const double x = static_cast<double>(finished) / (static_cast<double>(all) / 100.0);
    // The default rounding mode rounds ties to even.
    int p = static_cast<int>(std::nearbyint(x));
    // For example, finished 1 and queued 999 give x = 0.1, which rounds to 0 and shows 1; finished
    // 999 and queued 1 give 99.9, which shows 99.
    if (x > 0 && p == 0) p = 1;
    if (x < 100 && p == 100) p = 99;
    return p;
}

int sharePercent(std::size_t done, std::size_t total) {
    if (total == 0) return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(done) / (static_cast<double>(total) / 100.0)));
}

}  // namespace corvane
