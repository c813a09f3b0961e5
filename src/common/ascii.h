#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Case rules on ASCII letters only: bytes of multi-byte characters never match a letter.
namespace corvane {

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// Eight bytes at a time: whole pages are lowered for their scans.
inline std::string asciiLowerCopy(std::string_view s) {
    std::string out(s);
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + 8 <= out.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, out.data() + i, 8);
        // Per byte below 0x80: the high bit of `atLeastA` says >= 'A', of
        // `aboveZ` says > 'Z'; bytes of 0x80 and up are left alone.
        const std::uint64_t low = word & ~kHighs;
        const std::uint64_t atLeastA = low + (0x80 - 'A') * kOnes;
        const std::uint64_t aboveZ = low + (0x80 - 'Z' - 1) * kOnes;
        const std::uint64_t upper = (atLeastA & ~aboveZ) & ~word & kHighs;
        word |= upper >> 2;
        std::memcpy(out.data() + i, &word, 8);
    }
    for (; i < out.size(); ++i) out[i] = asciiLower(out[i]);
    return out;
}

inline std::string asciiUpperCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = asciiUpper(c);
    return out;
}

}  // namespace corvane
