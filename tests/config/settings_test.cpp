/*
 * Tests for reading and writing the settings file: loadSettings fills a Settings from an IniFile,
 * and writeSetting, writeDialogOk and writeAtClose each write their own subset of keys back. The
 * settingKeys table pairs each key with a kind and a pointer to its Settings member, so the tests
 * can check every key at once without naming each field. Each test works on an empty CORVX.ini in
 * a fresh temporary folder. The passphrase variable is cleared first, so the stored proxy password
 * matches the default-passphrase vector "+ov4waXk" for "secret".
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include <climits>

#include "config/agent_names.h"
#include "config/password_cipher.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

// Members are built in declaration order, so dir already exists when ini takes its path from
// dir.path().
class SettingsTest : public ::testing::Test {
protected:
    // Without this, a passphrase left in the environment would change the enciphered text that
    // ProxyPasswordIsStoredEnciphered expects.
    void SetUp() override { unsetenv("CORVANE_PASSPHRASE"); }
    TempDir dir;
    IniFile ini{dir.path() / "CORVX.ini"};
};

TEST_F(SettingsTest, WithoutAFileEveryKeyHasItsDefault) {
    Settings s = loadSettings(ini);
    Settings d;
    // Compares against a default-constructed Settings through the member pointers; any kind other
    // than Bool or Int is read as a string field.
    for (const auto& k : settingKeys()) {
        switch (k.kind) {
            case SettingKey::Bool: EXPECT_EQ(s.*k.boolField, d.*k.boolField) << k.key; break;
            case SettingKey::Int: EXPECT_EQ(s.*k.intField, d.*k.intField) << k.key; break;
            default: EXPECT_EQ(s.*k.stringField, d.*k.stringField) << k.key; break;
        }
    }
    // A few defaults that callers depend on, spelled out.
    EXPECT_TRUE(s.getQuery);
    EXPECT_EQ(s.userAgent, "Korvo/0.9.9.25");
    EXPECT_EQ(s.windowWidth, 854);
    EXPECT_EQ(s.frameColor, 9);
    EXPECT_EQ(s.sitemapExtensions, "*.doc *.pdf *.ppt *.rtf *.txt *.xls ");
    // Loading only reads; it never creates the file.
    EXPECT_FALSE(std::filesystem::exists(ini.path()));

    // The default agent name is the default user agent, paired with the label "Default".
    writeDefaultAgentName(ini);
    EXPECT_EQ(readAgentNames(ini),
              (std::vector<std::pair<std::string, std::string>>{{"Korvo/0.9.9.25", "Default"}}));
}

TEST_F(SettingsTest, EveryKeyRoundTripsThroughTheFile) {
    Settings s;
    // Gives each key a distinct value, so two keys that read each other's entry would fail. For
    // example, if the third key is an Int it gets 1003.
    int n = 0;
    for (const auto& k : settingKeys()) {
        ++n;
        switch (k.kind) {
            // Flipping every bool makes each one differ from its default, so a key that was never
            // written cannot pass by accident.
            case SettingKey::Bool: s.*k.boolField = !(s.*k.boolField); break;
            case SettingKey::Int: s.*k.intField = 1000 + n; break;
            default: s.*k.stringField = "値 " + std::to_string(n); break;
        }
    }
    // Writes the keys one at a time through the per-key writer, not through one of the group
    // writers.
    for (const auto& k : settingKeys()) writeSetting(ini, s, k);
    Settings back = loadSettings(ini);
    for (const auto& k : settingKeys()) {
        switch (k.kind) {
            case SettingKey::Bool: EXPECT_EQ(back.*k.boolField, s.*k.boolField) << k.key; break;
            case SettingKey::Int: EXPECT_EQ(back.*k.intField, s.*k.intField) << k.key; break;
            default: EXPECT_EQ(back.*k.stringField, s.*k.stringField) << k.key; break;
        }
    }
}

TEST_F(SettingsTest, UnreadableValuesKeepTheirDefaults) {
    // "yes" is not a readable bool, "red" is not a number and "abc" is not Base64, so each of the
    // three falls back to its default.
    writeFileBytes(ini.path(), "[options]\r\nget_query=yes\r\nframecolor=red\r\n[proxy]\r\npassword=abc\r\n");
    Settings s = loadSettings(ini);
    EXPECT_TRUE(s.getQuery);
    EXPECT_EQ(s.frameColor, 9);
    EXPECT_EQ(s.proxyPassword, "");
}

TEST_F(SettingsTest, NumbersBeyondTheIntegerRangeSaturate) {
    // A byte count wrapped to a small or negative number would mean another limit.
    writeFileBytes(ini.path(), "[options]\r\nmax_resource_bytes=5000000000\r\nmax_page_bytes=-5000000000\r\n");
    Settings s = loadSettings(ini);
    // 5000000000 is above INT_MAX (2147483647), so it is clamped rather than wrapped.
    EXPECT_EQ(s.maxResourceBytes, INT_MAX);
    EXPECT_EQ(s.maxPageBytes, INT_MIN);
}

TEST_F(SettingsTest, ProxyPasswordIsStoredEnciphered) {
    Settings s;
    s.proxyPassword = "secret";
    // Writes just the one key, chosen by section and name.
    writeSetting(ini, s, "proxy", "password");
    EXPECT_EQ(ini.readString("proxy", "password"), "+ov4waXk");
    EXPECT_EQ(loadSettings(ini).proxyPassword, "secret");
    // Checks the raw file bytes, so the plain password appears nowhere in the file, including
    // other keys.
    EXPECT_EQ(readFileBytes(ini.path()).find("secret"), std::string::npos);
}

TEST_F(SettingsTest, LocalIndexFromTheDialogIsReadBack) {
    Settings s;
    s.localIndex = "index.shtml";
    // The dialog's OK path must write localindex under "options", where loadSettings looks for it.
    writeDialogOk(ini, s);
    EXPECT_EQ(ini.readString("options", "localindex"), "index.shtml");
    EXPECT_EQ(loadSettings(ini).localIndex, "index.shtml");
}

TEST_F(SettingsTest, DialogOkLeavesCloseTimeKeysAlone) {
    Settings s;
    s.stripePattern = false;
    s.warnBeforeFolderDownload = false;
    writeDialogOk(ini, s);
    // Close-time keys such as stripe_pattern and allow_scripts stay absent, while dialog-owned
    // keys such as user_agent and the proxy server are written.
    EXPECT_FALSE(ini.keyExists("options", "stripe_pattern"));
    EXPECT_FALSE(ini.keyExists("contents", "allow_scripts"));
    EXPECT_TRUE(ini.keyExists("hidden", "user_agent"));
    EXPECT_TRUE(ini.keyExists("proxy", "server"));
    // The folder-download confirmation is its own option.
    EXPECT_FALSE(ini.readBool("options", "warn_before_folderdownload", true));
    // The spell-check warning keeps its own default of true, even though the folder-download
    // warning was switched off.
    EXPECT_TRUE(ini.readBool("options", "warn_before_spellcheck", false));
}

TEST_F(SettingsTest, MaximisedCloseKeepsTheLastNormalSize) {
    Settings s;
    s.windowWidth = 1000;
    s.windowHeight = 700;
    // The first close stores the normal size, 1000 by 700.
    writeAtClose(ini, s);
    s.windowMaximized = true;
    s.windowWidth = 1920;
    s.windowHeight = 1080;
    // When maximised, the 1920 by 1080 size is not written, so the earlier normal size stays in
    // the file.
    writeAtClose(ini, s);
    Settings back = loadSettings(ini);
    EXPECT_TRUE(back.windowMaximized);
    EXPECT_EQ(back.windowWidth, 1000);
    EXPECT_EQ(back.windowHeight, 700);
}

TEST_F(SettingsTest, WindowChoicesAreWrittenAtCloseUnderTheirOwnSection) {
    // Without the section the window chooses for itself.
    Settings none = loadSettings(ini);
    // These are the values used when the "window" section is missing.
    EXPECT_EQ(none.fileView, 2);
    EXPECT_EQ(none.treeWidth, 0);
    EXPECT_FALSE(none.linkFromAutoErrors);

    Settings s;
    s.fileView = 3;
    s.treeWidth = 180;
    s.folderPaneWidth = 410;
    s.linkFromAutoErrors = true;
    writeAtClose(ini, s);
    EXPECT_EQ(ini.readInt("window", "file_view", 0), 3);
    EXPECT_EQ(ini.readInt("window", "folder_pane_width", 0), 410);
    // Bools in the window section are written as "1" or "0".
    EXPECT_EQ(ini.readString("window", "link_from_auto_errors"), "1");
    EXPECT_EQ(ini.readString("window", "link_from_auto_external"), "0");
    Settings back = loadSettings(ini);
    EXPECT_EQ(back.treeWidth, 180);
    EXPECT_TRUE(back.linkFromAutoErrors);
    EXPECT_FALSE(back.linkFromAutoRedirects);
    // The settings dialog's OK leaves them alone.
    s.fileView = 1;
    writeDialogOk(ini, s);
    EXPECT_EQ(ini.readInt("window", "file_view", 0), 3);
}

TEST_F(SettingsTest, PositionIsWrittenOnlyWhenAsked) {
    Settings s;
    s.windowTop = 33;
    writeAtClose(ini, s);
    // Without setPos, no window position key is written.
    EXPECT_FALSE(ini.keyExists("common", "window_top"));
    EXPECT_FALSE(ini.keyExists("common", "set_pos"));
    s.setPos = true;
    writeAtClose(ini, s);
    EXPECT_EQ(ini.readInt("common", "window_top", 0), 33);
    // set_pos itself is never written by the program.
    EXPECT_FALSE(ini.keyExists("common", "set_pos"));
}

}  // namespace
}  // namespace corvane
