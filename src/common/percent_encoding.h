#pragma once
#include <string>
#include <string_view>

namespace corvane {

// Every byte but the unreserved ASCII ones (letters, digits, "-._~") as
// "%XX" with upper-case hex digits.
std::string percentEncodeUnreserved(std::string_view text);

// Every "%XX" with two hexadecimal digits becomes its byte; anything else,
// a lone "%" too, stays as it is.
std::string percentDecode(std::string_view text);

}  // namespace corvane
