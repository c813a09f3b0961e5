#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

std::array<unsigned char, 20> sha1(std::string_view bytes);
// 40 upper-case hexadecimal digits.
std::string sha1Hex(std::string_view bytes);

// Checksum of a page body, fed block by block as it arrives: the unsigned
// 64-bit sum of byte i shifted left by 8 * (i mod 4).
class PageChecksum {
public:
    void add(std::string_view block);
    std::uint64_t value() const { return sum_; }
    std::string text() const { return std::to_string(sum_); }

private:
    std::uint64_t sum_ = 0;
    std::uint64_t count_ = 0;
};

std::uint64_t pageChecksum(std::string_view body);

}  // namespace corvane
