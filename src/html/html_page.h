#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "html/html_attribute_scan.h"

namespace corvane {

// What the crawler and the page refresh take from one fetched page.
struct PageAnalysis {
    int charsetCode = 0;
    std::string text;  // the body in UTF-8
    std::string title;
    std::string description;
    std::string keywords;
    std::string h1;
};

PageAnalysis analyzePage(std::string_view contentType, std::string_view rawBody);

// The links of an analysed page: its base address and candidates.
struct PageLinks {
    std::string base;
    std::vector<LinkCandidate> candidates;
};

PageLinks pageLinks(std::string_view text, bool neglectOnEvents);

}  // namespace corvane
