#pragma once
#include <string_view>
#include <vector>

#include "html/html_attribute_scan.h"

namespace corvane {

// Every link candidate of a prepared page: the values of "href", "codebase",
// "background", "content", "action", "src" and "data" in that order, then the
// style references under the name "src".
std::vector<LinkCandidate> linkCandidates(std::string_view prepared, bool neglectOnEvents);

}  // namespace corvane
