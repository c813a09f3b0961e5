/*
 * Serves a UTF-8 page and an empty page from a local HTTP server, then runs the page-report
 * subcommand against them and against local files. The report is HTML in CP932, written to a named
 * file or to stdout for "-", and replacing an existing file needs --yes. When no source arrives
 * the run exits 1 and writes no file; a missing output argument exits 2.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "common/encoding.h"
#include "support/cli_run.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/temp_home.h"

// page-report of pages served here and of a local file.
namespace corvane {
namespace {

using test::runCli;

// UTF-8, so the report meets a character code page 932 lacks.
const std::string kPage =
    "<html><head><meta charset=\"utf-8\"><title>A &amp; B &lt;日本&gt;</title></head>\r\n"
    "<body><h1>見出し</h1><h1><img src=\"logo.png\" alt=\"ロゴ\"></h1>\r\n"
    "<h2>絵文字\U0001F600</h2></body></html>\r\n";

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

class PageReportCli : public ::testing::Test {
protected:
    // Handlers are registered before start so both paths answer from the first request. The page
    // carries a fixed Last-Modified header for the date line.
    void SetUp() override {
        server.server().Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Last-Modified", "Tue, 15 Nov 1994 08:12:31 GMT");
            res.set_content(kPage, "text/html");
        });
        server.server().Get("/empty.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "text/html");
        });
        server.start();
    }
    // Members are built in declaration order and destroyed in reverse, so the server starts after
    // the other two and stops before them.
    test::NoProxyEnv noProxy;
    test::TempHome home;
    test::LocalHttpServer server;
};

// toUtf8Exact must decode the whole file as CP932. The two H1 elements give rowspan=2, and the
// second, holding only an image, is listed by its alt text after a red marker. The emoji, absent
// from CP932, becomes &#128512;, the decimal form of U+1F600. The time 17:12:31 is the header's
// 08:12:31 GMT plus nine hours, and the size is kPage's UTF-8 byte count.
TEST_F(PageReportCli, WritesTheReportInCodePage932) {
    const auto file = home.file("report.html");
    const auto r = runCli({"page-report", server.url("/page.html"), file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = test::readFileBytes(file);
    const auto text = toUtf8Exact(bytes, "CP932");
    ASSERT_TRUE(text) << "not code page 932";
    EXPECT_TRUE(contains(bytes, fromUtf8("<title>ページプロパティ</title>", "CP932")));
    for (const std::string& part : {
             std::string("<li><b>タイトル</b><br>A &amp; B &lt;日本&gt;</li>"),
             "<li><b>URL</b><br>" + server.url("/page.html") + "</li>",
             std::string("<li><b>最終更新日</b> 11/15/1994 17:12:31</li>"),
             std::string("<li><b>文字コード</b> utf-8</li>"),
             "<li><b>ファイルサイズ</B> " + std::to_string(kPage.size()) + "バイト</li>",
             std::string("<tr><td rowspan=2>H1要素</td><td>見出し</td></tr>"
                         "<tr><td><font color=\"red\">[ALT属性]</font> ロゴ</td></tr>"),
             std::string("<tr><td rowspan=1>H2要素</td><td>絵文字&#128512;</td></tr>"),
         })
        EXPECT_TRUE(contains(*text, part)) << part << "\n" << *text;

    // "-" writes the same bytes to stdout.
    const auto toStdout = runCli({"page-report", server.url("/page.html"), "-"});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, bytes);
}

TEST_F(PageReportCli, AnExistingFileIsReplacedOnlyOnYes) {
    const auto file = home.file("report.html");
    test::writeFileBytes(file, "kept");
    const auto kept = runCli({"page-report", server.url("/page.html"), file.string()});
    EXPECT_EQ(kept.status, 1);
    EXPECT_TRUE(contains(kept.err, "上書きしますか？")) << kept.err;
    EXPECT_EQ(test::readFileBytes(file), "kept");
    ASSERT_EQ(runCli({"--yes", "page-report", server.url("/page.html"), file.string()}).status, 0);
    EXPECT_TRUE(test::readFileBytes(file).starts_with("<html><head>"));
}

// An unreachable loopback port, an empty body and a missing local file all count as no source.
TEST_F(PageReportCli, NothingArrivingExitsOne) {
    const auto file = home.file("report.html");
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/";
    for (const std::string& address :
         {unreachable, server.url("/empty.html"), (home.path() / "missing.html").string()}) {
        const auto r = runCli({"page-report", address, file.string()});
        EXPECT_EQ(r.status, 1) << address;
        EXPECT_TRUE(contains(r.err, "(ソースを取得できません。)")) << r.err;
        EXPECT_FALSE(std::filesystem::exists(file)) << address;
    }
    EXPECT_EQ(runCli({"page-report", server.url("/page.html")}).status, 2);
}

// The file time is set to 19:05:06 UTC on 2 February, which plus nine hours gives the expected
// 02/03/2001 04:05:06. The charset is read from the meta tag, and 本文です counts as four characters.
TEST_F(PageReportCli, ALocalPageIsDatedByItsFile) {
    const auto page = home.file("local.html");
    test::writeFileBytes(page, fromUtf8("<meta charset=\"shift_jis\"><title>ローカル</title><body>本文です</body>", "CP932"));
    using namespace std::chrono;
    // 2001-02-03 04:05:06 in Tokyo.
    const sys_seconds written = sys_days(year(2001) / February / 2) + hours(19) + minutes(5) + seconds(6);
    std::filesystem::last_write_time(page, file_clock::from_sys(written));
    const auto r = runCli({"page-report", page.string(), "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = cp932ToUtf8(r.out);
    EXPECT_TRUE(contains(text, "<li><b>タイトル</b><br>ローカル</li>")) << text;
    EXPECT_TRUE(contains(text, "<li><b>URL</b><br>" + page.string() + "</li>")) << text;
    EXPECT_TRUE(contains(text, "<li><b>最終更新日</b> 02/03/2001 04:05:06</li>")) << text;
    EXPECT_TRUE(contains(text, "<li><b>文字コード</b> shift_jis</li>")) << text;
    EXPECT_TRUE(contains(text, "<li><b>本文の文字数</b> 4<br>")) << text;
}

}  // namespace
}  // namespace corvane
