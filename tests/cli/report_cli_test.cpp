/*
 * Checks the report command, which writes an HTML report in code page 932 for the last run or for
 * saved data, and the site facts that a save stores in CORVX.ini. SetUp serves a start page whose
 * Server header and title carry markup, then crawls it once; every test reads the written report
 * back through page. The tests compare the server's request count before and after a command to
 * tell whether the start address was looked up again. The last run is looked up unless --offline
 * is given, and saved data is shown from its stored facts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/encoding.h"
#include "common/ini.h"
#include "config/site_values.h"
#include "support/cli_run.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/temp_home.h"

// report of the last run and of saved data; the facts a save stores.
namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::runCli;

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

class ReportCli : public ::testing::Test {
protected:
    void SetUp() override {
        // Markup in the header and the title makes the report's escaping of remote text visible.
        server.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Server", "Srv <img src=x onerror=alert(1)>");
            res.set_header("Last-Modified", "Wed, 15 Mar 2023 03:00:00 GMT");
            res.set_content("<html><head><title><script>alert(1)</script></title></head>"
                            "<body><a href=\"a.html\">a</a></body></html>",
                            "text/html");
        });
        server.server().Get("/a.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>A</title></head><body></body></html>", "text/html");
        });
        server.start();
        // The crawl runs here, so requestsFor("/") already includes its requests when a test takes
        // its baseline.
        ASSERT_EQ(runCli({"crawl", server.url("/")}).status, 0);
    }
    // The page written to `file`, read back from code page 932.
    std::string page(const fs::path& file) {
        // toUtf8Exact yields no value when the bytes don't convert exactly; the failed EXPECT is
        // recorded and an empty string is returned, so the later checks fail instead of crashing.
        const auto text = toUtf8Exact(test::readFileBytes(file), "CP932");
        EXPECT_TRUE(text) << "not code page 932";
        return text.value_or("");
    }
    test::NoProxyEnv noProxy;
    test::TempHome home;
    test::LocalHttpServer server;
};

TEST_F(ReportCli, TheLastRunIsLookedUpAndItsRemoteTextsEscaped) {
    const fs::path file = home.file("report.html");
    const int before = server.requestsFor("/");
    const auto r = runCli({"report", "--last", file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, file.string() + "\n");
    // Exactly one more request for "/": without --offline the report looks the start address up
    // again.
    EXPECT_EQ(server.requestsFor("/"), before + 1);
    const std::string text = page(file);
    // The report is written as a single line with no newline in it.
    EXPECT_FALSE(contains(text, "\n"));
    for (const std::string& part :
         {std::string("<META name=\"data1\" content=\"NO DATA\"><META name=\"data2\" content=\"0"),
          std::string("<META name=\"data3\" content=\"11111\">"),
          std::string("<STRONG id=\"PageTitle\">&lt;script&gt;alert(1)&lt;/script&gt;</STRONG>"),
          std::string("<LI><SPAN id=\"Code\">ステータス：200 OK</SPAN>"),
          "<LI><SPAN id=\"Host\">ホスト：127.0.0.1:" + std::to_string(server.port()) + "</SPAN>",
          std::string("<LI><SPAN id=\"IP\">IP アドレス：127.0.0.1"),
          std::string("<LI><SPAN id=\"Server\">サーバソフト：Srv &lt;img src=x onerror=alert(1)&gt;</SPAN>"),
          std::string("<LI><SPAN id=\"Modified\">ファイルの最終更新日：2023/03/15 12:00:00</SPAN>"),
          std::string("検出したファイル数：<B>2</B>")})
        EXPECT_TRUE(contains(text, part)) << part << "\n" << text;
    // Neither the title's markup nor the header's may reach the file unescaped.
    EXPECT_FALSE(contains(text, "<script>"));
}

TEST_F(ReportCli, OfflineAsksNothingAndSignInComesFromTheStartAddress) {
    IniFile config(home.file("CORVX.ini"));
    // Sign-in values stored for the start address: the report shows the user name and post data
    // escaped and the password only as asterisks.
    writeSiteValues(config, server.url("/"), SiteValues{"", false, "user<1>", "secret", "q=<v>"});
    const fs::path file = home.file("report.html");
    const int before = server.requestsFor("/");
    const auto r = runCli({"report", "--last", file.string(), "--offline"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(server.requestsFor("/"), before);
    const std::string text = page(file);
    EXPECT_TRUE(contains(text, "<META name=\"data2\" content=\"1111")) << text;
    EXPECT_TRUE(contains(text, "<META name=\"data3\" content=\"00000\">"));
    for (const char* part : {"◎ユーザ名：user&lt;1&gt;", "◎パスワード：******", "◎ポストするデータ：q=&lt;v&gt;",
                             "&#0254;</SPAN> オフライン</DL>"})
        EXPECT_TRUE(contains(text, part)) << part;
    // The password text itself appears nowhere in the report.
    EXPECT_FALSE(contains(text, "secret"));
}

TEST_F(ReportCli, ASaveStoresTheFactsThatTheSavedDataReportShows) {
    ASSERT_EQ(runCli({"save", "site", "--folder", home.file("saved").string()}).status, 0);
    const IniFile config(home.file("CORVX.ini"));
    // A save stores the looked-up status, address, modification time and server header in the
    // settings file, and writes StatusCode with CRLF line ends into the saved .exp.
    EXPECT_EQ(config.readString("site", "StatusCode"), "200 OK");
    EXPECT_EQ(config.readString("site", "DNS"), "127.0.0.1");
    EXPECT_EQ(config.readString("site", "LastModified"), "*45000.5");
    // The header is stored as received, with its markup intact; it is escaped only when a report
    // writes it.
    EXPECT_EQ(config.readString("site", "ServerSystem"), "Srv <img src=x onerror=alert(1)>");
    const std::string exp = test::readFileBytes(home.file("saved") / "site" / "site.exp");
    EXPECT_TRUE(contains(exp, "\r\nStatusCode=200 OK\r\n")) << exp;

    // Saved data is never looked up: the stored facts are shown.
    const int before = server.requestsFor("/");
    const fs::path file = home.file("saved.html");
    const auto r = runCli({"report", "site", file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(server.requestsFor("/"), before);
    const std::string text = page(file);
    for (const std::string& part :
         {std::string("<META name=\"data1\" content=\"OK\">"), std::string("<BODY><H1 id =\"savedName\">site</H1>"),
          std::string("<LI><SPAN id=\"Code\">ステータス：200 OK</SPAN>"),
          std::string("<LI><SPAN id=\"Server\">サーバソフト：Srv &lt;img src=x onerror=alert(1)&gt;</SPAN>"),
          "<LI><SPAN id=\"savedPlace\">保存場所：" + (home.file("saved") / "site").string() + "/</SPAN>"})
        EXPECT_TRUE(contains(text, part)) << part << "\n" << text;

    // Offline, a save of a new run stores empty facts over the old ones.
    ASSERT_EQ(runCli({"crawl", server.url("/")}).status, 0);
    const int beforeSave = server.requestsFor("/");
    ASSERT_EQ(runCli({"overwrite", "--offline"}).status, 0);
    EXPECT_EQ(server.requestsFor("/"), beforeSave);
    // The default "kept" would come back if the key were missing, so the empty result shows that
    // the keys were written with empty values, not removed.
    EXPECT_EQ(config.readString("site", "StatusCode", "kept"), "");
    EXPECT_EQ(config.readString("site", "DNS", "kept"), "");
}

TEST_F(ReportCli, AnExistingFileUsageAndUnknownData) {
    const fs::path file = home.file("report.html");
    test::writeFileBytes(file, "kept");
    // Without --yes, the question whether to overwrite the existing file is declined: exit 1 and
    // the file is left untouched.
    auto r = runCli({"report", "--last", file.string(), "--offline"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "上書きしますか？")) << r.err;
    EXPECT_EQ(test::readFileBytes(file), "kept");
    // --yes is a global option and comes before the command name.
    ASSERT_EQ(runCli({"--yes", "report", "--last", file.string(), "--offline"}).status, 0);
    EXPECT_TRUE(test::readFileBytes(file).starts_with("<HTML lang=\"ja\"><HEAD>"));

    // Each case is a usage error: a missing data name or file, an unknown option, too many
    // arguments, or the temporary data folder's name given as saved data.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"report"},
                                                 {"report", "--last"},
                                                 {"report", "--first", "f.html"},
                                                 {"report", "--last", "--offline"},
                                                 {"report", "a", "b", "c"},
                                                 {"report", "_TemporaryData", "f.html"}})
        EXPECT_EQ(runCli(args).status, 2) << args.size();
    // Unknown saved data fails with 1 before any report file is written.
    r = runCli({"report", "none", home.file("none.html").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(home.file("none.html")));
}

}  // namespace
}  // namespace corvane
