#pragma once
#include <string>
#include <string_view>

// Character-set codes 0 to 10 as stored after "#%" in a page's content type.
namespace corvane {

namespace charset {
inline constexpr int Ascii = 0;
inline constexpr int Unknown = 1;
inline constexpr int Jis = 2;
inline constexpr int Jis2 = 3;
inline constexpr int EucJp = 4;
inline constexpr int ShiftJis = 5;
inline constexpr int EucOrShiftJis = 6;
inline constexpr int Utf16Le = 7;
inline constexpr int Utf16Be = 8;
inline constexpr int Utf8Bom = 9;
inline constexpr int Utf8 = 10;
}  // namespace charset

// Detects the code of raw bytes: a byte-order mark first, then a checked
// guess. Text of ASCII bytes only is 0; text no rule decides is 1.
int detectCharset(std::string_view bytes);

// Converts bytes in the encoding of `code` to UTF-8 (a UTF-8 mark is
// dropped). Codes 0 and 1 are taken as UTF-8 when valid, else as code page 932.
std::string decodeCharset(std::string_view bytes, int code);

}  // namespace corvane
