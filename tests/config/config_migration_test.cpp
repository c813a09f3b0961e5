/*
 * Tests migrateConfig and the reader of the old urllist.dat history file. StreamBuilder assembles
 * a binary combo-box stream by hand, and comboStream builds one with or without a leading resource
 * header. readLegacyHistoryItems must return the Items.Strings list from either form and nothing
 * from any other input. The migration tests work in a temporary folder, where CRVNP.ini is the old
 * name and CORVX.ini the new one, and check which files are renamed, kept, created or folded into
 * section URI.
 */
#include "config/config_migration.h"

#include <gtest/gtest.h>

#include "config/address_history.h"
#include "config/legacy_history_file.h"
#include "common/ini.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

// Builds a streamed combo box as older versions wrote urllist.dat.
class StreamBuilder {
public:
    // Each method appends to bytes and returns the builder, so calls chain.
    StreamBuilder& raw(const std::string& s) { bytes += s; return *this; }
    StreamBuilder& byte(int b) { bytes += static_cast<char>(b); return *this; }
    StreamBuilder& dword(unsigned v) {
        // Writes the least significant byte first, so 19 becomes 13 00 00 00.
        for (int i = 0; i < 4; ++i) byte(static_cast<int>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    // The length is a single byte, so a string must stay below 256 bytes.
    StreamBuilder& shortString(const std::string& s) { return byte(static_cast<int>(s.size())).raw(s); }
    std::string bytes;
};

std::string comboStream(bool withResourceHeader) {
    StreamBuilder b;
    // The header comes before the TPF0 signature, and both forms must yield the same items.
    if (withResourceHeader) b.byte(0xFF).byte(10).byte(0).raw("TURICOMBO").byte(0).byte(0x30).byte(0x10).dword(0);
    b.raw("TPF0").shortString("TComboBox").shortString("URICombo");
    // The properties around Items.Strings use several value kinds, and the reader has to skip each
    // of them to reach the list and get past it.
    b.shortString("Left").byte(3).byte(8).byte(0);                   // Int16
    b.shortString("Text").byte(6).shortString("");                   // empty String
    b.shortString("Font.Style").byte(11).shortString("fsBold").byte(0);  // Set
    b.shortString("Items.Strings").byte(1);
    b.byte(6).shortString("http://www.example.jp/");
    // The length 19 counts bytes: 17 ASCII characters plus one two-byte character.
    b.byte(12).dword(19).raw("http://b.example/\x93\xFA");           // LString in code page 932
    // This length counts UTF-16 units, so 2 covers the four bytes that follow.
    b.byte(18).dword(2).raw(std::string("\xE5\x65\x2C\x67", 4));     // WString 日本
    b.byte(0);
    b.shortString("TabOrder").byte(2).byte(1);                       // Int8
    b.byte(0).byte(0);
    return b.bytes;
}

TEST(LegacyHistoryFile, ReadsItemsOfEveryStringKind) {
    for (bool header : {false, true}) {
        auto items = readLegacyHistoryItems(comboStream(header));
        ASSERT_TRUE(items) << header;
        EXPECT_EQ(*items, (std::vector<std::string>{"http://www.example.jp/", "http://b.example/日", "日本"}));
    }
}

TEST(LegacyHistoryFile, RejectsWhatIsNotAStream) {
    std::string truncated = comboStream(false);
    // Cutting the last 30 bytes ends the stream inside the items, so the reader must fail instead
    // of returning part of the list.
    truncated.resize(truncated.size() - 30);
    // "TPF0" alone is the signature with nothing after it.
    for (const std::string& bad : {std::string("plain text"), std::string("TPF0"), truncated})
        EXPECT_FALSE(readLegacyHistoryItems(bad)) << bad.size();
}

class MigrationTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path config = dir.path() / "CORVX.ini";
    std::filesystem::path old = dir.path() / "CRVNP.ini";
};

TEST_F(MigrationTest, OldFileTakesTheNewName) {
    writeFileBytes(old, "[options]\r\nkeyword=old\r\n[data]\r\nx=1\r\n");
    // The old file is renamed to the new name, and its [data] section is dropped while [options]
    // moves across unchanged.
    migrateConfig(dir.path());
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_EQ(readFileBytes(config), "[options]\r\nkeyword=old\r\n");
}

TEST_F(MigrationTest, ExistingConfigurationIsNeverReplaced) {
    writeFileBytes(old, "[options]\r\nkeyword=old\r\n");
    writeFileBytes(config, "[options]\r\nkeyword=new\r\n");
    // With both files present, neither is changed.
    migrateConfig(dir.path());
    EXPECT_EQ(readFileBytes(old), "[options]\r\nkeyword=old\r\n");
    EXPECT_EQ(readFileBytes(config), "[options]\r\nkeyword=new\r\n");
}

TEST_F(MigrationTest, NothingToMigrateCreatesNothing) {
    migrateConfig(dir.path());
    EXPECT_FALSE(std::filesystem::exists(config));
}

TEST_F(MigrationTest, HistoryFileMovesIntoSectionUri) {
    writeFileBytes(config, "[URI]\r\n0=http://stale/\r\n[options]\r\nget_query=0\r\n");
    // The stale URI entry is replaced by the three items from urllist.dat under keys 0 to 2, and
    // [options] keeps its value. The .dat file is deleted after a successful read.
    writeFileBytes(dir.path() / "urllist.dat", comboStream(true));
    migrateConfig(dir.path());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "urllist.dat"));
    IniFile ini(config);
    EXPECT_EQ(readAddressHistory(ini),
              (std::vector<std::string>{"http://www.example.jp/", "http://b.example/日", "日本"}));
    EXPECT_EQ(ini.keys("URI"), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_FALSE(ini.readBool("options", "get_query", true));
}

TEST_F(MigrationTest, UnreadableHistoryFileIsKept) {
    // A file that does not parse as a stream is left where it is.
    writeFileBytes(dir.path() / "urllist.dat", "not a stream");
    migrateConfig(dir.path());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "urllist.dat"));
}

}  // namespace
}  // namespace corvane
