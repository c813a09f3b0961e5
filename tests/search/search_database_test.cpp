/*
 * Tests the search database format by writing records with searchRecordBytes and reading them back
 * through SearchDatabase::fromText or walkSearchRecords. Each record is a start-address line, a
 * begin marker, then address, title, information and text lines and an end marker, all ending in
 * CR LF. The cases check that crawled text cannot forge a marker and that lines outside records
 * are skipped. They also check that a cut or unclosed record sets malformed while the records
 * before it stay, and that a walk over part of a file reports how far it got.
 */
#include "search/search_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/encoding.h"
#include "search/search_record.h"

// Records written and read back: the lines the file holds and what a
// reader takes from them.
namespace corvane {
namespace {

constexpr const char* kStart = "http://example.jp/";

// searchRecordBytes gives code page 932 bytes while fromText is given UTF-8 text, so every
// read-back converts first.
SearchDatabase readBack(const std::string& cp932) { return SearchDatabase::fromText(cp932ToUtf8(cp932)); }

TEST(SearchRecordBytes, SevenPartsInCodePage932WithCrLf) {
    const SearchRecord record{"http://example.jp/a.html", "題名", " <Font color=\"slateblue\"> </FONT>",
                              "一行目\n二行目\r三行目\r\n"};
    // LF, CR and CR LF in the text all become CR LF, so the text fills three lines, and its
    // trailing line end adds no empty line before the end marker.
    EXPECT_EQ(searchRecordBytes(kStart, record),
              fromUtf8("http://example.jp/\r\n@@@begin\r\nhttp://example.jp/a.html\r\n題名\r\n"
                       " <Font color=\"slateblue\"> </FONT>\r\n一行目\r\n二行目\r\n三行目\r\n@@@end\r\n",
                       "CP932"));
}

TEST(SearchRecordBytes, CrawledTextCannotEndOrSplitItsRecord) {
    const std::vector<SearchRecord> records = {
        {"http://example.jp/a.html", "@@@end\r\nfake", "info", "@@@end\n@@@begin\nnot a record\n@@@"},
        {"http://example.jp/b.html", "B", "info", ""},
        {"http://example.jp/c.html", "C", "info", "last"},
    };
    std::string file;
    for (const auto& r : records) file += searchRecordBytes(kStart, r);
    const SearchDatabase db = readBack(file);
    ASSERT_EQ(db.size(), 3u);
    EXPECT_FALSE(db.malformed());
    // A title is a single line: its CR and LF each became a space, so the "@@@end" inside it never
    // starts a line.
    EXPECT_EQ(db.record(0).title, "@@@end  fake");
    // Text lines that began with "@@@" gain a leading space, so none of them reads as a marker,
    // while the other lines keep their content.
    EXPECT_EQ(db.record(0).text, " @@@end\r\n @@@begin\r\nnot a record\r\n @@@");
    // An empty text is one empty line.
    EXPECT_EQ(db.record(1).text, "");
    EXPECT_EQ(db.record(2).address, "http://example.jp/c.html");
    EXPECT_EQ(db.record(2).information, "info");
    EXPECT_EQ(db.record(2).text, "last");
}

TEST(SearchDatabaseRead, LinesOutsideRecordsAndBrokenEnds) {
    const struct {
        std::string text;
        std::size_t records;
        bool malformed;
    } cases[] = {
        {"", 0, false},
        {"start\r\nnoise\r\n@@@begin\r\na\r\nt\r\ni\r\nx\r\n@@@end\r\n", 1, false},
        // The last line end is not needed.
        {"@@@begin\r\na\r\nt\r\ni\r\nx\r\n@@@end", 1, false},
        // Cut off in its header, or before its end.
        {"@@@begin\r\na\r\nt\r\n", 0, true},
        {"@@@begin\r\na\r\nt\r\ni\r\nx\r\n@@@begin\r\na\r\nt\r\ni\r\n@@@end\r\n", 0, true},
        // The records before a broken one are kept.
        {"@@@begin\r\na\r\nt\r\ni\r\nx\r\n@@@end\r\n@@@begin\r\nb\r\n", 1, true},
    };
    for (const auto& c : cases) {
        const SearchDatabase db = SearchDatabase::fromText(c.text);
        EXPECT_EQ(db.size(), c.records) << c.text;
        EXPECT_EQ(db.malformed(), c.malformed) << c.text;
    }
}

TEST(SearchDatabaseRead, AWalkInPiecesLeavesAnUnfinishedRecordForLater) {
    const std::string whole = "s\r\n@@@begin\r\na\r\nt\r\ni\r\nx\r\n@@@end\r\ns\r\n@@@begin\r\nb\r\nt\r\n";
    std::vector<std::string> seen;
    // With false passed, the unfinished last record is not reported as malformed, whereas fromText
    // marks the same kind of input malformed.
    const SearchRecordWalk walk = walkSearchRecords(
        whole, false, [&](const SearchRecordView& r, std::size_t) { seen.emplace_back(r.address); });
    EXPECT_EQ(seen, std::vector<std::string>{"a"});
    EXPECT_FALSE(walk.malformed);
    // consumed stops at the unfinished record's begin line, so a later walk given more bytes can
    // resume there; the stray "s" lines before it count as consumed.
    EXPECT_EQ(std::string_view(whole).substr(walk.consumed), "@@@begin\r\nb\r\nt\r\n");
}

}  // namespace
}  // namespace corvane
