/*
 * Tests that each small text form used by the site data formats a value and parses the same text
 * back. The forms are link numbers, date fields, link pair and map lines, folder info and log
 * lines, and node lists. Each test also feeds malformed text to the parser and expects
 * std::nullopt, or the Other kind for date fields.
 */
#include "sitedata/field_forms.h"

#include <gtest/gtest.h>

#include "sitedata/folder_lines.h"
#include "sitedata/link_lines.h"

namespace corvane {
namespace {

// Numbers are written in upper-case hex, zero-padded to six digits, and grow past six only when
// needed: 0x1000000 gives the seven-digit "1000000".
TEST(LinkNumbers, AtLeastSixUpperCaseDigitsAndBack) {
    const std::pair<std::size_t, const char*> cases[] = {
        {0, "000000"}, {31, "00001F"}, {0xABCDEF, "ABCDEF"}, {0x1000000, "1000000"}};
    for (const auto& [n, text] : cases) {
        EXPECT_EQ(formatLinkNumber(n), text);
        EXPECT_EQ(parseLinkNumber(text), n);
    }
    // Parsing also accepts lower-case hex. Empty text, a sign, a "0x" prefix, a non-hex digit or a
    // leading space are refused.
    EXPECT_EQ(parseLinkNumber("00001f"), 31u);
    for (const char* bad : {"", "-1", "0x1F", "00001G", " 1"}) EXPECT_EQ(parseLinkNumber(bad), std::nullopt) << bad;
}

// Each case gives the kind the text should read as, the day value for the Day kind, and the text
// the field keeps.
TEST(DateFields, EveryFormReadsAsItsKind) {
    using K = DateField::Kind;
    struct Case {
        const char* text;
        K kind;
        double day;
        const char* rest;
    };
    // A '*' followed by a number is a Day; a '*' with no number falls back to Other and keeps the
    // whole text. A '$' is a Digest that keeps only what follows the sign, which may be nothing.
    const Case cases[] = {
        {"", K::Empty, 0, ""},
        {"??", K::Unknown, 0, ""},
        {"*45123.5", K::Day, 45123.5, ""},
        {"*0", K::Day, 0, ""},
        {"*-1.25", K::Day, -1.25, ""},
        {"*", K::Other, 0, "*"},
        {"*abc", K::Other, 0, "*abc"},
        {"$123456789012", K::Digest, 0, "123456789012"},
        {"$", K::Digest, 0, ""},
        {"2024/01/02 03:04:05", K::Other, 0, "2024/01/02 03:04:05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto f = parseDateField(c.text);
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.day, c.day);
        EXPECT_EQ(f.text, c.rest);
    }
    EXPECT_EQ(dayDateField(45123.5), "*45123.5");
    // A day is written with fifteen significant digits, so one third prints as fifteen threes
    // after the point.
    EXPECT_EQ(dayDateField(1.0 / 3), "*0.333333333333333");
    EXPECT_EQ(digestDateField("0123"), "$0123");
}

// A pair line is a source number, a two-character kind marker ("^>" Embedded, "^<" Navigation,
// "^^" InPage), a target number, and an optional fragment. The fragment starts at the first '#'
// and is kept whole.
TEST(LinkLines, PairLinesReadAndWrite) {
    struct Case {
        const char* text;
        LinkPairLine line;
    };
    const Case cases[] = {
        {"00000A^>00002C", {10, LinkKind::Embedded, 44, ""}},
        {"000003^<000007", {3, LinkKind::Navigation, 7, ""}},
        {"000000^^000001#top", {0, LinkKind::InPage, 1, "#top"}},
        {"1000000^<1000001#a#b", {0x1000000, LinkKind::Navigation, 0x1000001, "#a#b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.line.format(), c.text);
        EXPECT_EQ(parseLinkPairLine(c.text), c.line);
    }
    // Lines are refused when a part is missing, the marker is unknown, a digit is not hex, or a
    // number has seventeen hex digits. An inline line with "===" is not a pair line either.
    for (const char* bad : {"", "000003", "000003^", "000003^x000007", "000003^<", "000003^<00000Gx",
                            "000003===$H$http://a/", "10000000000000000^<000007", "000003^>10000000000000000#x"})
        EXPECT_EQ(parseLinkPairLine(bad), std::nullopt) << bad;
    EXPECT_TRUE(isInlineLinkPairLine("000003===$H$http://a/"));
    EXPECT_FALSE(isInlineLinkPairLine("000003^<000007"));
    // The inline form needs a number before "===", so a line that starts with "===" does not
    // count.
    EXPECT_FALSE(isInlineLinkPairLine("===000003"));
}

// A map line joins two numbers with '^' and may end in "~!", which sets the flag. A bare '~' or a
// fragment after the numbers is refused.
TEST(LinkLines, MapLinesReadAndWrite) {
    const std::pair<const char*, LinkMapLine> cases[] = {
        {"000007^000003", {7, 3, false}},
        {"000007^000003~!", {7, 3, true}},
        {"1000000^00000F", {0x1000000, 15, false}},
    };
    for (const auto& [text, line] : cases) {
        EXPECT_EQ(line.format(), text);
        EXPECT_EQ(parseLinkMapLine(text), line);
    }
    for (const char* bad : {"", "000007", "000007^", "000007^000003~", "000007^000003#x",
                            "10000000000000000^000003", "000007^10000000000000000~!"})
        EXPECT_EQ(parseLinkMapLine(bad), std::nullopt) << bad;
}

TEST(FolderLines, InfoEntriesLogLinesAndNodes) {
    EXPECT_EQ((FolderInfo{123456, 7, 0x58213A4Cu}).format(), "123456,7,1478572620");
    EXPECT_EQ(parseFolderInfo("123456,7,1478572620"), (FolderInfo{123456, 7, 0x58213A4Cu}));
    EXPECT_EQ(parseFolderInfo(kEmptyFolderInfo), FolderInfo{});
    // A folder info line has three unsigned decimal fields, and the third must fit in 32 bits:
    // 4294967296 is one too many. Signs, empty fields, letters and a fourth field are all refused.
    for (const char* bad : {"", "1,2", "1,2,", "a,2,3", "1,2,3,4", "1,,3", "-1,2,3", "1,2,4294967296"})
        EXPECT_EQ(parseFolderInfo(bad), std::nullopt) << bad;

    // The index is zero-padded to eight digits, and a longer index is written as it is.
    EXPECT_EQ(folderLogLine(12, "5,1,0"), "[00000012]5,1,0");
    EXPECT_EQ(folderLogLine(123456789, "0,0,0"), "[123456789]0,0,0");
    // The last line for an index wins; indexes come out in numeric order.
    const auto settled = settleFolderLog(
        {"[00000002]1,1,0", "[00000000]5,2,9", "[00000002]3,2,7", "junk", "[123456789]1,1,1"});
    // Index 2 keeps its second line "3,2,7", and the line "junk" is dropped.
    const std::vector<std::pair<std::size_t, std::string>> want = {
        {0, "5,2,9"}, {2, "3,2,7"}, {123456789, "1,1,1"}};
    EXPECT_EQ(settled, want);

    // An empty node list is written as "-1" and read back as empty. Any other negative value, or a
    // stray comma, is refused.
    EXPECT_EQ(nodesLine({}), "-1");
    EXPECT_EQ(nodesLine({1, 4, 9}), "1,4,9");
    EXPECT_EQ(parseNodesLine("-1"), std::vector<std::size_t>{});
    EXPECT_EQ(parseNodesLine("1,4,9"), (std::vector<std::size_t>{1, 4, 9}));
    for (const char* bad : {"", "1,", ",1", "1,,2", "-2", "a"}) EXPECT_EQ(parseNodesLine(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace corvane
