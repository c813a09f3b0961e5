#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The piece of a page text that a hit shows. Its bounds are counted in
// code-page-932 bytes, as the database's own form measures them, and fall
// between characters.
namespace corvane {

inline constexpr std::size_t kSnippetBytes = 200;
// A word that ends before this byte shows the start of the text.
inline constexpr std::size_t kSnippetLeadBytes = 150;
// A sentence start this close before the word's end starts the snippet.
inline constexpr std::size_t kSnippetReachBytes = 190;

// `at` is the byte offset of the word's first occurrence in the UTF-8 text.
// Near the start: the first 200 bytes. Else 200 bytes from just after the
// last "。" before the word, else "、", else ". ", else ", ", the first of
// them whose distance to the word's end is below 190 bytes; else 200 bytes
// from the word on.
std::string searchSnippet(std::string_view text, std::size_t at, std::string_view word);

}  // namespace corvane
