#pragma once
#include <string_view>

#include "url/crawl_settings.h"

// Whether an address belongs to the crawled site.
namespace corvane {

// True when `address`, without its file name, begins with `folder` without
// its file name. With `includeHostname`, the first label of both hosts is
// left out when both have at least three labels and neither is a numeric
// IPv4 address, so www.example.com and shop.example.com are one site.
bool isInSite(std::string_view folder, std::string_view address, bool includeHostname);

// The crawler's test: inside the start folder, or (with getKeyword and a
// keyword list) matching the keyword list.
bool isInsideSite(const CrawlSettings& settings, std::string_view address);

}  // namespace corvane
