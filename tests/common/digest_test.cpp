/*
 * Tests SHA-1 against known vectors and the page checksum, which sums each byte as an unsigned
 * value shifted left by eight times its position modulo four.
 */
#include "common/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(Digest, Sha1KnownVectors) {
    struct Case {
        std::string bytes;
        std::string hex;
    };
    const Case cases[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sha1Hex(c.bytes), c.hex) << c.bytes.substr(0, 20);
    }
    const auto raw = sha1("abc");
    EXPECT_EQ(raw.front(), 0xA9);
    EXPECT_EQ(raw.back(), 0x9D);
}

// For "abcd" that is 0x61 + 0x62 << 8 + 0x63 << 16 + 0x64 << 24 = 0x64636261; a fifth byte starts
// again at shift 0.
TEST(Digest, PageChecksumShiftsByPositionModuloFour) {
    struct Case {
        std::string body;
        std::uint64_t sum;
    };
    const Case cases[] = {
        {"", 0},
        {"\x01", 0x01},
        {"abcd", 0x64636261},
        {"\x01\x01\x01\x01\x01", 0x01010101 + 0x01},
        // High bytes count as 0 to 255, not as negative numbers.
        {"\xff\xff\xff\xff", 0xFFFFFFFF},
        {std::string(8, '\xff'), 2 * 0xFFFFFFFFull},
        {std::string("\0\0\0\x80", 4), 0x80000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pageChecksum(c.body), c.sum);
    }
    PageChecksum sum;
    // text() gives the sum in decimal: twice 0xFFFFFFFF is 8589934590.
    sum.add(std::string(8, '\xff'));
    EXPECT_EQ(sum.text(), "8589934590");
}

// Feeding the body in three pieces cut at every pair of places must equal the one-call sum, so add
// has to count positions across calls, not from each piece's start.
TEST(Digest, PageChecksumDoesNotDependOnBlockBoundaries) {
    std::string body;
    for (int i = 0; i < 23; ++i) body += static_cast<char>(0x80 + i * 37);
    const std::uint64_t whole = pageChecksum(body);
    for (std::size_t a = 0; a <= body.size(); ++a) {
        for (std::size_t b = a; b <= body.size(); ++b) {
            PageChecksum sum;
            sum.add(std::string_view(body).substr(0, a));
            sum.add(std::string_view(body).substr(a, b - a));
            sum.add(std::string_view(body).substr(b));
            ASSERT_EQ(sum.value(), whole) << "cuts at " << a << " and " << b;
        }
    }
}

}  // namespace
}  // namespace corvane
