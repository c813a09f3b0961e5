/*
 * Checks the text helpers behind the source view: fixed-width caret and selection status strings,
 * a search history kept as one string of "#$"-terminated entries, where a source may be saved and
 * under what name, the regular expression built for the find options, and UTF-8 to UTF-32
 * decoding. Each check calls a free function and compares the result with a literal, so the
 * expected strings here pin down the exact formats.
 */
#include "views/source_view_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "common/utf8.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

TEST(SourceViewTexts, StatusTextsKeepTheirWidths) {
    // The line number is right-aligned in five places and the column in four, so 12 gets three
    // leading spaces and 3 gets three. Wider values, as in the next check, push the text out
    // rather than being cut.
    EXPECT_EQ(caretPositionText(12, 3), "   12行:   3桁");
    EXPECT_EQ(caretPositionText(123456, 12345), "123456行:12345桁");
    EXPECT_EQ(selectionRangeText(1, 1, 2, 10), "    1行:   1桁  ～    2行:  10桁");
    // Row indexes are zero-based, so row 0 is shown as 1.
    EXPECT_EQ(entryRowText(0), "1行");
}

TEST(SourceViewTexts, HistoryKeepsEachWordOnce) {
    // Entries are split at each "#$". Empty pieces between two separators are dropped, and text
    // after the last separator still counts as an entry, as "tail" shows.
    EXPECT_EQ(historyEntries("a#$b c#$#$日本#$"), (std::vector<std::string>{"a", "b c", "日本"}));
    EXPECT_EQ(historyEntries("tail"), (std::vector<std::string>{"tail"}));
    EXPECT_EQ(historyWith("", "a"), "a#$");
    // A word already stored as a whole entry leaves the history unchanged instead of being added
    // twice.
    EXPECT_EQ(historyWith("a#$b#$", "b"), "a#$b#$");
    // A word that is only the end of an entry is a new word.
    EXPECT_EQ(historyWith("ab#$", "b"), "ab#$b#$");
    DataIdentity identity;
    EXPECT_EQ(siteHistorySection(identity), "Any Site");
    identity.currentDataName = "mysite";
    EXPECT_EQ(siteHistorySection(identity), "mysite");
}

TEST(SourceViewTexts, SavesGoOnlyToAnExistingLocalFile) {
    test::TempHome home;
    const std::filesystem::path file = home.path() / "page.html";
    std::ofstream(file) << "x";
    EXPECT_EQ(sourceSavePath(file.string()), file);
    EXPECT_EQ(sourceSavePath("file://" + file.string()), file);
    EXPECT_FALSE(sourceSavePath("http://example.jp/page.html"));
    EXPECT_FALSE(sourceSavePath((home.path() / "missing.html").string()));
    EXPECT_FALSE(sourceSavePath("relative/page.html"));
    // The name is the last path segment without its query; an address ending in a slash falls back
    // to index.htm.
    EXPECT_EQ(sourceSaveName("http://example.jp/dir/a.html?x=1"), "a.html");
    EXPECT_EQ(sourceSaveName("http://example.jp/dir/"), "index.htm");
}

// Case-insensitivity comes from the icase flag here, so the built pattern itself only has to
// handle width, blanks, line breaks, word bounds and escaping.
bool finds(std::string_view text, std::string_view word, const SourceFindOptions& options) {
    const std::string pattern = sourceFindPattern(word, options);
    return std::regex_search(std::string(text), std::regex(pattern, std::regex::ECMAScript | std::regex::icase));
}

TEST(SourceFindPattern, OptionsWidenOrNarrowTheMatch) {
    SourceFindOptions plain;
    SourceFindOptions width;
    width.widthSensitive = true;
    SourceFindOptions blanks;
    blanks.ignoreBlanks = true;
    SourceFindOptions breaks;
    breaks.ignoreLineBreaks = true;
    SourceFindOptions word;
    word.wholeWord = true;
    const struct {
        const char* name;
        std::string_view text;
        std::string_view word;
        SourceFindOptions options;
        bool found;
    } cases[] = {
        {"full-width twin", "<p>ｉｎ</p>", "in", plain, true},
        {"twin refused", "<p>ｉｎ</p>", "in", width, false},
        {"full-width word, half text", "a in b", "ｉｎ", plain, true},
        {"blank between", "i n", "in", plain, false},
        {"blank ignored", "i n", "in", blanks, true},
        {"full-width blank ignored", "ｉ　ｎ", "i n", blanks, true},
        {"line break", "i\r\nn", "in", plain, false},
        {"line break ignored", "i\r\nn", "in", breaks, true},
        {"whole word", "find", "in", word, false},
        {"whole word alone", "a in b", "in", word, true},
        {"special characters are literal", "axb", "a.b", plain, false},
        {"special characters found", "a.b(c)", "a.b(c)", plain, true},
    };
    for (const auto& c : cases) EXPECT_EQ(finds(c.text, c.word, c.options), c.found) << c.name;
    EXPECT_EQ(sourceFindPattern("", plain), "");
}

TEST(Utf8ToUtf32, DecodesAndKeepsBrokenBytes) {
    EXPECT_EQ(utf8ToUtf32("aé日😀"), (std::u32string{U'a', U'é', U'日', U'😀'}));
    // A lone lead byte and a cut sequence stand for themselves.
    EXPECT_EQ(utf8ToUtf32("\xE6\x97"), (std::u32string{0xE6, 0x97}));
    // A continuation byte with no lead keeps its own value, and decoding picks up again with the
    // ASCII byte after it.
    EXPECT_EQ(utf8ToUtf32("\x80z"), (std::u32string{0x80, U'z'}));
}

}  // namespace
}  // namespace corvane
