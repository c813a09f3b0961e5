/*
 * Tests the reading and writing of code-page-932 text line by line, with each line held in UTF-8.
 * splitCp932Lines decodes bytes into lines, and writeCp932Lines and readCp932Lines round-trip them
 * through a file. Cp932LineWriter writes one line at a time with append or truncate, flush and
 * close, and readCp932Text decodes a whole file. Expected bytes are compared exactly, and failures
 * must throw Error naming the path.
 */
#include "common/linefile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

using Lines = std::vector<std::string>;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

TEST(SplitCp932Lines, SplitsAtCrLfAndLoneLf) {
    // A final line end adds no empty line, so "a\r\n" gives one line, while "\r\n" alone gives one
    // empty line. Only LF, alone or after CR, ends a line. Byte 0x5C is also the ASCII backslash,
    // so lead and trail bytes must be decoded as pairs, not scanned one by one. A byte that is no
    // code-page-932 text is replaced rather than dropped.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\n", {"a"}},
        {"\r\n", {""}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\nb\r\nc\n", {"a", "b", "c"}},
        {"a\rb\n", {"a\rb"}},    // a lone CR is text
        {"a\r\r\n", {"a\r"}},
        {"\x93\xFA\r\n\x96\x7B", {"日", "本"}},
        {"\x95\x5C\r\n\x83\x5C", {"表", "ソ"}},  // trail byte 0x5C
        {"\xFF\r\nb", {"\xEF\xBF\xBD", "b"}},
    };
    for (const auto& [bytes, lines] : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        EXPECT_EQ(splitCp932Lines(bytes), lines);
    }
}

TEST(Cp932LineFile, WritesCrLfAfterEveryLineAndReadsBack) {
    TempDir dir;
    // An empty list writes an empty file while one empty line writes just CR LF, so the two read
    // back as different lists.
    const std::pair<Lines, std::string> cases[] = {
        {{}, ""},
        {{""}, "\r\n"},
        {{"a", "", "日本"}, "a\r\n\r\n\x93\xFA\x96\x7B\r\n"},
        {{"①", ""}, "\x87\x40\r\n\r\n"},
    };
    for (const auto& [lines, bytes] : cases) {
        SCOPED_TRACE(::testing::PrintToString(lines));
        auto path = dir.path() / "lines.txt";
        // Every case reuses one path, so each write must replace the earlier content.
        writeCp932Lines(path, lines);
        EXPECT_EQ(readFileBytes(path), bytes);
        EXPECT_EQ(readCp932Lines(path), lines);
    }
}

TEST(Cp932LineFile, UnmappableCharactersFollowTheMode) {
    TempDir dir;
    auto path = dir.path() / "out.txt";
    // By default each character missing from code page 932 becomes one '?'. NumericRef instead
    // writes its code point in decimal, for example 8364 for € and 128512 for 😀.
    writeCp932Lines(path, {"€ 😀"});
    EXPECT_EQ(readFileBytes(path), "? ?\r\n");
    writeCp932Lines(path, {"€ 😀"}, Unmappable::NumericRef);
    EXPECT_EQ(readFileBytes(path), "&#8364; &#128512;\r\n");
}

TEST(Cp932LineWriter, TruncatesOrAppends) {
    TempDir dir;
    auto path = dir.path() / "log.txt";
    writeFileBytes(path, "old\r\n");
    {
        // true opens in append mode and keeps "old". The writer below, without the flag,
        // truncates.
        Cp932LineWriter writer(path, true);
        writer.writeLine("日");
    }
    EXPECT_EQ(readFileBytes(path), "old\r\n\x93\xFA\r\n");
    {
        Cp932LineWriter writer(path);
        writer.writeLine("new");
    }
    EXPECT_EQ(readFileBytes(path), "new\r\n");
}

// Another reader of a record file must see each record it was told is done.
TEST(Cp932LineWriter, FlushedRecordIsVisibleWhileOpen) {
    TempDir dir;
    auto path = dir.path() / "records.txt";
    Cp932LineWriter writer(path);
    // The true argument flushes after the line, so the file already holds it while the writer
    // stays open.
    writer.writeLine("first", true);
    EXPECT_EQ(readFileBytes(path), "first\r\n");
    writer.writeLine("second");
    // The second line carries no flush flag, so this explicit flush makes it visible.
    writer.flush();
    EXPECT_EQ(readCp932Lines(path), (Lines{"first", "second"}));
    writer.close();
    EXPECT_FALSE(writer.isOpen());
    // A write after close is expected to throw Error rather than reopen the file.
    EXPECT_THROW(writer.writeLine("late"), Error);
}

TEST(Cp932LineFile, FailuresThrowWithThePath) {
    TempDir dir;
    auto missing = dir.path() / "no-such-folder" / "file.txt";
    // Runs the action and requires an Error whose message contains the missing path. Returning
    // without a throw records a failure.
    const auto expectError = [&](auto action) {
        try {
            action();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
        }
    };
    // Merely constructing the writer must throw when its folder is missing.
    expectError([&] { Cp932LineWriter writer(missing); });
    expectError([&] { writeCp932Lines(missing, {"a"}); });
    expectError([&] { readCp932Lines(missing); });
    expectError([&] { readCp932Text(missing); });
    EXPECT_THROW(readCp932Lines(dir.path()), Error);  // a folder, not a file
}

TEST(Cp932LineFile, TextReadInBlocksKeepsCharactersWholeAcrossThem) {
    TempDir dir;
    // Megabytes of double-byte characters with a blank now and then, at an
    // odd offset: some character straddles every block end.
    std::string bytes = "x";
    const std::string line = "\x93\xFA\x96\x7B\x8C\xEA\xB6\xC5" + std::string(300, 'a') + "\r\n";  // 日本語ｶﾅ
    std::string sjisRun;
    for (int i = 0; i < 400; ++i) sjisRun += "\x93\xFA";  // 日
    while (bytes.size() < (9u << 20)) bytes += sjisRun + " " + line;
    bytes += "\x93";  // a lead byte that nothing follows
    writeFileBytes(dir.path() / "big.txt", bytes);
    // cp932ToUtf8 of the whole string is the reference, so any difference comes from the
    // block-wise read. The lone lead byte at the end checks that end of file decodes the same way.
    EXPECT_EQ(readCp932Text(dir.path() / "big.txt"), cp932ToUtf8(bytes));
    writeFileBytes(dir.path() / "empty.txt", "");
    EXPECT_EQ(readCp932Text(dir.path() / "empty.txt"), "");
}

}  // namespace
}  // namespace corvane
