/*
 * Checks the search command, which builds a full-text database from a crawled site on first use,
 * prints one tab-separated line per hit and can write a results page. SetUp serves a start page
 * that answers a POST only with body q=1, a page behind Basic sign-in, a page that can raise
 * SIGINT and one that fails after the crawl; it stores the post data, crawls with a user name and
 * password, then sets crawled. The tests count server requests to see whether a search fetched
 * pages, then read the database files and the search history in CORVX.ini.
 */
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "common/base64.h"
#include "common/encoding.h"
#include "common/ini.h"
#include "sitedata/compressed_file.h"
#include "support/cli_run.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/temp_home.h"
#include "views/views_site.h"

// search on the last run and on saved data of a site served here: its
// start page takes form data, one page a password, one fails once crawled.
namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::runCli;

class SearchCli : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server.server();
        s.Post("/index.html", [](const httplib::Request& req, httplib::Response& res) {
            // Any body other than the post data stored below gets 400, so a hit on the start page
            // shows that the build sent the form data.
            if (req.body != "q=1") {
                res.status = 400;
                return;
            }
            res.set_content("<html><head><title>入口</title></head><body>ようこそ、入口です。"
                            "<a href=\"a.html\">a</a> <a href=\"secret.html\">s</a> <a href=\"broken.html\">b</a>"
                            "</body></html>",
                            "text/html; charset=utf-8");
        });
        // Only the probe before a crawl asks with GET.
        s.Get("/index.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<title>probe</title><body>no form data</body>", "text/html");
        });
        s.Get("/a.html", [this](const httplib::Request&, httplib::Response& res) {
            // When a test sets interruptBuild, serving a.html sends SIGINT to the process that
            // hosts this server, in the middle of the fetches.
            if (interruptBuild) kill(getpid(), SIGINT);
            res.set_content("<title>A &lt;page&gt;</title><body><p>ようこそ\tA</p>\n<p>second line</p></body>",
                            "text/html; charset=utf-8");
        });
        s.Get("/secret.html", [](const httplib::Request& req, httplib::Response& res) {
            // Only the credentials given to the crawl as /U:me and /P:pw are accepted; anything
            // else gets 401 with a Basic challenge.
            if (req.get_header_value("Authorization") != "Basic " + base64Encode("me:pw")) {
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"r\"");
                return;
            }
            res.set_content("<title>S</title><body>ようこそ内側へ</body>", "text/html; charset=utf-8");
        });
        s.Get("/broken.html", [this](const httplib::Request&, httplib::Response& res) {
            // During the crawl this page answers normally; once SetUp sets crawled it returns 500
            // with the same body, and its text is then absent from the database.
            if (crawled) res.status = 500;
            res.set_content("<title>B</title><body>ようこそ壊れたページ</body>", "text/html; charset=utf-8");
        });
        server.start();
        start = server.url("/index.html");
        // The post data is keyed by the start address, which makes the crawl and the later build
        // send q=1 to it as a POST.
        IniFile(home.file("CORVX.ini")).writeString("post data", start, "q=1");
        const auto crawl = runCli({"crawl", start, "/U:me", "/P:pw"});
        ASSERT_EQ(crawl.status, 0) << crawl.err;
        crawled = true;
    }

    // Counts every request the server has logged, the crawl's included, so tests compare values
    // taken before and after.
    int requests() const { return static_cast<int>(server.requests().size()); }

    test::NoProxyEnv noProxy;
    test::TempHome home;
    test::LocalHttpServer server;
    std::string start;
    std::atomic<bool> crawled{false};
    std::atomic<bool> interruptBuild{false};
};

TEST_F(SearchCli, BuildsOnceFromTheSiteAndPrintsOneLinePerHit) {
    const int before = requests();
    auto r = runCli({"search", "--last", "ようこそ"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The first search reports on stderr that the site has no database yet, then builds one.
    EXPECT_NE(r.err.find("このサイトの検索データベースがありません。"), std::string::npos) << r.err;
    // The start page as the form's POST, the password page with it, no record of the failing page.
    EXPECT_EQ(r.out, start + "\t入口\tようこそ、入口です。a s b\n" + server.url("/a.html") +
                         "\tA &lt;page&gt;\tようこそ A second line\n" + server.url("/secret.html") +
                         "\tS\tようこそ内側へ\n");
    EXPECT_NE(r.err.find("ようこそ の検索結果 3件\n"), std::string::npos) << r.err;
    // Only requests after the baseline are scanned, so the crawl's own POST does not count.
    bool posted = false;
    const auto seen = server.requests();
    for (std::size_t i = static_cast<std::size_t>(before); i < seen.size(); ++i)
        posted = posted || (seen[i].method == "POST" && seen[i].target == "/index.html");
    EXPECT_TRUE(posted);
    EXPECT_TRUE(fs::is_regular_file(home.file("_TemporaryData") / "Search.dbf"));
    // The database is read as code page 932, and the failing page's text must not be in it.
    EXPECT_EQ(cp932ToUtf8(test::readFileBytes(home.file("_TemporaryData") / "Search.dbf")).find("壊れた"),
              std::string::npos);

    // The second run asks nothing and sends nothing.
    const int built = requests();
    const auto again = runCli({"search", "--last", "ようこそ"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, r.out);
    EXPECT_EQ(again.err.find("データベースがありません"), std::string::npos) << again.err;
    EXPECT_EQ(requests(), built);
    // The history is kept under Any Site with each term followed by #$; searching the same term
    // twice leaves a single entry.
    EXPECT_EQ(IniFile(home.file("CORVX.ini")).readString("Any Site", "search"), "ようこそ#$");

    // No hit is no failure.
    const auto none = runCli({"search", "--last", "見つからない"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("見つからない の検索結果 0件"), std::string::npos) << none.err;
}

TEST_F(SearchCli, SavedDataGetsItsOwnCompressedDatabase) {
    const fs::path saved = home.file("saved");
    ASSERT_EQ(runCli({"save", "mysite", "--folder", saved.string(), "--offline"}).status, 0);
    // The last run's database, built after the save, is not the saved data's.
    ASSERT_EQ(runCli({"search", "--last", "入口"}).status, 0);
    const fs::path last = home.file("_TemporaryData") / "Search.dbf";
    const std::string lastBytes = test::readFileBytes(last);
    const auto r = runCli({"search", "mysite", "内側"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("このサイトの検索データベースがありません。"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, server.url("/secret.html") + "\tS\tようこそ内側へ\n");
    // The saved data's database is kept compressed as Search.cvz, and building it leaves the last
    // run's Search.dbf byte for byte as it was.
    EXPECT_TRUE(fs::is_regular_file(saved / "mysite" / "Search.cvz"));
    EXPECT_FALSE(fs::exists(saved / "mysite" / "Search.dbf"));
    EXPECT_EQ(test::readFileBytes(last), lastBytes);
    EXPECT_NE(cp932ToUtf8(expandFile(saved / "mysite" / "Search.cvz")).find("ようこそ内側へ"), std::string::npos);
    // Once saved, the last run is that data's too: one history.
    EXPECT_EQ(IniFile(home.file("CORVX.ini")).readString("mysite", "search"), "入口#$内側#$");

    // Damaged, it is reported and nothing is searched.
    test::writeFileBytes(saved / "mysite" / "Search.cvz", "not bzip2");
    const auto broken = runCli({"search", "mysite", "内側"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("検索データを読み込めません。"), std::string::npos) << broken.err;
    EXPECT_EQ(broken.out, "");
}

TEST_F(SearchCli, DecliningOrCancellingLeavesNoDatabase) {
    // --no declines the question that comes before the build: the search fails with 1 and no
    // database is written.
    auto r = runCli({"--no", "search", "--last", "ようこそ"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("全文検索を実行できませんでした。"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(home.file("_TemporaryData") / "Search.dbf"));

    // Ctrl-C while the pages are asked for, and Yes to the question.
    interruptBuild = true;
    r = runCli({"search", "--last", "ようこそ"});
    EXPECT_EQ(r.status, 1);
    // The cancelled build removes its work files, so neither the database nor url.tmp in the home
    // is left.
    EXPECT_NE(r.err.find("データベースの作成を中止すると"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(home.file("_TemporaryData") / "Search.dbf"));
    EXPECT_FALSE(fs::exists(home.file("url.tmp")));
}

TEST_F(SearchCli, UsageAndThePageFile) {
    // An empty term, a missing term and --page without a file are usage errors.
    EXPECT_EQ(runCli({"search", "--last", ""}).status, 2);
    EXPECT_EQ(runCli({"search", "--last"}).status, 2);
    EXPECT_EQ(runCli({"search", "--last", "w", "--page"}).status, 2);

    const fs::path page = home.file("page.html");
    auto r = runCli({"search", "--last", "ようこそ", "--page", page.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = test::readFileBytes(page);
    const std::string html = cp932ToUtf8(bytes);
    // The results page is code page 932 HTML: the term is shown in red next to the hit count,
    // offered again as a history option, and the titles stay escaped.
    EXPECT_NE(html.find("<FONT color=\"red\">ようこそ</FONT> の検索結果 <B>3</B>件<HR>"), std::string::npos);
    EXPECT_NE(html.find("<OPTION value=\"ようこそ\"></OPTION>"), std::string::npos);
    EXPECT_NE(html.find("A &lt;page&gt;"), std::string::npos);
    // An existing file is replaced only when the answer is Yes.
    test::writeFileBytes(page, "kept");
    // An existing page file raises the overwrite question; left unanswered, it is declined.
    r = runCli({"search", "--last", "ようこそ", "--page", page.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(test::readFileBytes(page), "kept");
    r = runCli({"--yes", "search", "--last", "ようこそ", "--page", page.string()});
    EXPECT_EQ(r.status, 0);
    // With --yes the same search writes the same bytes again.
    EXPECT_EQ(test::readFileBytes(page), bytes);
}

// The fixture site (tests/data/site) crawled and searched: the database
// holds what the pages say, in the page list's order.
TEST(SearchCliSite, TheFixtureSiteGivesItsDatabase) {
    test::NoProxyEnv noProxy;
    test::TempHome home;
    test::LocalHttpServer server;
    // CORVANE_TEST_DATA has to be set to the test data folder that holds site and search.
    const fs::path data = fs::path(std::getenv("CORVANE_TEST_DATA"));
    server.server().set_mount_point("/", (data / "site").string());
    server.start();
    ASSERT_EQ(runCli({"crawl", server.url("/index.html")}).status, 0);
    const auto r = runCli({"search", "--last", "ようこそ"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              server.url("/index.html") + "\tトップページ\tようこそ A Sub Sub without slash Missing  Outside Mail \n");
    // The port is the server's: the expected file names 8631.
    std::string built = test::readFileBytes(home.file("_TemporaryData") / "Search.dbf");
    const std::string host = server.url("");
    // Each occurrence of this server's address is rewritten to the one the expected file holds, so
    // the comparison does not depend on the port the server got.
    for (auto at = built.find(host); at != std::string::npos; at = built.find(host, at))
        built.replace(at, host.size(), "http://127.0.0.1:8631");
    EXPECT_EQ(built, test::readFileBytes(data / "search" / "site.dbf"));
}

// Repeats s n times; zero or a negative n gives an empty string.
std::string times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A database made by hand (tests/data/search/README.md) on the views
// fixture's last run: the hits printed and the search page written.
TEST(SearchCliPage, AThreePageDatabaseGivesItsPageByteForByte) {
    test::TempHome home;
    SiteModel scratch;
    ASSERT_TRUE(test::loadViewsSite(home.path(), scratch).loaded());
    const fs::path data = fs::path(std::getenv("CORVANE_TEST_DATA")) / "search";
    // The database is copied in ready-made, so the search finds it present and builds nothing.
    fs::copy_file(data / "three_pages.dbf", home.file("_TemporaryData") / "Search.dbf");
    // One earlier term in the history, so the new term has to be appended after it.
    IniFile(home.file("CORVX.ini")).writeString("Any Site", "search", "過去の語#$");
    const fs::path page = home.file("page.html");

    const auto r = runCli({"search", "--last", "案内", "--page", page.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Hits are printed as the database stores them: the title's markup and the excerpt's &lt; and
    // <b> pass through unchanged, and a local file path stands as an address.
    EXPECT_EQ(r.out, "http://127.0.0.1:8631/index.html\tトップページ\tようこそ このサイトの案内です。\n"
                     "http://127.0.0.1:8631/a.html?x=1&y=\"2\"\t<script>alert(1)</script> 案内\t"
                     "前置きの文章が続きます、" + times("い", 20) + " ここで 1 &lt; 2 <b> の案内があり、後半は " +
                     times("う", 46) + "\n"
                     "/srv/site/ローカル 案内.html\tローカル\t案内だけの短いページ\n");
    EXPECT_NE(r.err.find("案内 の検索結果 3件\n"), std::string::npos) << r.err;
    EXPECT_EQ(test::readFileBytes(page), test::readFileBytes(data / "three_pages.html"));
    EXPECT_EQ(IniFile(home.file("CORVX.ini")).readString("Any Site", "search"), "過去の語#$案内#$");
}

}  // namespace
}  // namespace corvane
