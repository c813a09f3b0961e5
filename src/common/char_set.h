#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvane {

// A set of bytes for the searches made for every address of a crawl: the
// library's find_first_of searches its set once for every character it looks at.
class CharSet {
public:
    constexpr explicit CharSet(std::string_view chars) {
        for (char c : chars) {
            const auto b = static_cast<unsigned char>(c);
            bits_[b >> 6] |= std::uint64_t{1} << (b & 63);
        }
    }
    constexpr bool contains(char c) const {
        const auto b = static_cast<unsigned char>(c);
        return (bits_[b >> 6] >> (b & 63)) & 1;
    }
    // The first position at or after `from` that holds a byte of the set, or npos.
    constexpr std::size_t findIn(std::string_view s, std::size_t from = 0) const {
        for (std::size_t i = from; i < s.size(); ++i)
            if (contains(s[i])) return i;
        return std::string_view::npos;
    }
    // The last position that holds a byte of the set, or npos.
    constexpr std::size_t findLastIn(std::string_view s) const {
        for (std::size_t i = s.size(); i > 0; --i)
            if (contains(s[i - 1])) return i - 1;
        return std::string_view::npos;
    }

private:
    std::uint64_t bits_[4] = {};
};

}  // namespace corvane
