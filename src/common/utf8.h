#pragma once
#include <string>

namespace corvane {

// Appends the UTF-8 form of a code point; the caller keeps it in range.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace corvane
