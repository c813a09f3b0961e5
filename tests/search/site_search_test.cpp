/*
 * Tests searchSite over a database built in memory from code page 932 record bytes, and
 * searchSiteFile over the same bytes on disk. Only the text field is searched, case-sensitively,
 * with one hit per page in record order, and a match must start and end on whole characters. Each
 * snippet is cut from the text by code page 932 byte positions, starting at the text's start, at
 * the word, or just after nearby punctuation. Results stop at 4000 hits, with more set only when a
 * further hit exists, and reading from the file must give the same hits as reading from memory.
 */
#include "search/site_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/encoding.h"
#include "search/search_record.h"
#include "support/temp_home.h"

// Which pages a word finds and what each hit shows.
namespace corvane {
namespace {

constexpr const char* kStart = "http://start.example/";

struct Page {
    std::string title;
    std::string text;
};

std::string databaseBytes(const std::vector<Page>& pages) {
    std::string bytes;
    for (std::size_t i = 0; i < pages.size(); ++i)
        bytes += searchRecordBytes(kStart, {"http://example.jp/" + std::to_string(i) + ".html", pages[i].title,
                                            " <Font color=\"slateblue\"> </FONT>", pages[i].text});
    return bytes;
}

SearchDatabase database(const std::vector<Page>& pages) {
    return SearchDatabase::fromText(cp932ToUtf8(databaseBytes(pages)));
}

// x and y are single-byte characters, so the filler lengths below are byte counts.
std::string x(std::size_t n, char c = 'x') { return std::string(n, c); }

TEST(SiteSearch, OneHitPerPageAndOnlyItsText) {
    const SearchDatabase db = database({
        {"needle in the title", "nothing here"},
        {"T", "needle, needle and needle again"},
        {"T", "Needle with another case"},
        {"T", "the start address names start.example, the text does not"},
        {"T", "last needle"},
    });
    // Page 0 has the word only in its title and page 2 only with a capital, so two hits remain.
    const SearchResult r = searchSite(db, "needle");
    ASSERT_EQ(r.hits.size(), 2u);
    EXPECT_EQ(r.hits[0].address, "http://example.jp/1.html");
    // A short text is the whole snippet, however often the word occurs in it.
    EXPECT_EQ(r.hits[0].snippet, "needle, needle and needle again");
    EXPECT_EQ(r.hits[1].address, "http://example.jp/4.html");
    EXPECT_FALSE(r.more);
    // Address, title and the start address line are no page text.
    EXPECT_TRUE(searchSite(db, "example.jp").hits.empty());
    EXPECT_TRUE(searchSite(db, "start.example/").hits.empty());
    EXPECT_EQ(searchSite(db, "Needle").hits.size(), 1u);
}

TEST(SiteSearch, AMatchNeverStartsOrEndsInsideACharacter) {
    const SearchDatabase db = database({{"T", "日本"}, {"T", "本日"}});
    // The bytes that end "日" and begin "本": no character of the text.
    EXPECT_TRUE(searchSite(db, "\xA5\xE6").hits.empty());
    // "本" is found in both pages, at the end of one text and at the start of the other.
    EXPECT_EQ(searchSite(db, "本").hits.size(), 2u);
}

// Snippets are at most 200 bytes. With the word at byte 144 the snippet starts at the text (144 +
// 4 + 52 = 200); one byte later it starts at the word (4 + 196).
TEST(SiteSearch, SnippetsByCodePage932Bytes) {
    const std::string word = "WORD";
    const struct {
        const char* why;
        std::string text;
        std::string snippet;
    } cases[] = {
        {"ends before byte 150: the start", x(144) + word + x(300, 'y'), x(144) + word + x(52, 'y')},
        {"position + length reaches 150: from the word", x(145) + word + x(300, 'y'), word + x(196, 'y')},
        {"at byte 300 without punctuation", x(300) + word + x(300, 'y'), word + x(196, 'y')},
        {"after the last 。 in reach", x(100) + "。" + x(50, 'a') + "。" + x(50, 'b') + word + x(300, 'y'),
         x(50, 'b') + word + x(146, 'y')},
        {"a 。 out of reach gives way to 、", x(100) + "。" + x(200, 'a') + "、" + x(20, 'b') + word + x(300, 'y'),
         x(20, 'b') + word + x(176, 'y')},
        {"、 before . ", x(160) + "、" + x(10, 'a') + ". " + x(10, 'b') + word + x(300, 'y'),
         x(10, 'a') + ". " + x(10, 'b') + word + x(174, 'y')},
        {". before , ", x(160) + ". " + x(10, 'a') + ", " + x(10, 'b') + word + x(300, 'y'),
         x(10, 'a') + ", " + x(10, 'b') + word + x(174, 'y')},
        {"distance 189 reaches", x(100) + "。" + x(185, 'a') + word + x(300, 'y'), x(185, 'a') + word + x(11, 'y')},
        {"distance 190 does not", x(100) + "。" + x(186, 'a') + word + x(300, 'y'), word + x(196, 'y')},
        // In code page 932 "ａB" holds the bytes of "。" (82 81 42).
        {"。 only as a whole character", x(200) + "ａB" + x(20, 'a') + word + x(300, 'y'), word + x(196, 'y')},
        {"a double-byte character that does not fit stays out", x(300) + word + x(195, 'y') + "日" + x(10),
         word + x(195, 'y')},
        {"a half-width one takes one byte", x(300) + word + x(195, 'y') + "ｱ" + x(10), word + x(195, 'y') + "ｱ"},
    };
    for (const auto& c : cases) {
        const SearchResult r = searchSite(database({{"T", c.text}}), word);
        ASSERT_EQ(r.hits.size(), 1u) << c.why;
        // The word plus 195 bytes makes 199, so a two-byte "日" would reach 201 and is dropped,
        // while a one-byte "ｱ" fits exactly at 200.
        EXPECT_EQ(r.hits[0].snippet, c.snippet) << c.why;
    }
}

TEST(SiteSearch, MoreThan4000OnlyWhenA4001stExists) {
    // 4001 identical pages: the search stops at 4000, and more needs a 4001st hit to exist, not
    // just the limit to be reached.
    std::vector<Page> pages(4001, Page{"T", "a page with the word 検索 in it"});
    const SearchResult all = searchSite(database(pages), "検索");
    EXPECT_EQ(all.hits.size(), 4000u);
    EXPECT_TRUE(all.more);
    // With one page fewer there are exactly 4000 hits and more stays false.
    pages.pop_back();
    const SearchResult exact = searchSite(database(pages), "検索");
    EXPECT_EQ(exact.hits.size(), 4000u);
    EXPECT_FALSE(exact.more);
}

TEST(SiteSearch, TheFileGivesWhatMemoryGives) {
    // Larger than one read of the file, so records straddle its blocks.
    std::vector<Page> pages;
    // i % 3 == 0 holds for 1667 of the 5000 indexes, which is the hit count checked below; i % 7
    // varies record lengths so the boundaries fall at different offsets.
    for (int i = 0; i < 5000; ++i)
        pages.push_back(
            {"T" + std::to_string(i), x(1000 + i % 7, 'a') + (i % 3 == 0 ? "。探す語" : "") + x(1000, 'b')});
    const std::string bytes = databaseBytes(pages);
    // 5000 records of more than 2000 text bytes each pass 9 MiB.
    ASSERT_GT(bytes.size(), 9u << 20);
    test::TempDir dir;
    test::writeFileBytes(dir.path() / "Search.dbf", bytes);
    const SearchResult memory = searchSite(SearchDatabase::fromText(cp932ToUtf8(bytes)), "探す語");
    const SearchResult file = searchSiteFile(dir.path() / "Search.dbf", "探す語");
    // fromFile tells which path produced the result.
    EXPECT_TRUE(file.fromFile);
    EXPECT_FALSE(memory.fromFile);
    ASSERT_EQ(file.hits.size(), memory.hits.size());
    EXPECT_EQ(file.more, memory.more);
    EXPECT_EQ(memory.hits.size(), 1667u);
    for (std::size_t i = 0; i < file.hits.size(); ++i) {
        EXPECT_EQ(file.hits[i].address, memory.hits[i].address);
        EXPECT_EQ(file.hits[i].snippet, memory.hits[i].snippet);
    }
    // A record cut off after its address at the file's end makes the file result malformed.
    test::writeFileBytes(dir.path() / "Search.dbf", bytes + "s\r\n@@@begin\r\ncut\r\n");
    EXPECT_TRUE(searchSiteFile(dir.path() / "Search.dbf", "探す語").malformed);
}

}  // namespace
}  // namespace corvane
