/*
 * Checks charset detection and decoding of Japanese text: each case runs detectCharset on raw
 * bytes and then decodeCharset with the code it returned, so a wrong guess shows as wrong text as
 * well as a wrong code. A second table hands codes straight to decodeCharset to cover readings
 * detection would not pick for that input, such as the combined EUC-or-Shift-JIS code. Encoded
 * inputs are built at run time by fromUtf8 from UTF-8 literals, so each expected text is written
 * once.
 */
#include "common/charset.h"

#include <gtest/gtest.h>

#include <string>

#include "common/encoding.h"

namespace corvane {
namespace {

// A longer page of markup, kana and kanji gives the detector enough bytes to decide; kSentence is
// prose with no markup at all.
const std::string kPage =
    "<html><head><title>会社案内</title></head><body><p>私たちは東京都に本社を置く"
    "ソフトウェア会社です。お問い合わせはこちらからどうぞ。</p></body></html>";
const std::string kSentence = "こんにちは、世界。今日は良い天気ですね。";

// Give the Shift-JIS (code page 932) and EUC-JP bytes of UTF-8 text, so a case names its text
// instead of spelling out bytes.
std::string sjis(const std::string& s) { return fromUtf8(s, "CP932"); }
std::string euc(const std::string& s) { return fromUtf8(s, "EUC-JP"); }

struct Detection {
    const char* name;
    std::string bytes;
    // The code detectCharset must return, one of the charset constants.
    int code;
    std::string text;  // what decoding by the detected code gives
};

TEST(Charset, DetectsAndDecodes) {
    const Detection cases[] = {
        {"empty", "", charset::Ascii, ""},
        {"ascii", "<p>Hello</p>", charset::Ascii, "<p>Hello</p>"},
        {"utf8 page", kPage, charset::Utf8, kPage},
        {"utf8 one char", "日", charset::Utf8, "日"},
        {"utf8 mark", "\xEF\xBB\xBF" + kSentence, charset::Utf8Bom, kSentence},
        {"utf8 mark alone", "\xEF\xBB\xBF", charset::Utf8Bom, ""},
        {"utf16le mark", "\xFF\xFE" + fromUtf8(kSentence, "UTF-16LE"), charset::Utf16Le, kSentence},
        {"utf16be mark", "\xFE\xFF" + fromUtf8(kSentence, "UTF-16BE"), charset::Utf16Be, kSentence},
        // Without a mark only the zero bytes of the markup tell.
        {"utf16le page", fromUtf8(kPage, "UTF-16LE"), charset::Utf16Le, kPage},
        {"utf16be page", fromUtf8(kPage, "UTF-16BE"), charset::Utf16Be, kPage},
        {"utf16le ascii", fromUtf8("<p>Hello</p>", "UTF-16LE"), charset::Utf16Le, "<p>Hello</p>"},
        {"jis page", fromUtf8(kPage, "ISO-2022-JP"), charset::Jis, kPage},
        {"jis roman", "a\x1B(J" "b", charset::Jis, "ab"},
        {"jis half-width kana", "\x1B$BF|\x1B(B\x1B(I6\x1B(B", charset::Jis, "日ｶ"},
        {"ascii escape", "a\x1B(B" "b", charset::Ascii, "a\x1B(B" "b"},
        {"sjis page", sjis(kPage), charset::ShiftJis, kPage},
        {"sjis sentence", sjis(kSentence), charset::ShiftJis, kSentence},
        {"euc page", euc(kPage), charset::EucJp, kPage},
        {"euc sentence", euc(kSentence), charset::EucJp, kSentence},
        // Too short for the detector; validity alone decides.
        {"sjis short", sjis("日本語"), charset::ShiftJis, "日本語"},
        {"euc short", euc("日本語"), charset::EucJp, "日本語"},
        {"sjis only extensions", sjis("①髙ⅰ"), charset::ShiftJis, "①髙ⅰ"},
        {"euc windows extension", "\xAD\xA1\xC6\xFC", charset::EucJp, "①日"},
        {"both readings", "\xB6\xC0\xB6\xC5", charset::EucOrShiftJis, "ｶﾀｶﾅ"},
        {"sjis page cut in a char", sjis(kPage + "日").substr(0, sjis(kPage + "日").size() - 1),
         charset::ShiftJis, kPage + "\xEF\xBF\xBD"},
        {"utf16le mark, odd byte", "\xFF\xFE\xFF", charset::Utf16Le, "\xEF\xBF\xBD"},
        {"garbage", "\x80\xFF\x80\xFF", charset::Unknown, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"latin-1", "caf\xE9", charset::Unknown, "caf\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Decoding uses the detected code rather than c.code, so a detection fault also fails the
        // text check; the bytes EF BF BD in several expected texts are U+FFFD, showing that
        // undecodable or cut input is replaced rather than dropped.
        int code = detectCharset(c.bytes);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(decodeCharset(c.bytes, code), c.text);
    }
}

struct Decoding {
    int code;
    std::string bytes;
    std::string text;
};

// With the code given, a UTF-8 or UTF-16 byte order mark is skipped, and Ascii and Unknown still
// read UTF-8 and Shift-JIS bytes into the same sentence.
TEST(Charset, DecodesByGivenCode) {
    const Decoding cases[] = {
        {charset::Utf16Le, fromUtf8("日本", "UTF-16LE"), "日本"},
        {charset::Utf16Be, "\xFE\xFF" + fromUtf8("日本", "UTF-16BE"), "日本"},
        {charset::Utf8, "\xEF\xBB\xBF" "a", "a"},
        {charset::Jis2, fromUtf8(kSentence, "ISO-2022-JP"), kSentence},
        {charset::EucJp, "\xA1\xC1\xC6\xFC", "〜日"},
        // Windows extensions read with their own table, marks included.
        {charset::EucJp, "\xA1\xC1\xAD\xA1", "～①"},
        {charset::EucJp, "\xA1\xC1\xC6\xFC\xFF", "〜日\xEF\xBF\xBD"},
        {charset::EucOrShiftJis, euc(kSentence), kSentence},
        {charset::EucOrShiftJis, sjis(kSentence), kSentence},
        {charset::Ascii, kSentence, kSentence},
        {charset::Unknown, sjis(kSentence), kSentence},
        {charset::Unknown, "\xEF\xBB\xBF" "a", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(decodeCharset(c.bytes, c.code), c.text);
    }
}

}  // namespace
}  // namespace corvane
