#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace corvane {

// Hash of a text for the look-up tables of a crawl, eight bytes at a time:
// addresses are hashed several times for every link of every page.
inline std::size_t hashText(std::string_view s) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    const char* p = s.data();
    std::size_t n = s.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    if (n > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, n);
        h = (h ^ word) * 0x94D049BB133111EBull;
        h ^= h >> 32;
    }
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(h ^ (h >> 31));
}

// For unordered containers of strings that are looked up by string_view.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return hashText(s); }
};

}  // namespace corvane
