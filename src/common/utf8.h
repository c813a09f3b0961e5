#pragma once
#include <string>
#include <string_view>

namespace corvane {

// Appends the UTF-8 form of a code point; the caller keeps it in range.
void appendUtf8(std::string& out, char32_t codePoint);

// The code points of UTF-8 text; a malformed byte stands for itself.
std::u32string utf8ToUtf32(std::string_view text);

}  // namespace corvane
