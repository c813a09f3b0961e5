/*
 * Converts bytes to and from Base64 text, four characters for each three bytes, with '=' filling a
 * short last group. The Text variants pass text through code page 932 first. A bad length or
 * character makes decoding throw.
 */
#include "common/base64.h"

#include <array>
#include <cstdint>

#include "common/encoding.h"
#include "common/error.h"

namespace corvane {

namespace {

constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each byte to its 6-bit value and all other bytes to -1, built at compile time.
constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr auto kDecode = makeDecodeTable();

[[noreturn]] void fail() { throw Error(kBadBase64Message); }

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto byteAt = [&](std::size_t k) -> std::uint32_t { return static_cast<unsigned char>(bytes[k]); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    // One leftover byte gives two characters and "=="; two leftover bytes give three characters
    // and "=".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t v = byteAt(i) << 16;
        if (rest == 2) v |= byteAt(i + 1) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) fail();
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Fill characters may only end the last group, one or two of them.
        int pad = 0;
        // Padding is read only in the last group. An '=' anywhere else reaches the table as -1 and
        // fails.
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            // Padded positions shift in zero bits, so v still holds 24 bits and the bytes below
            // come from the usual offsets.
            if (k >= 4 - pad) {
                v <<= 6;
                continue;
            }
            const int d = kDecode[static_cast<unsigned char>(text[i + k])];
            if (d < 0) fail();
            v = v << 6 | static_cast<std::uint32_t>(d);
        }
        out += static_cast<char>(v >> 16 & 0xFF);
        // Pad 2 yields one byte, pad 1 two bytes, no pad three bytes.
        if (pad < 2) out += static_cast<char>(v >> 8 & 0xFF);
        if (pad < 1) out += static_cast<char>(v & 0xFF);
    }
    return out;
}

std::string base64EncodeText(std::string_view utf8) {
    return base64Encode(utf8ToCp932(utf8));
}

std::string base64DecodeText(std::string_view text) {
    return cp932ToUtf8(base64Decode(text));
}

}  // namespace corvane
