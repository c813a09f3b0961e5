/*
 * Builds the short texts of a search record from a page row. The size is scaled to KB or MB, and
 * the date may be expanded from a day count. The two are joined inside a slateblue font span, and
 * a record address is cut at "[default]".
 */
#include "search/record_fields.h"

#include <cstdint>

#include "common/datetime.h"
#include "common/numbers.h"
#include "crawl/http_fetch.h"

namespace corvane {

std::string searchSizeText(std::string_view size) {
    if (!isWholeNumber(size)) return {};
    const auto bytes = static_cast<double>(std::stoull(std::string(size)));
    // Example: "1000" gives an empty text, while "5000" scales to 5000 / 1024, about 4.88, in KB.
    if (bytes < 1024) return {};
    if (bytes < 1048576) return " - " + shortestDecimal(roundTwoStage(bytes / 1024)) + "KB - ";
    return " -" + shortestDecimal(roundTwoStage(bytes / 1048576)) + "MB- ";
}

std::string searchDateText(std::string_view date) {
    if (date.starts_with('$')) return {};
    if (!date.starts_with('*')) return std::string(date);
    const auto days = parseDayCount(date.substr(1));
    return days ? formatDateTime(fromDayCount(*days)) : std::string();
}

std::string searchInformationLine(const PageEntry& page) {
    return " <Font color=\"slateblue\">" + searchSizeText(page.size) + " " + searchDateText(page.date) + "</FONT>";
}

std::string searchRecordAddress(std::string_view address) {
    // Without "[default]", find gives npos and substr keeps the whole address.
    return std::string(address.substr(0, address.find("[default]")));
}

}  // namespace corvane
