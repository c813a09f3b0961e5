/*
 * Exercises IniFile against a real file in a fresh temporary folder, where the fixture's path does
 * not exist until a test writes to it. Some tests seed raw bytes with writeFileBytes and then read
 * or edit through IniFile. Others edit through IniFile and compare the exact bytes on disk, which
 * pins the code-page-932 encoding, the CR LF line ends and the untouched state of unrelated lines.
 * Each test reads and writes through the one fixture object, so every read is expected to see the
 * write before it.
 */
#include "common/ini.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

class IniTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path file = dir.path() / "CORVX.ini";
    // Members are built in declaration order, so dir and file must come before ini; reordering
    // them would build IniFile from a path that is not constructed yet.
    IniFile ini{file};
};

TEST_F(IniTest, MissingFileGivesDefaultsAndIsNotCreatedByReads) {
    EXPECT_EQ(ini.readString("options", "keyword", "def"), "def");
    EXPECT_EQ(ini.readInt("common", "window_width", 854), 854);
    EXPECT_TRUE(ini.readBool("options", "get_query", true));
    EXPECT_TRUE(ini.sections().empty());
    // Erasing a section of a missing file is expected to leave no file behind, just as the reads
    // above do.
    ini.eraseSection("data");
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(IniTest, WritesCodePage932WithCrLfAndReadsBack) {
    ini.writeString("options", "keyword", "日本語");
    ini.writeBool("options", "get_keyword", true);
    // 日本語 in code page 932 is 93 FA 96 7B 8C EA.
    EXPECT_EQ(readFileBytes(file), "[options]\r\nkeyword=\x93\xFA\x96\x7B\x8C\xEA\r\nget_keyword=1\r\n");
    // Reading back is expected to decode the stored bytes to the same UTF-8 text that was written.
    EXPECT_EQ(ini.readString("options", "keyword"), "日本語");
}

TEST_F(IniTest, SectionsAndKeysCompareWithoutCase) {
    writeFileBytes(file, "[Options]\r\nKeyWord=abc\r\n");
    EXPECT_EQ(ini.readString("OPTIONS", "keyword"), "abc");
    // The write matches the existing entry without regard to case and replaces only its value.
    ini.writeString("options", "KEYWORD", "xyz");
    // The existing spelling of section and key stays.
    EXPECT_EQ(readFileBytes(file), "[Options]\r\nKeyWord=xyz\r\n");
}

TEST_F(IniTest, IntegersAndBooleansFromStoredText) {
    struct Case {
        const char* stored;
        long long asInt;
        bool asBool;
    };
    // "abc", "", "1x" and a number beyond 64 bits all fall back to the default 7 for readInt, and
    // " 42 " shows that blanks around the digits are trimmed before parsing. readBool is expected
    // to give false only for "0". Its default is also true, so these cases do not tell a parsed
    // true apart from the default.
    const Case cases[] = {
        {"0", 0, false}, {"1", 1, true}, {"2", 2, true}, {"-1", -1, true},
        {" 42 ", 42, true}, {"abc", 7, true}, {"", 7, true}, {"1x", 7, true},
        {"99999999999999999999", 7, true},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same key, so every read sees only the current case's text.
        ini.writeString("s", "k", c.stored);
        EXPECT_EQ(ini.readInt("s", "k", 7), c.asInt) << c.stored;
        EXPECT_EQ(ini.readBool("s", "k", true), c.asBool) << c.stored;
    }
}

TEST_F(IniTest, ValuesAreStoredAsTheyAre) {
    // The values hold quotes, equals signs, backslashes and a leading semicolon, and none of these
    // is treated as syntax. Only the trailing blank of "*.doc *.pdf " is lost, through the trim
    // below.
    const std::string values[] = {"\"quoted\"", "a=b=c", "https=proxy:8080 http=other:80", "*.doc *.pdf ",
                                  "C:\\path\\x", "; not a comment"};
    for (const auto& v : values) {
        ini.writeString("s", "k", v);
        // Reads trim blanks around a value, as the file format always has.
        std::string expected = v;
        while (!expected.empty() && expected.back() == ' ') expected.pop_back();
        EXPECT_EQ(ini.readString("s", "k"), expected);
    }
}

TEST_F(IniTest, LineBreaksInValuesCannotForgeEntries) {
    // The value carries CR LF and a line that looks like a section with a key. The test expects
    // neither to appear as an entry and section s to keep the single key k.
    ini.writeString("s", "k", "one\r\n[options]\r\nkeyword=evil");
    EXPECT_FALSE(ini.keyExists("options", "keyword"));
    EXPECT_EQ(ini.keys("s"), std::vector<std::string>{"k"});
}

TEST_F(IniTest, NewKeysFollowTheLastKeyOfTheirSection) {
    // A blank line separates the two sections, which shows where an inserted key lands relative to
    // it.
    writeFileBytes(file, "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n");
    ini.writeString("a", "z", "3");
    ini.writeString("c", "w", "4");
    // z goes right after x, before the blank line, and the new section c is appended at the end
    // with no blank line before it.
    EXPECT_EQ(readFileBytes(file), "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n[c]\r\nw=4\r\n");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(IniTest, ReadsLoneLineFeedsAndForeignLines) {
    // Lone LF line ends are accepted. The line before any section, a line without '=' and a line
    // with an empty key are all skipped, and blanks are trimmed, so "x = 1 " yields x with "1" and
    // "y=" yields an empty value.
    writeFileBytes(file, "garbage line\n[a]\nx = 1 \nnoequals\n=nokey\ny=\n");
    EXPECT_EQ(ini.entries("a"), (std::vector<std::pair<std::string, std::string>>{{"x", "1"}, {"y", ""}}));
}

// Bytes that are no code-page-932 text (a file written by another tool, a
// damaged line) stay as they were when another key is written.
TEST_F(IniTest, AWriteLeavesOtherLinesByteForByte) {
    // The URL line holds bytes that the test treats as not valid code-page-932 text, so a rewrite
    // that decodes and re-encodes the whole file would alter them.
    const std::string foreign = "[site_data]\r\nURL=http://e.jp/ \xEC\xF5\x80\xFD\r\nname=\x93\xFA\r\n";
    writeFileBytes(file, foreign);
    // A new key goes after name, the last key of the section.
    ini.writeInt("site_data", "finished", 5);
    EXPECT_EQ(readFileBytes(file), foreign + "finished=5\r\n");
    // Only the name line changes, and finished keeps its place after it.
    ini.writeString("site_data", "name", "本");
    EXPECT_EQ(readFileBytes(file),
              "[site_data]\r\nURL=http://e.jp/ \xEC\xF5\x80\xFD\r\nname=\x96\x7B\r\nfinished=5\r\n");
}

TEST_F(IniTest, EraseDeleteAndReplaceSections) {
    // Two sections share the name data, spelled in a different case from the "DATA" passed below.
    writeFileBytes(file, "[data]\r\nold=1\r\n[URI]\r\n0=a\r\n1=b\r\n[keep]\r\nk=v\r\n[data]\r\nagain=2\r\n");
    // Erasing by a case-insensitive name is expected to remove both [data] sections.
    ini.eraseSection("DATA");
    EXPECT_FALSE(ini.sectionExists("data"));
    // The old keys 0 and 1 are dropped and only 0=c is written, under the stored spelling URI.
    ini.replaceSection("uri", {{"0", "c"}});
    // Deleting the only key leaves the [keep] header in place, as the expected bytes show.
    ini.deleteKey("keep", "k");
    EXPECT_EQ(readFileBytes(file), "[URI]\r\n0=c\r\n[keep]\r\n");
}

TEST_F(IniTest, BatchWriteTouchesEveryKeyOnce) {
    // The third item repeats section a with key x. The later value 3 wins, and x appears once, at
    // the place of its first write.
    ini.write({{"a", "x", "1"}, {"b", "y", "2"}, {"a", "x", "3"}});
    EXPECT_EQ(readFileBytes(file), "[a]\r\nx=3\r\n[b]\r\ny=2\r\n");
}

TEST_F(IniTest, WriteIntoMissingFolderRaises) {
    // The parent folder is not created on demand, and a write into it is expected to throw Error.
    IniFile missingFolder(dir.path() / "no-such-folder" / "CORVX.ini");
    EXPECT_THROW(missingFolder.writeString("a", "b", "c"), Error);
}

}  // namespace
}  // namespace corvane
