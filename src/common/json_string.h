#pragma once
#include <string>
#include <string_view>

#include "common/encoding.h"

namespace corvane {

// The text as a double-quoted JSON string literal, safe to put into a
// script as it stands: quotes, backslashes and control characters are
// escaped, and so are "<", ">" and "&" (no "</script>" or "<!--" can end
// or bend a surrounding script element) and U+2028/U+2029 (line ends to
// older script engines). Bytes that are not UTF-8 become U+FFFD.
inline std::string jsonStringLiteral(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string clean;
    if (!isValidUtf8(utf8)) {
        clean = sanitizeUtf8(utf8);
        utf8 = clean;
    }
    std::string out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&') {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 || static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

}  // namespace corvane
