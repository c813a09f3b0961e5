#pragma once
#include <string>
#include <string_view>

namespace corvane {

// "404 Not Found" for "404"; "Error Code: " and the text unchanged for a
// code outside the table (a text that is not a number reads as code 0).
std::string httpStatusText(std::string_view code);

}  // namespace corvane
