#pragma once
#include <string>
#include <string_view>

namespace corvane {

// Escapes a text for an HTML element or a quoted attribute: "&", "<", ">",
// '"' and "'" become references.
std::string htmlEscape(std::string_view text);

// Only "<" and ">": element content whose "&" references stay as written.
std::string escapeAngleBrackets(std::string_view text);

}  // namespace corvane
