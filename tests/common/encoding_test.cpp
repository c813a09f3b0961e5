#include "common/encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/error.h"

namespace corvane {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

struct RoundTrip {
    const char* utf8;
    std::string cp932;
};

// Bytes taken from `iconv -t CP932`; the second group are characters that
// the plain Shift-JIS tables refuse (NEC and IBM extensions).
TEST(Cp932, ConvertsBothWays) {
    const RoundTrip cases[] = {
        {"", ""},
        {"plain \\ and ~", "plain \\ and ~"},
        {"日本語", "\x93\xFA\x96\x7B\x8C\xEA"},
        {"ｶﾀｶﾅ", "\xB6\xC0\xB6\xC5"},
        {"a日b", "a\x93\xFA" "b"},
        {"＼～", "\x81\x5F\x81\x60"},
        {"①", "\x87\x40"},
        {"髙", "\xFB\xFC"},
        {"ⅰ", "\xFA\x40"},
        {"∑", "\x87\x94"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8ToCp932(c.utf8), c.cp932);
        EXPECT_EQ(cp932ToUtf8(c.cp932), c.utf8);
        std::string appended = "x\x82\xA0";
        appendCp932(appended, c.utf8);
        EXPECT_EQ(appended, "x\x82\xA0" + c.cp932);
    }
}

// Text that came through EUC-JP or a Mac uses these code points for marks
// that code page 932 holds under another one; they must not become "?".
TEST(Cp932, AcceptsJisFormsOfItsMarks) {
    EXPECT_EQ(utf8ToCp932("〜"), "\x81\x60");  // U+301C wave dash
    EXPECT_EQ(utf8ToCp932("−"), "\x81\x7C");   // U+2212 minus sign
    EXPECT_EQ(utf8ToCp932("‖"), "\x81\x61");   // U+2016
}

struct UnmappableCase {
    const char* utf8;
    std::string question;
    std::string numericRef;
};

TEST(Cp932, WritesUnmappableCharactersAsTheModeSays) {
    const UnmappableCase cases[] = {
        {"€", "?", "&#8364;"},
        {"😀", "?", "&#128512;"},  // four UTF-8 bytes, one character
        {"a한b", "a?b", "a&#54620;b"},
        {"日😀本", "\x93\xFA?\x96\x7B", "\x93\xFA&#128512;\x96\x7B"},
        {"😀😀", "??", "&#128512;&#128512;"},
        // Invalid UTF-8 is first U+FFFD, which code page 932 lacks.
        {"a\xFF" "b", "a?b", "a&#65533;b"},
        {"\xE6\x97", "??", "&#65533;&#65533;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8ToCp932(c.utf8, Unmappable::Question), c.question);
        EXPECT_EQ(utf8ToCp932(c.utf8, Unmappable::NumericRef), c.numericRef);
    }
}

TEST(Cp932, InvalidBytesBecomeReplacementAndConversionGoesOn) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x93\xFA\xFF\x93\xFA", "日" + kFffd + "日"},
        {"\x85\x40", kFffd + "@"},   // unassigned lead: only it is lost
        {"\x81\x20", kFffd + " "},   // trail byte out of range
        {"ab\x93", "ab" + kFffd},    // cut after a lead byte
        {"\x80\xA0", kFffd + kFffd},
    };
    for (const auto& [bytes, utf8] : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        EXPECT_EQ(cp932ToUtf8(bytes), utf8);
    }
}

struct Decoding {
    const char* encoding;
    std::string bytes;
    std::string utf8;
};

TEST(ToUtf8, ReadsEachEncoding) {
    const Decoding cases[] = {
        {"EUC-JP", "\xC6\xFC\xCB\xDC\xB8\xEC", "日本語"},
        {"EUC-JP", "\x8E\xB6\x8E\xC0", "ｶﾀ"},
        {"EUC-JP", "\xC6\xFC\xA1", "日" + kFffd},
        {"ISO-2022-JP", "\x1B$BF|K\\8l\x1B(B", "日本語"},
        {"ISO-2022-JP", "a\x1B$BF|\x1B(Bb", "a日b"},
        {"UTF-16LE", "\xE5\x65\x2C\x67\x9E\x8A", "日本語"},
        {"UTF-16BE", "\x65\xE5\x67\x2C\x8A\x9E", "日本語"},
        {"UTF-16LE", std::string("A\0\x3D\xD8\x00\xDE", 6), "A😀"},
        // A lone surrogate costs one code unit; the rest stays aligned.
        {"UTF-16LE", std::string("\x00\xD8" "A\0", 4), kFffd + "A"},
        {"UTF-16BE", std::string("\x00" "A\x65", 3), "A" + kFffd},
        {"UTF-8", "日本", "日本"},
        {"UTF-8", "\xC0\xAF", kFffd + kFffd},           // overlong
        {"UTF-8", "\xED\xA0\x80", kFffd + kFffd + kFffd},  // surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " " + ::testing::PrintToString(c.bytes));
        EXPECT_EQ(toUtf8(c.bytes, c.encoding), c.utf8);
    }
}

TEST(ToUtf8, ExactRefusesWhatTheLenientFormRepairs) {
    EXPECT_EQ(toUtf8Exact("\x93\xFA", "CP932"), "日");
    EXPECT_EQ(toUtf8Exact("\x93\xFA\xFF", "CP932"), std::nullopt);
    EXPECT_EQ(toUtf8Exact("\x93", "CP932"), std::nullopt);
    EXPECT_EQ(toUtf8Exact("\xC0\xAF", "UTF-8"), std::nullopt);
    EXPECT_EQ(toUtf8Exact(std::string("\x00\xD8", 2), "UTF-16LE"), std::nullopt);
}

TEST(FromUtf8, WritesEachEncoding) {
    const Decoding cases[] = {
        {"EUC-JP", "\xC6\xFC\xCB\xDC\xB8\xEC", "日本語"},
        {"UTF-16LE", "\xE5\x65\x2C\x67\x9E\x8A", "日本語"},
        {"UTF-16BE", std::string("\x00" "a\x65\xE5", 4), "a日"},
        // The shift state returns to ASCII at the end and before a "?".
        {"ISO-2022-JP", "\x1B$BF|\x1B(B", "日"},
        {"ISO-2022-JP", "\x1B$BF|\x1B(B?\x1B$BK\\\x1B(B", "日€本"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " " + c.utf8);
        EXPECT_EQ(fromUtf8(c.utf8, c.encoding), c.bytes);
    }
    EXPECT_EQ(fromUtf8("ｶ€", "EUC-JP", Unmappable::NumericRef), "\x8E\xB6&#8364;");
}

// Half-width katakana triple in size, past any first guess of the output.
TEST(Encoding, LongTextGrowsTheOutput) {
    std::string cp932(100000, '\xB1');
    std::string utf8 = cp932ToUtf8(cp932);
    ASSERT_EQ(utf8.size(), 300000u);
    EXPECT_EQ(utf8.substr(299997), "ｱ");
    EXPECT_EQ(utf8ToCp932(utf8), cp932);
}

TEST(Encoding, ThreadsConvertSideBySide) {
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            const char* enc = t % 2 ? "EUC-JP" : "CP932";
            for (int i = 0; i < 2000; ++i) {
                std::string text = "日本語" + std::to_string(i) + "①";
                if (toUtf8(fromUtf8(text, enc), enc) != (t % 2 ? "日本語" + std::to_string(i) + "?" : text))
                    ++failures[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(Encoding, UnknownEncodingNameThrows) {
    EXPECT_THROW(toUtf8("\xFF", "NO-SUCH-ENCODING"), Error);
}

TEST(IsValidUtf8, AcceptsOnlyWellFormedSequences) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"abc", true},
        {"日本", true},
        {"😀", true},
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
        {"\xEE\x80\x80", true},       // private use
        {"\xC0\x80", false},          // overlong NUL
        {"\xE0\x80\x80", false},
        {"\xF0\x80\x80\x80", false},
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xE6\x97", false},          // cut
        {"\x80", false},              // lone continuation
        {"\x93\xFA", false},          // code page 932
    };
    for (const auto& [bytes, valid] : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        EXPECT_EQ(isValidUtf8(bytes), valid);
    }
}

// ASCII passes through unconverted unless it holds the escape byte of
// ISO-2022-JP, wherever in a word of eight bytes that byte stands.
TEST(ToUtf8, FindsTheEscapeByteAnywhereInAsciiText) {
    const std::string jis = fromUtf8("日", "ISO-2022-JP");
    ASSERT_EQ(jis.front(), '\x1B');
    for (std::size_t lead = 0; lead <= 17; ++lead) {
        const std::string ascii(lead, 'a');
        SCOPED_TRACE(lead);
        EXPECT_EQ(toUtf8(ascii + jis + ascii, "ISO-2022-JP"), ascii + "日" + ascii);
    }
}

// ASCII is passed over a word at a time: a fault or a character just before,
// on or after a word's edge must still be found and kept.
TEST(SanitizeUtf8, FindsFaultsAtEveryPlaceInARunOfAscii) {
    for (std::size_t lead = 0; lead <= 17; ++lead) {
        const std::string ascii(lead, 'a');
        SCOPED_TRACE(lead);
        EXPECT_EQ(sanitizeUtf8(ascii + "\x80" + "xyz"), ascii + kFffd + "xyz");
        EXPECT_EQ(sanitizeUtf8(ascii + "日" + ascii), ascii + "日" + ascii);
        EXPECT_EQ(sanitizeUtf8(ascii + "\xE6\x97"), ascii + kFffd + kFffd);
        EXPECT_EQ(sanitizeUtf8(ascii + "\xFF" + ascii + "\xFE"), ascii + kFffd + ascii + kFffd);
        EXPECT_FALSE(isValidUtf8(ascii + "\xC0\x80" + ascii));
        EXPECT_TRUE(isValidUtf8(ascii + "😀"));
    }
}

}  // namespace
}  // namespace corvane
