#pragma once
#include <string>
#include <string_view>

namespace corvane {

// Escapes a text for an HTML element or a quoted attribute: "&", "<", ">",
// '"' and "'" become references.
std::string htmlEscape(std::string_view text);

}  // namespace corvane
