#pragma once
#include <optional>
#include <string>
#include <string_view>

// Punycode (RFC 3492) of one host label, in and out as UTF-8.
namespace corvane {

// The Punycode of a UTF-8 label, without the "xn--" prefix; nullopt when the
// label is not well-formed UTF-8 or too long to encode.
std::optional<std::string> punycodeEncode(std::string_view utf8Label);

// The UTF-8 label that a Punycode text (without "xn--") stands for; nullopt
// when the text is malformed or decodes to a control character, a surrogate
// or a code point beyond U+10FFFF.
std::optional<std::string> punycodeDecode(std::string_view punycode);

}  // namespace corvane
