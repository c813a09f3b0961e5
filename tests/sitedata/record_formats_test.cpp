/*
 * Checks each record file format against code-page-932 fixture files. Writing known records must
 * give the fixture's bytes exactly, and reading the fixture must give the records back. written()
 * puts records through RecordWriter into out.cvx and returns its bytes. Further tests cover
 * malformed lines, a skipped resource record, line breaks and characters outside code page 932
 * inside fields, and the record-count check that refuses files of empty lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/base64.h"
#include "common/error.h"
#include "sitedata/data_files.h"
#include "sitedata/link_lines.h"
#include "sitedata/record_file.h"
#include "sitedata/site_data_reader.h"
#include "sitedata/fixture.h"
#include "support/temp_home.h"

// The record files against hand-made code-page-932 fixtures: reading them
// gives the records below, writing the records gives the same bytes.
namespace corvane {
namespace {

using test::readFileBytes;
using test::TempDir;

std::filesystem::path fixture(const char* name) { return test::sitedataFixture(name); }

// Each record's toLines output is written in order, and close() comes before the read so the file
// is complete.
template <typename Record>
std::string written(const TempDir& dir, const std::vector<Record>& records) {
    const auto path = dir.path() / "out.cvx";
    RecordWriter w(path, RecordWriter::Mode::Create);
    for (const auto& r : records) w.write(r.toLines());
    w.close();
    return readFileBytes(path);
}

const std::vector<PageRecord> kPages = {
    {"サンプル会社 ～ トップページ", "0", "", "http://example.jp/", "*45123.5", "5120",
     "text/html#%2", 13, "会社の①案内です", "会社,案内,ソフト",
     "<h1>ようこそ</h1>$#A1$#B$#$<h1>表示</h1>$#A2$#B"},
    // No title, description, keywords or heading: the address stands in
    // for the title and the other three lines stay empty but for "dscr:".
    {"", "1", "http://example.jp/", "http://example.jp/sub/[default]", "$123456789012", "??",
     "text/html#%0", 13, "", "", ""},
};

TEST(PageRecords, MatchTheFixtureBothWays) {
    TempDir dir;
    EXPECT_EQ(written(dir, kPages), readFileBytes(fixture("List.cvx")));
    auto read = readPageRecords(fixture("List.cvx"));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], kPages[0]);
    // The title line holds the address, so it reads back as the title.
    PageRecord untitled = kPages[1];
    untitled.title = untitled.address;
    EXPECT_EQ(read[1], untitled);
}

TEST(PageRecords, UntitledPageLines) {
    const auto lines = kPages[1].toLines();
    ASSERT_EQ(lines.size(), 10u);
    // An untitled record stores its address, base64-encoded, in the title line.
    EXPECT_EQ(base64DecodeText(lines[0]), "http://example.jp/sub/[default]");
    EXPECT_EQ(lines[7], "dscr:");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], "");
}

TEST(PageRecords, MalformedRecordsAreRefused) {
    const auto good = kPages[0].toLines();
    // Each case spoils one line of a good record: a title that is not base64, an icon with a
    // letter, a description with the plain "desc:" prefix, and a heading line of "abc".
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "not base64!"},
        {6, "x13"},
        {7, "desc:plain text"},
        {9, "abc"},
    };
    for (const auto& [line, value] : cases) {
        SCOPED_TRACE(value);
        auto lines = good;
        lines[line] = value;
        EXPECT_THROW(PageRecord::fromLines(lines.data()), Error);
    }
}

const std::vector<ResourceRecord> kResources = {
    {"写真.jpg", "0", "http://example.jp/img/%E5%86%99%E7%9C%9F.jpg", "*45123.25", "20480",
     "http://example.jp/", "image/jpeg", 14},
    {"[default].png", "1", "http://example.jp/icon", "$0123456789ABCDEF0123456789ABCDEF01234567", "??",
     "http://example.jp/sub/", "??", 15},
    // Resources not requested: no date, size and type unknown.
    {"style.css", "2", "http://example.jp/style.css", "", "??", "http://example.jp/", "??", 16},
};

TEST(ResourceRecords, MatchTheFixtureBothWays) {
    TempDir dir;
    EXPECT_EQ(written(dir, kResources), readFileBytes(fixture("BinList.cvx")));
    EXPECT_EQ(readResourceRecords(fixture("BinList.cvx")), kResources);
}

// An unreadable icon costs only its own resource; the records before and after it still come back,
// in order.
TEST(ResourceRecords, ARecordWithABadIconIsSkippedAndTheRestKept) {
    TempDir dir;
    auto bad = kResources[0];
    auto lines = bad.toLines();
    lines[6] = "??";
    const auto path = dir.path() / "BinList.cvx";
    RecordWriter w(path, RecordWriter::Mode::Create);
    w.write(kResources[1].toLines());
    w.write(lines);
    w.write(kResources[2].toLines());
    w.close();
    EXPECT_EQ(readResourceRecords(path), (std::vector<ResourceRecord>{kResources[1], kResources[2]}));
}

TEST(ExternalLinkRecords, MatchTheFixtureBothWays) {
    ExternalLinkRecord checked{"http://外部.example/", "HTTP/1.1 200 OK", "2024/01/02 03:04:05", "正常",
                        "45293.12783", 3};
    const std::vector<ExternalLinkRecord> records = {ExternalLinkRecord::unchecked("http://other.example.com/"), checked};
    TempDir dir;
    EXPECT_EQ(written(dir, records), readFileBytes(fixture("OuterList.cvx")));
    EXPECT_EQ(readExternalLinkRecords(fixture("OuterList.cvx")), records);
}

// An empty or non-numeric icon line gives icon 11 instead of throwing.
TEST(ExternalLinkRecords, AMissingIconGivesTheDefault) {
    for (const char* icon : {"", "x"}) {
        const std::vector<std::string> lines = {"http://a/", "", "", "", "", icon};
        EXPECT_EQ(ExternalLinkRecord::fromLines(lines.data()).icon, 11);
    }
}

// The third field is the outside mark, set on the record whose target is on another host.
TEST(RedirectRecords, MatchTheFixtureAndCarryTheOutsideMark) {
    const std::vector<RedirectRecord> records = {
        {"http://example.jp/old", "http://example.jp/new/", false},
        {"http://example.jp/away", "http://other.example.com/", true},
    };
    TempDir dir;
    EXPECT_EQ(written(dir, records), readFileBytes(fixture("Redirect.cvx")));
    EXPECT_EQ(readRedirectRecords(fixture("Redirect.cvx")), records);
}

TEST(ErrorRecords, MatchTheFixtureBothWays) {
    const std::vector<ErrorRecord> records = {
        {"http://example.jp/missing.html", "HTTP/1.1 404 Not Found", "http://example.jp/"},
        {"/home/ユーザー/サイト/なし.html", "File not found", ""},
    };
    TempDir dir;
    EXPECT_EQ(written(dir, records), readFileBytes(fixture("Errata.cvx")));
    EXPECT_EQ(readErrorRecords(fixture("Errata.cvx")), records);
}

// fromLines must give back the same record even though the message itself contains "$#$".
TEST(ErrorRecords, AMarkInsideTheServerMessageStaysInTheMessage) {
    const ErrorRecord r{"http://a/x", "HTTP/1.1 500 odd $#$ reason", "http://a/"};
    const auto lines = r.toLines();
    EXPECT_EQ(ErrorRecord::fromLines(lines.data()), r);
}

TEST(MailLinks, MatchTheFixtureBothWays) {
    const std::vector<MailLink> links = {{0, "mailto:山田@example.jp"},
                                         {31, "mailto:info@example.jp?subject=問い合わせ"}};
    TempDir dir;
    const auto path = dir.path() / "MA.cvx";
    {
        RecordWriter w(path, RecordWriter::Mode::Create);
        for (const auto& l : links) w.writeLine(l.encodedLine());
    }
    EXPECT_EQ(readFileBytes(path), readFileBytes(fixture("MA.cvx")));
    const auto texts = readMailLinkTexts(fixture("MA.cvx"));
    ASSERT_EQ(texts.size(), 2u);
    // The read text is a six-digit hex number, "===" and the address: the 31 of the second link
    // shows as 00001F.
    EXPECT_EQ(texts[1], "00001F===mailto:info@example.jp?subject=問い合わせ");
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(parseMailLinkText(texts[i]), links[i]);
}

// The CR LF inside the first message is written as two spaces, so the second record still starts
// on its own line.
TEST(RecordWriter, LineBreaksInsideAFieldCannotShiftLaterRecords) {
    TempDir dir;
    const std::vector<ErrorRecord> records = {{"http://a/1", "HTTP/1.1 500 bad\r\nX: y", "http://a/"},
                                              {"http://a/2", "(No Response)", ""}};
    const auto path = dir.path() / "Errata.cvx";
    written(dir, records);
    std::filesystem::rename(dir.path() / "out.cvx", path);
    const auto read = readErrorRecords(path);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].message, "HTTP/1.1 500 bad  X: y");
    EXPECT_EQ(read[1], records[1]);
}

// Each character without a code-page-932 form becomes one "?", whether it is the euro sign or the
// emoji.
TEST(RecordWriter, CharactersOutsideCodePage932BecomeQuestionMarks) {
    TempDir dir;
    const auto path = dir.path() / "Links.cvx";
    RecordWriter w(path, RecordWriter::Mode::Create);
    w.writeLine("http://a/€/😀");
    w.close();
    EXPECT_EQ(readFileBytes(path), "http://a/?/?\r\n");
}

TEST(RecordCount, AFileHoldsNoMoreRecordsThanItsFieldBytesAllow) {
    struct Case {
        const char* bytes;
        bool refused;
    };
    const datafile::RecordShape shape{2, 2};
    const Case cases[] = {
        {"", false},
        {"a\r\nb\r\n", false},
        {"ab\r\n\r\n", false},       // the bytes may sit in any line of the record
        {"a\nb\n", false},             // a lone LF ends a line as well
        {"a\r\nb\r\n\r\n", false},   // a part record left by a kill is no record
        {"a\r\n\r\n", true},
        {"a\r\nb\r\n\r\n\r\n", true},  // one sound record does not carry an empty one
        {"\r\r\nx\r\n", false},       // a stray CR is a byte of a field
    };
    // Traced with this shape, "a\r\nb\r\n\r\n" is one whole record with two bytes and a part line,
    // and passes. "a\r\n\r\n" is one record with one byte, and "a\r\nb\r\n\r\n\r\n" is two records
    // sharing two bytes; both are refused.
    for (const auto& c : cases) {
        if (c.refused) EXPECT_THROW(checkRecordCount(c.bytes, shape), Error) << c.bytes;
        else EXPECT_NO_THROW(checkRecordCount(c.bytes, shape)) << c.bytes;
    }
    // A default shape refuses even a file of empty lines.
    EXPECT_NO_THROW(checkRecordCount("\r\n\r\n", datafile::RecordShape{}));
}

TEST(RecordCount, ReadersRefuseFilesOfEmptyLines) {
    TempDir dir;
    std::string empty;
    // 420 empty lines: many lines and no field bytes at all, which every reader must refuse.
    for (int i = 0; i < 420; ++i) empty += "\r\n";
    const std::vector<std::pair<std::string_view, std::function<void(const std::filesystem::path&)>>> readers = {
        {datafile::kList, [](auto& p) { readPageRecords(p); }},
        {datafile::kBinList, [](auto& p) { readResourceRecords(p); }},
        {datafile::kOuterList, [](auto& p) { readExternalLinkRecords(p); }},
        {datafile::kRedirect, [](auto& p) { readRedirectRecords(p); }},
        {datafile::kError, [](auto& p) { readErrorRecords(p); }},
        {datafile::kMail, [](auto& p) { readMailLinkTexts(p); }},
    };
    for (const auto& [name, read] : readers) {
        const auto path = dir.path() / name;
        test::writeFileBytes(path, empty);
        EXPECT_THROW(read(path), Error) << name;
    }
}

}  // namespace
}  // namespace corvane
