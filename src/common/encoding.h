#pragma once
#include <optional>
#include <string>
#include <string_view>

// Conversions between the in-memory UTF-8 text and the encodings that files
// and pages use. Invalid input bytes never throw: each one becomes U+FFFD.
namespace corvane {

// What to write for a character that code page 932 cannot hold.
enum class Unmappable {
    Question,      // "?" (data, configuration and plain-text files)
    NumericRef,    // "&#NNNN;" (HTML files)
};

std::string utf8ToCp932(std::string_view utf8, Unmappable mode = Unmappable::Question);
// Appends the text in code page 932 to `out`; ASCII goes as it stands.
void appendCp932(std::string& out, std::string_view utf8, Unmappable mode = Unmappable::Question);
std::string cp932ToUtf8(std::string_view cp932);

// Any iconv encoding name ("CP932", "EUC-JP", "ISO-2022-JP", "UTF-16LE",
// "UTF-16BE", "UTF-8") to UTF-8.
std::string toUtf8(std::string_view bytes, const char* fromEncoding);
// UTF-8 to any iconv encoding; unmappable characters as `mode` says.
std::string fromUtf8(std::string_view utf8, const char* toEncoding,
                     Unmappable mode = Unmappable::Question);

// Like toUtf8, but nullopt as soon as one byte is not valid in the encoding;
// detection uses it to check a guess.
std::optional<std::string> toUtf8Exact(std::string_view bytes, const char* fromEncoding);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates
// or code points above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The bytes with every byte that is not part of well-formed UTF-8 replaced
// by U+FFFD.
std::string sanitizeUtf8(std::string_view bytes);

}  // namespace corvane
