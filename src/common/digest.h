#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

std::array<unsigned char, 20> sha1(std::string_view bytes);
// 40 upper-case hexadecimal digits.
std::string sha1Hex(std::string_view bytes);

// SHA-1 fed block by block, for bodies too large to hold.
class Sha1 {
public:
    Sha1();
    ~Sha1();
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;
    void add(std::string_view block);
    // 40 upper-case hexadecimal digits; once.
    std::string hex();

private:
    void* context_;
};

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
