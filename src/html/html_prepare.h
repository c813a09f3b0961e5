#pragma once
#include <string>
#include <string_view>

namespace corvane {

// The body as the link scans see it: base elements removed, script contents
// removed when `neglectOnEvents` is on, comments removed. An element or
// comment that is never closed drops the rest of the text.
std::string prepareText(std::string_view body, bool neglectOnEvents);

}  // namespace corvane
