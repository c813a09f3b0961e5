/*
 * Checks the refresh command, on the last run and on saved data, against a local site that changes
 * after it is crawled. ChangingSite serves four paths and switches, through its shared changed
 * flag, from the crawl's content to a later one: a new title for a.html and 404s for sub/b.html
 * and img/x.png. Each test crawls first, sets changed, runs refresh, then reads the stored data
 * files back through dataFile and count to see what moved and what the printed summary says.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "common/base64.h"
#include "sitedata/compressed_file.h"
#include "support/cli_run.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/temp_home.h"

// refresh pages|resources on the last run and on saved data.
namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::runCli;

// A small site that changes after its crawl: a page and a picture go, each
// the only file of its folder, and a title changes.
struct ChangingSite {
    // Handlers read changed on each request, so setting it after the crawl alters every later
    // answer without a restart; start comes only after all routes are registered.
    ChangingSite() {
        auto& s = server.server();
        s.Get("/index.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>Top</title></head><body><a href=\"a.html\">a</a>"
                            "<a href=\"sub/b.html\">b</a><img src=\"img/x.png\"></body></html>",
                            "text/html");
        });
        s.Get("/a.html", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(changed ? "<title>New A</title>" : "<title>Old A</title>", "text/html");
        });
        s.Get("/sub/b.html", [this](const httplib::Request&, httplib::Response& res) {
            if (changed) res.status = 404;
            else res.set_content("<title>B</title>", "text/html");
        });
        s.Get("/img/x.png", [this](const httplib::Request&, httplib::Response& res) {
            if (changed) res.status = 404;
            else res.set_content("PNG", "image/png");
        });
        server.start();
    }
    test::LocalHttpServer server;
    // Atomic because the test thread writes it while the server's handler threads read it.
    std::atomic<bool> changed{false};
};

// Reads a stored data file whether it is the plain .cvx or the compressed .cvz; when both exist
// the .cvx wins, and a .cvz is expanded to its plain bytes.
std::string dataFile(const fs::path& folder, const std::string& stem) {
    if (fs::exists(folder / (stem + ".cvx"))) return test::readFileBytes(folder / (stem + ".cvx"));
    return expandFile(folder / (stem + ".cvz"));
}

// Counts occurrences that may overlap, since each search restarts one past the last hit: "aaa"
// holds "aa" twice.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(RefreshCli, MovedFilesGoToTheErrorListOnceAndTheirFoldersWithThem) {
    test::NoProxyEnv noProxy;
    test::TempHome home;
    ChangingSite site;
    ASSERT_EQ(runCli({"crawl", site.server.url("/index.html")}).status, 0);
    site.changed = true;
    const fs::path temp = home.path() / "_TemporaryData";

    auto r = runCli({"refresh", "pages", "--last"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, site.server.url("/sub/b.html") +
                         "\tHTTP/1.1 404 Not Found\n"
                         "サイト内ページの更新が完了しました。\n"
                         "1個のファイルをエラー一覧に移動し、1個のフォルダを削除しました。\n"
                         "ファイル一覧の表示を更新するには、サイトデータに名前を付けて保存し、開き直してください。\n");
    // With no List.cvz left, dataFile has to read the plain List.cvx.
    EXPECT_FALSE(fs::exists(temp / "List.cvz"));
    const std::string pages = dataFile(temp, "List");
    // Titles are kept in Base64.
    EXPECT_NE(pages.find(base64Encode("New A")), std::string::npos);
    EXPECT_EQ(pages.find("sub/b.html"), std::string::npos);
    // The sub folder, whose only file is gone, also leaves the folder list.
    EXPECT_EQ(dataFile(temp, "Path").find("sub"), std::string::npos);

    // Again: nothing new to move, and no second error entry.
    r = runCli({"refresh", "pages", "--last"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("データ内にエラーは見つかりませんでした。"), std::string::npos) << r.out;
    EXPECT_EQ(count(dataFile(temp, "Error"), "sub/b.html"), 1u);

    r = runCli({"refresh", "resources", "--last"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("サイト内リソースの更新が完了しました。\n1個のファイルをエラー一覧に移動し、1個のフォルダを削除しました。"),
              std::string::npos)
        << r.out;
    r = runCli({"open", "--last"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Of the three crawled pages, b.html is gone, and the one resource, the picture, has been
    // moved to the errors.
    EXPECT_NE(r.out.find("ページ数 2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("リソース数 0\n"), std::string::npos) << r.out;
}

TEST(RefreshCli, SavedDataIsSavedOverWithTheFreshValues) {
    test::NoProxyEnv noProxy;
    test::TempHome home;
    ChangingSite site;
    ASSERT_EQ(runCli({"crawl", site.server.url("/index.html")}).status, 0);
    const fs::path saved = home.path() / "saved";
    ASSERT_EQ(runCli({"save", "site", "--folder", saved.string()}).status, 0);
    site.changed = true;
    // --only limits the refresh to a.html, whose fetch succeeds, so no error is reported and the
    // saved List gets the new title.
    auto r = runCli({"refresh", "pages", "site", "--only", site.server.url("/a.html")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("データ内にエラーは見つかりませんでした。\nファイル一覧の表示を更新するには、サイトデータを上書き保存し、"
                         "読み込み直してください。\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(dataFile(saved / "site", "List").find(base64Encode("New A")), std::string::npos);
    // An --only address that is not in the data fails with 1; an unknown kind or a missing data
    // name is a usage error with 2.
    EXPECT_EQ(runCli({"refresh", "pages", "site", "--only", "http://127.0.0.1:1/none.html"}).status, 1);
    EXPECT_EQ(runCli({"refresh", "links", "site"}).status, 2);
    EXPECT_EQ(runCli({"refresh", "pages"}).status, 2);
}

}  // namespace
}  // namespace corvane
