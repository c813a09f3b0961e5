#pragma once
#include <string_view>

#include "url/crawl_settings.h"

// Keyword and filter lists: items separated by blanks or commas (comma
// text, double quotes group); a list without a blank is one item. An item
// "x*y" matches when x occurs and y occurs after it; any other item matches
// when it occurs. Empty items match nothing.
namespace corvane {

// Case-sensitive, anywhere in the address.
bool matchesKeyword(std::string_view address, std::string_view keywordList);

enum class FilterMode {
    LastSegment,   // a plain item must lie in the last path segment
    WholeAddress,  // a plain item may lie anywhere
};

// Without case and with every "[default]" left out of both texts.
bool matchesFilter(std::string_view address, std::string_view patternList, FilterMode mode);

// The page filters in their order (depth limit, page filter 2 or 3, folder
// filter or folder confinement); true when one rejects the in-site address.
bool pageFiltersReject(const CrawlSettings& settings, std::string_view address);

// True when the external link is to be left out of the external-link list.
bool outerExclusionRejects(const CrawlSettings& settings, std::string_view address);

}  // namespace corvane
