/*
 * UTF-8 helpers: encoding one code point, decoding text into code points while passing malformed
 * bytes through one at a time, and measuring the bytes text would take in code page 932, judged
 * from the UTF-8 bytes alone without converting.
 */
#include "common/utf8.h"

namespace corvane {

void appendUtf8(std::string& out, char32_t cp) {
    // Example: U+3042 lies between 0x800 and 0xFFFF, so it becomes E3 81 82.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace corvane

namespace corvane {

std::u32string utf8ToUtf32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int extra = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
        // A sequence is accepted only when all its continuation bytes lie inside the text; i +
        // extra is the index of the last one.
        bool ok = b < 0x80 || (extra > 0 && i + extra < text.size());
        for (int k = 1; ok && k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            // The lead byte is kept as a code point of the same value, so a stray 0x80 becomes
            // U+0080, and decoding resumes at the next byte.
            out.push_back(b);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace corvane

namespace corvane {

std::size_t utf8SequenceLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

std::size_t cp932Width(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    if (b(i) < 0x80) return 1;
    // U+FF61 to U+FF7F are EF BD A1 to EF BD BF, and U+FF80 to U+FF9F are EF BE 80 to EF BE 9F.
    if (b(i) == 0xEF && i + 2 < s.size() &&
        ((b(i + 1) == 0xBD && b(i + 2) >= 0xA1) || (b(i + 1) == 0xBE && b(i + 2) <= 0x9F)))
        return 1;
    return 2;
}

std::size_t cp932Length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Only ASCII and lead bytes are counted, so "aあ" gives 1 + 2 = 3.
        if (c < 0x80 || c >= 0xC0) n += cp932Width(s, i);
    }
    return n;
}

}  // namespace corvane
