#pragma once
#include <string>
#include <string_view>

// RFC 4648 Base64 with the standard alphabet and "=" padding.
namespace corvane {

inline constexpr const char* kBadBase64Message = "不正な Base64 フォーマット";

std::string base64Encode(std::string_view bytes);
// Throws corvane::Error(kBadBase64Message) when the length is not a
// multiple of 4 or a character is outside the alphabet.
std::string base64Decode(std::string_view text);

// The same over the code-page-932 form of UTF-8 text, as the data files keep it.
std::string base64EncodeText(std::string_view utf8);
std::string base64DecodeText(std::string_view text);

}  // namespace corvane
