#include "common/base64.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error.h"

namespace corvane {
namespace {

TEST(Base64, Rfc4648Vectors) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        // High bits, every alphabet position at the ends, and NUL bytes.
        {"\xfb\xff\xbf", "+/+/"},
        {std::string("\0\0\0\0", 4), "AAAAAA=="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.bytes), c.text);
        EXPECT_EQ(base64Decode(c.text), c.bytes) << c.text;
    }
}

TEST(Base64, EveryByteValueRoundTripsAtEveryPadding) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (std::size_t cut = 0; cut < 3; ++cut) {
        const std::string bytes = all.substr(cut);
        const std::string text = base64Encode(bytes);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(base64Decode(text), bytes);
    }
}

TEST(Base64, RejectsMalformedText) {
    const std::string bad[] = {
        "Zg",         // length not a multiple of 4
        "Zg=",
        "Zm9vY",
        "Zm9v\n",
        "Zm9v!A==",   // outside the alphabet
        "Zm 9",
        "Zm9-",       // the URL-safe alphabet is not ours
        "Zm9_",
        "\xffg==",
        "Zg=a",       // fill characters only at the very end
        "=Zg=",
        "Z===",
        "====",
        "Zg==Zg==",
    };
    for (const auto& text : bad) {
        try {
            base64Decode(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), kBadBase64Message);
        }
    }
}

TEST(Base64, TextIsEncodedInItsCodePage932Form) {
    struct Case {
        std::string utf8;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "YWJj"},
        {"日本", "k/qWew=="},   // 93 FA 96 7B
        {"表示", "lVyOpg=="},   // 95 5C 8E A6: a second byte that is a backslash
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64EncodeText(c.utf8), c.text) << c.utf8;
        EXPECT_EQ(base64DecodeText(c.text), c.utf8) << c.text;
    }
    EXPECT_THROW(base64DecodeText("k/qWew="), Error);
}

}  // namespace
}  // namespace corvane
