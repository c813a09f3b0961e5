#pragma once
#include <string>
#include <string_view>

namespace corvane {

// Every byte but the unreserved ASCII ones (letters, digits, "-._~") as
// "%XX" with upper-case hex digits.
std::string percentEncodeUnreserved(std::string_view text);

}  // namespace corvane
