/*
 * Builds the site report page from small hand-made models and checks pieces of its HTML. Those
 * pieces are the META digit strings for options and server facts, the server fact lines, escaping,
 * the update period table, saved data details and the count lines. siteAt gives a temporary model
 * with a single start page, and kNow fixes the clock so dates and periods come out the same on
 * each run. Facts are either gathered through gatherReportFacts or filled in by hand, and
 * buildSiteReport returns the page along with its values and a gauge.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/datetime.h"
#include "common/ini.h"
#include "crawl/http_fetch.h"
#include "reports/report_fixture.h"
#include "reports/site_report.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/temp_home.h"

// The page of the site report built from small models.
namespace corvane {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& page, const std::string& part) { return page.find(part) != std::string::npos; }

// Half a day into 2024/04/10, i.e. 12:00, the date the reports show as the run date.
const TimePoint kNow = fromDayCount(test::dayCountOf(2024, 4, 10) + 0.5);

SiteModel siteAt(const std::string& start) {
    SiteModel model;
    model.identity.startAddress = start;
    model.identity.temporary = true;
    PageEntry page;
    page.title = "トップ";
    page.address = start + "[default]";
    // This day count is shown as 2023/03/15 12:00:00 in the fact lines below, and it is the oldest
    // date in the period test.
    page.dateValue = "45000.5";
    model.addPage(page);
    return model;
}

SiteFacts fullFacts() {
    // Fields in SiteFacts order: status, host, address, reverse name, last modified, server
    // software.
    return {"200 OK", "example.jp", "192.0.2.10", "(www.example.jp)", "*45000.5", "Apache"};
}

// A local path has no server to ask, and an http start in offline mode must not ask its server
// either; both cases lead to no facts at all.
TEST(SiteReport, WithoutLiveFactsNoServerLinesAndNoRequest) {
    test::NoProxyEnv noProxy;
    test::LocalHttpServer server;
    server.server().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/html"); });
    server.start();
    struct Case {
        std::string start;
        bool offline;
        const char* data2;
    };
    // The offline flag is the first data2 digit, so only the second case sets it.
    const Case cases[] = {
        {"/home/user/site/", false, "0000000000"},
        {server.url("/"), true, "1000000000"},
    };
    const auto client = openFetchClient(FetchSettings{});
    for (const Case& c : cases) {
        const SiteModel model = siteAt(c.start);
        EXPECT_EQ(reportFactSource(model, c.offline), ReportFactSource::None) << c.start;
        ReportInputs in;
        in.offline = c.offline;
        const ReportFacts facts = gatherReportFacts(model, c.offline, "/nonexistent/CORVX.ini", client.get());
        const std::string page = buildSiteReport(model, in, facts, kNow).html;
        // data3 has five digits, one per fact line, all 0 here and all 1 when every fact is
        // present.
        EXPECT_TRUE(contains(page, "<META name=\"data3\" content=\"00000\">")) << c.start;
        EXPECT_TRUE(contains(page, std::string("<META name=\"data2\" content=\"") + c.data2 + "\">")) << c.start;
        for (const char* id : {"\"Code\"", "\"Host\"", "\"IP\"", "\"Server\"", "\"Modified\""})
            EXPECT_FALSE(contains(page, id)) << c.start << " " << id;
        // The offline mark is on the page exactly when offline was asked for.
        EXPECT_EQ(contains(page, "&#0254;</SPAN> オフライン"), c.offline);
    }
    // The handler would have answered, so an empty request log shows that neither case fetched
    // anything.
    EXPECT_TRUE(server.requests().empty());
}

// Each case sets one input and expects just its own data2 digit to be 1, in the order offline,
// post data, password, user name, onevents, query, CGI, resources, keyword, subdomains, together
// with its line on the page.
TEST(SiteReport, OptionDigitsInTheirPlaces) {
    const SiteModel model = siteAt("http://example.jp/");
    struct Case {
        void (*set)(ReportInputs&);
        const char* digits;
        const char* line;
    };
    const Case cases[] = {
        {[](ReportInputs& i) { i.offline = true; }, "1000000000", "オフライン"},
        {[](ReportInputs& i) { i.postData = "a=1"; }, "0100000000", "<SPAN id=\"PostData\">◎ポストするデータ：a=1</SPAN>"},
        {[](ReportInputs& i) { i.password = "pass5"; }, "0010000000", "<SPAN id=\"Password\">◎パスワード：*****</SPAN>"},
        {[](ReportInputs& i) { i.userName = "u"; }, "0001000000", "<SPAN id=\"UserName\">◎ユーザ名：u</SPAN>"},
        {[](ReportInputs& i) { i.neglectOnEvents = true; }, "0000100000", "条件依存型リンクを無視"},
        {[](ReportInputs& i) { i.options.getQuery = true; }, "0000010000", "?に続くクエリーを取得"},
        {[](ReportInputs& i) { i.options.checkCgi = true; }, "0000001000", "動的ファイルのリンク先もチェック"},
        {[](ReportInputs& i) { i.options.checkResources = true; }, "0000000100", "リソースの詳細を取得"},
        {[](ReportInputs& i) {
             i.options.getKeyword = true;
             i.options.keyword = "鍵";
         },
         "0000000010", "<SPAN id=\"keyword\">「鍵」をキーワードに含むアドレスをサイトに含める</SPAN>"},
        {[](ReportInputs& i) { i.options.includeHostname = true; }, "0000000001", "サブドメインも含めて探査"},
    };
    for (const Case& c : cases) {
        ReportInputs in;
        c.set(in);
        // Empty facts, so only the option lines matter here.
        const std::string page = buildSiteReport(model, in, {}, kNow).html;
        EXPECT_TRUE(contains(page, std::string("<META name=\"data2\" content=\"") + c.digits + "\">")) << c.digits;
        EXPECT_TRUE(contains(page, "<DL><DD>")) << c.digits;
        EXPECT_TRUE(contains(page, c.line)) << c.digits;
    }
}

// Text from the crawl, from the server and from the user all reaches the page escaped, including
// inside an attribute.
TEST(SiteReport, CrawledRemoteAndTypedTextsAreEscaped) {
    SiteModel model = siteAt("http://example.jp/");
    PageEntry start = model.pages()[0];
    start.title = "<script>alert(1)</script>";
    model.replacePage(0, start);
    ReportInputs in;
    in.options.getKeyword = true;
    in.options.keyword = "<i>";
    in.userName = "<u>";
    in.postData = "a=<p>";
    ReportFacts facts;
    // The reverse name carries a quote and a > that have to stay inside the href value; its link
    // is the name without parentheses, escaped again as the attribute.
    facts.site = {"<s>", "<h>", "<d>", "(x\"><b>)", "", "<srv>"};
    const std::string page = buildSiteReport(model, in, facts, kNow).html;
    EXPECT_FALSE(contains(page, "<script>"));
    for (const char* part : {"<STRONG id=\"PageTitle\">&lt;script&gt;alert(1)&lt;/script&gt;</STRONG>",
                             "「&lt;i&gt;」", "◎ユーザ名：&lt;u&gt;", "◎ポストするデータ：a=&lt;p&gt;",
                             "ステータス：&lt;s&gt;</SPAN>", "ホスト：&lt;h&gt;</SPAN>", "サーバソフト：&lt;srv&gt;</SPAN>",
                             "IP アドレス：&lt;d&gt; <A href=\"http://x&quot;&gt;&lt;b&gt;\" target=\"_blank\">"
                             "(x\"&gt;&lt;b&gt;)</A></SPAN>"})
        EXPECT_TRUE(contains(page, part)) << part;
}

TEST(SiteReport, ServerFactLines) {
    SiteModel model = siteAt("https://example.jp/");
    ReportFacts facts;
    facts.site = fullFacts();
    std::string page = buildSiteReport(model, {}, facts, kNow).html;
    // Every fact is present, so all five data3 digits are 1.
    EXPECT_TRUE(contains(page, "<META name=\"data3\" content=\"11111\">"));
    // The reverse link takes the start address's scheme, https here, drops the parentheses, and
    // the fact lines print in the order status, host, address, server, modified, then the run date
    // from kNow.
    EXPECT_TRUE(contains(page, "<LI><SPAN id=\"Code\">ステータス：200 OK</SPAN><LI><SPAN id=\"Host\">ホスト：example.jp"
                               "</SPAN><LI><SPAN id=\"IP\">IP アドレス：192.0.2.10 <A href=\"https://www.example.jp\" "
                               "target=\"_blank\">(www.example.jp)</A></SPAN><LI><SPAN id=\"Server\">サーバソフト："
                               "Apache</SPAN><LI><SPAN id=\"Modified\">ファイルの最終更新日：2023/03/15 12:00:00</SPAN>"
                               "<LI><SPAN id=\"Date\">実施日時：2024/04/10</SPAN>"));

    // Without a reverse name the address stands alone.
    facts.site.reverse = "()";
    page = buildSiteReport(model, {}, facts, kNow).html;
    EXPECT_TRUE(contains(page, "<LI><SPAN id=\"IP\">IP アドレス：192.0.2.10</SPAN>"));

    // A punycode host is shown decoded, with the ASCII form after it in red.
    facts.site.hostName = "www.xn--wgv71a.jp";
    page = buildSiteReport(model, {}, facts, kNow).html;
    EXPECT_TRUE(contains(page, "<LI><SPAN id=\"Host\">ホスト：www.日本.jp (punycode: <FONT color=\"red\">"
                               "www.xn--wgv71a.jp</FONT>)</SPAN>"));
}

TEST(SiteReport, NoUsableOlderDateGivesNoPeriods) {
    SiteModel model = siteAt("http://example.jp/");
    ResourceEntry later;
    later.address = "http://example.jp/a.png";
    later.dateValue = "46000";
    model.addResource(later);
    ResourceEntry unknown;
    unknown.address = "http://example.jp/b.png";
    unknown.dateValue = "??";
    model.addResource(unknown);
    const std::string page = buildSiteReport(model, {}, {}, fromDayCount(45000.5)).html;
    EXPECT_TRUE(contains(page, "<META name=\"data6\" content=\"NO DATA\"><META name=\"data5\" content=\"1\">"));
    EXPECT_TRUE(contains(page, "<LI>データ更新頻度<P class=\"error\">※取得できるデータがありませんでした。</P></OL>"));
    EXPECT_FALSE(contains(page, "<TABLE"));
}

TEST(SiteReport, TenPeriodRows) {
    SiteModel model = siteAt("http://example.jp/");
    ResourceEntry old;
    old.address = "http://example.jp/a.png";
    old.dateValue = std::to_string(test::dayCountOf(2023, 4, 10) + 0.25);
    model.addResource(old);
    ResourceEntry unknown;
    unknown.address = "http://example.jp/b.png";
    // Not a day count, so this resource becomes the one file of unknown date.
    unknown.dateValue = "$0a";
    model.addResource(unknown);
    // N = 2024/04/10 12:00; the page 2023/03/15 is older than the resource.
    const std::string page = buildSiteReport(model, {}, {}, kNow).html;
    // Oldest 2023/03/15 12:00 to now 2024/04/10 12:00 is 392 days, so each of the ten periods is
    // 39.2 days; rows run newest first, and period 10 starts 39.2 days before now, on 2024/03/02.
    EXPECT_TRUE(contains(page, "<META name=\"data4\" content=\"OK\"><META name=\"data5\" content=\"1\">"));
    EXPECT_TRUE(contains(page, "<P><SPAN id=\"TimeSpan\">※点検する期間：約1年0ヶ月間</SPAN>（更新の最も古い日付から現在まで。"
                               "この期間を<STRONG>10期</STRONG>に等分）<BR><SPAN id=\"Newest\">更新の最も新しいデータ："
                               "2023/04/10</SPAN><BR><SPAN id=\"Oldest\">更新の最も古いデータ：2023/03/15</SPAN></P>"
                               "<P class=\"error\">※なお、更新日の不明なファイルが 1個ありました。</P>"
                               "<TABLE cellspacing=0 cellpadding=4>"
                               "<TR><TH colspan=2 nowrap>第10期 ［<SPAN id=\"fr1\">2024/03/02</SPAN> から "
                               "<SPAN id=\"to1\">2024/04/10</SPAN>(本日) までの間に更新］</TH></TR>"
                               "<TR><TD nowrap>ファイル数：<SPAN id=\"d1\">0</SPAN> (<SPAN id=\"e1\">0</SPAN> %)</TD>"
                               "<TD class=\"graph\" nowrap><HR style=\"width:0;\" align=\"left\"></TD></TR>"
                               "<TR><TH colspan=2 nowrap>第９期 ［<SPAN id=\"fr2\">2024/01/23</SPAN> から "
                               "<SPAN id=\"to2\">2024/03/02</SPAN> までの間に更新］</TH></TR>"
                               "<TR><TD id=\"ch2\" nowrap>"));
    // 2023/03/15 plus 39.2 days ends period 1 on 2023/04/23, so both dated files fall in it: 2 of
    // 2 is 100 %, which draws the full 500 wide bar.
    EXPECT_TRUE(contains(page, "<TR><TH colspan=2 nowrap>第１期 ［<SPAN id=\"fr10\">2023/03/15</SPAN> から "
                               "<SPAN id=\"to10\">2023/04/23</SPAN> までの間に更新］</TH></TR>"
                               "<TR><TD id=\"ch10\" nowrap>ファイル数：<SPAN id=\"d10\">2</SPAN> (<SPAN id=\"e10\">100"
                               "</SPAN> %)</TD><TD class=\"graph\" nowrap><HR style=\"width:500;\" align=\"left\">"
                               "</TD></TR></TABLE>"));
}

TEST(SiteReport, SavedDataShowsItsStoredFactsAndPlace) {
    test::TempHome home;
    const fs::path folder = home.file("保存");
    fs::create_directories(folder);
    IniFile config(home.file("CORVX.ini"));
    config.write({{"保存", "URL", "http://example.jp/"},
                  {"保存", "StatusCode", "404 Not Found"},
                  {"保存", "HostName", "example.jp:8080"},
                  {"保存", "DNS", "192.0.2.10"},
                  {"保存", "Reverse", "(www.example.jp)"},
                  {"保存", "MissionDate", "45000.75"},
                  {"保存", "get_query", "1"},
                  {"保存", "requests", "10"},
                  {"保存", "checked", "12"},
                  {"保存", "unchecked", "-3"}});
    SiteModel model = siteAt("http://example.jp/");
    model.identity.temporary = false;
    model.identity.currentDataName = "保存";
    model.identity.currentDataFolder = folder.string() + "/";
    // Differs from the stored requests of 10, so the page shows which count is used.
    model.identity.requests = 99;
    ASSERT_EQ(reportFactSource(model, false), ReportFactSource::Stored);
    const ReportFacts facts = gatherReportFacts(model, false, home.file("CORVX.ini"), nullptr);
    ReportInputs in;
    in.options.includeHostname = true;  // the window's, not the data's

    SiteReport report = buildSiteReport(model, in, facts, kNow);
    const std::string& page = report.html;
    // data2 follows the stored get_query only; the includeHostname set on the inputs leaves its
    // digit at 0.
    EXPECT_TRUE(contains(page, "<META name=\"data1\" content=\"OK\"><META name=\"data2\" content=\"0000010000\">"));
    EXPECT_TRUE(contains(page, "<BODY><H1 id =\"savedName\">保存</H1>"));
    // 45000.75 is the same day as 45000.5, so the run date is 2023/03/15.
    EXPECT_TRUE(contains(page, "<SPAN id=\"Date\">実施日時：2023/03/15</SPAN>"));
    // `checked` above `requests` shows as requests + 1, a negative `unchecked` as 0.
    EXPECT_TRUE(contains(page, "<SPAN id=\"Checked\">要求されたチェック数：10 検査済み：11 未検査：0 達成率：110 %</SPAN>"));
    EXPECT_TRUE(contains(page, "<BR><LI>データ保存の詳細<UL><LI>保存名：保存<LI><SPAN id=\"savedPlace\">保存場所：" +
                                   folder.string() + "/</SPAN><LI><SPAN id=\"DataBase\">検索データベース：無し</SPAN></UL>"
                                   "</OL></BODY></HTML>"));
    // Values come from the stored section; nothing stores a last modified date or server software,
    // so those two are empty.
    EXPECT_EQ(report.values, (SiteInformation{"404 Not Found", "example.jp:8080", "192.0.2.10", "(www.example.jp)", "",
                                              "", "45000.75"}));
    // The gauge is the achievement rate: 11 checked of 10 requested is 110.
    EXPECT_EQ(report.gauge, 110);

    // Opened data keeps its database compressed.
    test::writeFileBytes(folder / "Search.cvz", "BZh9");
    // Creating Search.cvz in the data folder turns the database line from 無し to 有り.
    EXPECT_TRUE(contains(buildSiteReport(model, in, facts, kNow).html, "検索データベース：有り"));

    // A stored date of 0 is the current time.
    config.writeString("保存", "MissionDate", "0");
    report = buildSiteReport(model, in, gatherReportFacts(model, false, home.file("CORVX.ini"), nullptr), kNow);
    EXPECT_TRUE(contains(report.html, "<SPAN id=\"Date\">実施日時：2024/04/10</SPAN>"));
    // The fallback date is kNow itself as a day count.
    EXPECT_EQ(report.values.missionDate, formatDayCount(toDayCount(kNow)));
}

TEST(SiteReport, CountsSizesAndLinks) {
    SiteModel model = siteAt("http://example.jp/");
    // 1536 bytes is 1536 / 1024 = 1.5 KB, printed next to the grouped byte count.
    model.identity.totalSize = 1536;
    model.identity.unmeasured = 1;
    // -1 comes out as all three external links unchecked.
    model.identity.uncheckedExternalLinks = -1;
    model.externalLinks.resize(3);
    model.errors.resize(2);
    model.addRedirect({"http://example.jp/old", "http://example.jp/new", 0});
    ResourceEntry r;
    r.address = "http://example.jp/a.png";
    model.addResource(r);
    ReportInputs in;
    in.linkCheckRunning = false;
    SiteReport report = buildSiteReport(model, in, {}, kNow);
    // Detected files are the one page plus the one resource: 2 in all, 1 HTML and 1 other.
    EXPECT_TRUE(contains(report.html,
                         "<LI><SPAN id=\"Detected\">検出したファイル数：<B>2</B>（うち HTML ファイル：1； 非 HTML ファイル：1）"
                         "</SPAN><LI class=\"green\"><SPAN id=\"Size\">サイトの総サイズ：1,536バイト (1.5KB)"
                         "（サイズ不明ファイル1を除く）</SPAN><LI><SPAN id=\"OuterLinks\">外部リンク数：3<SPAN class=\"rd\">"
                         "（未チェック 3）</SPAN></SPAN> <A href=\"CORVX00G\">今すぐチェックする</A><LI><SPAN id=\"Errors\">"
                         "リンクエラー数：2</SPAN><LI><SPAN class=\"rd\" id =\"redirect\">1 個のリンク先が<A href=\"CORVX00R\">"
                         "リダイレクト</A>されています。</SPAN></DL></UL><BR>"));
    // No request count: the gauge stays where the date scan ended.
    EXPECT_FALSE(contains(report.html, "id=\"Checked\""));
    // Without any request count the gauge keeps the value of 100 left after the date scan.
    EXPECT_EQ(report.gauge, 100);
    // An empty model gives a gauge of 0.
    EXPECT_EQ(buildSiteReport(SiteModel{}, in, {}, kNow).gauge, 0);
}

}  // namespace
}  // namespace corvane
