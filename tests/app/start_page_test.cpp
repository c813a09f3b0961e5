/*
 * Checks the start page HTML and what feeds it. readSavedDataEntries lists the INI's saved data in
 * the order it was written. readTemporaryDataInfo looks at the last run's _TemporaryData folder.
 * buildStartPage joins both into a page of CORVX marker links. The checks cover entry order,
 * last-update tooltips, escaping of crawled and user text, and which commands appear as links and
 * which as plain text.
 */
#include "app/start_page.h"

#include <gtest/gtest.h>

#include "common/datetime.h"
#include "sitedata/run_description.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

TEST(StartPage, SavedDataFollowsTheListOrderWithUpdateOrUnregistered) {
    test::TempHome home;
    IniFile ini(home.file("CORVX.ini"));
    ini.writeString("saved data", "zeta", "/data/zeta");
    ini.writeString("saved data", "alpha", "/data/alpha");
    ini.writeString("zeta", "URL", "http://z.example/");
    ini.writeString("zeta", "Update", "2024/01/02 03:04:05");
    ini.writeString("alpha", "URL", "http://a.example/");
    // Entries follow their write order in "saved data", so zeta comes before alpha; they are not
    // sorted. alpha has no "Update" key, so its tooltip reads as unregistered.
    auto saved = readSavedDataEntries(ini);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].name, "zeta");
    EXPECT_EQ(saved[1].name, "alpha");

    const std::string page = buildStartPage(saved, std::nullopt);
    EXPECT_NE(page.find("<A href=\"CORVX04X\">登録済みデータ</A>"), std::string::npos);
    // Each saved entry links to CORVX03X, then its name, then the "zzz" terminator.
    const size_t z = page.find("CORVX03Xzetazzz\" title=\"最終更新：2024/01/02 03:04:05\">zeta</A>");
    const size_t a = page.find("CORVX03Xalphazzz\" title=\"最終更新：未登録\">alpha</A>");
    EXPECT_NE(z, std::string::npos);
    EXPECT_NE(a, std::string::npos);
    EXPECT_LT(z, a);
    EXPECT_TRUE(page.ends_with("</TABLE></CENTER><BR><BR></BODY></HTML>\n"));
}

TEST(StartPage, WithoutSavedDataThereIsNoTable) {
    // With an empty list and no temporary data, the page has no table and no link to the saved
    // data list.
    const std::string page = buildStartPage({}, std::nullopt);
    EXPECT_EQ(page.find("<TABLE"), std::string::npos);
    EXPECT_EQ(page.find("CORVX04X"), std::string::npos);
    // Commands not built yet are text, not links that do nothing.
    EXPECT_NE(page.find("<LI>「詳細設定」ダイアログから Corvane の動作をカスタマイズできます。"), std::string::npos);
    EXPECT_NE(page.find("ここをクリックして下さい。"), std::string::npos);
    EXPECT_EQ(page.find("CORVX01X"), std::string::npos);
    EXPECT_EQ(page.find("CORVX00X"), std::string::npos);
    EXPECT_EQ(buildWelcomePage({}).find("CORVX02X"), std::string::npos);
    EXPECT_NE(page.find("version 0.9.9.25 β57 (テスト版)"), std::string::npos);
}

TEST(StartPage, CrawledAndUserTextsCannotInjectMarkup) {
    // The name holds a quote, angle brackets, '#' and '%'. The address holds a script tag. The
    // temporary data's address tries to close the attribute and open a script.
    std::vector<StartPageEntry> saved = {{"a\"b<i>#%", "http://x.example/?q=<script>", ""}};
    TemporaryDataInfo temp{"", "http://y.example/\"><script>alert(1)</script>"};
    const std::string page = buildStartPage(saved, temp);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<i>"), std::string::npos);
    // The name travels inside the marker percent-escaped, so '#' and '%' survive navigation.
    EXPECT_NE(page.find("href=\"CORVX03Xa%22b%3Ci%3E%23%25zzz\""), std::string::npos);
    EXPECT_NE(page.find(">a&quot;b&lt;i&gt;#%</A>"), std::string::npos);
    // The temporary data's mission date is empty, so the page shows it as 不明.
    EXPECT_NE(page.find("実施日時: 不明"), std::string::npos);
}

TEST(StartPage, TemporaryDataIsOfferedOnlyWhenItsFolderExists) {
    test::TempHome home;
    // Without the _TemporaryData folder there is nothing to offer.
    EXPECT_FALSE(readTemporaryDataInfo(home.path()));
    std::filesystem::create_directories(home.file("_TemporaryData"));
    RunStart start;
    start.url = "http://t.example/%E3%81%82/";
    // Day count 45000.5 is a half day past midnight. After the round trip it reads back as
    // 2023/03/15 12:00:00.
    start.missionDate = toDayCount(fromDayCount(45000.5));
    DescriptionFile(home.file("_TemporaryData") / "_TemporaryData.exp").writeStart(start);
    auto info = readTemporaryDataInfo(home.path());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->missionDate, "2023/03/15 12:00:00");
    const std::string page = buildStartPage({}, info);
    // The percent-escaped start address is shown decoded, followed by a CORVX00A restore link.
    EXPECT_NE(page.find("開始アドレス： http://t.example/あ/&nbsp;&nbsp;<A href=\"CORVX00A\">復元する</A>"),
              std::string::npos);
}

}  // namespace
}  // namespace corvane
