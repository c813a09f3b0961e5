#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "sitedata/site_model.h"

// The last-modified dates of a site's files as the report counts them.
namespace corvane {

// nullopt when the date is unknown ("??", a digest, nothing, unreadable).
std::optional<double> pageReportDate(const PageEntry& page);
std::optional<double> resourceReportDate(const ResourceEntry& resource);

// A date text of older data, "98/05/12 10:20" or "平成10年5月12日": year,
// month, day and an optional time, any separators. Only the last two
// digits of the year count: 1988 + yy with "平" in the text, else 1900 + yy
// from 80 on and 2000 + yy below.
std::optional<double> olderDateText(std::string_view text);

struct FileDates {
    std::vector<double> values;  // pages first, then resources, in list order
    long long unknown = 0;
};
FileDates collectFileDates(const SiteModel& model);

}  // namespace corvane
