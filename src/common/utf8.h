#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// Appends the UTF-8 form of a code point; the caller keeps it in range.
void appendUtf8(std::string& out, char32_t codePoint);

// The code points of UTF-8 text; a malformed byte stands for itself.
std::u32string utf8ToUtf32(std::string_view text);

// Bytes of the sequence that `lead` starts; 1 for a byte that starts none.
std::size_t utf8SequenceLength(unsigned char lead);

// Bytes that the character at `i` of UTF-8 text takes in code page 932:
// ASCII and half-width katakana (U+FF61 to U+FF9F) one, any other two.
std::size_t cp932Width(std::string_view utf8, std::size_t i);
// The same summed over a text; bytes inside a sequence count nothing.
std::size_t cp932Length(std::string_view utf8);

}  // namespace corvane
