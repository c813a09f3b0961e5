#pragma once
#include <string>
#include <string_view>

namespace corvane {

// An RFC 1123 date ("Sun, 06 Nov 1994 08:49:37 GMT") as a date field:
// "*" and the local day count, or "0" when the text does not have that
// fixed layout or names no real date.
std::string serverDateToDateField(std::string_view value);

}  // namespace corvane
