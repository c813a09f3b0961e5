/*
 * Runs SearchDatabaseBuilder over models whose pages point at a local test server, a local file
 * and the crawl's cache folder. It checks the records, the database file, the url.tmp list and
 * what is left in the work folders. Site installs handlers for a POST-only start page, a
 * Basic-auth page, a 500 page, a folder index and a page the cache should answer, and its options
 * method fills in the form data and credentials those handlers expect. Each build goes through run
 * with a stop flag, a prompter for the cancel question and an observer that receives progress
 * labels.
 */
#include "search/database_builder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "common/base64.h"
#include "common/encoding.h"
#include "search/search_record.h"
#include "sitedata/compressed_file.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"

// Building Search.dbf from the pages of a model: where each body comes
// from, what the file holds, and how a build ends.
namespace corvane {
namespace {

namespace fs = std::filesystem;

// Each page has unknown date and size and an HTML type, and its title is the text after the last
// slash, so records can be told apart by title.
PageEntry page(std::string address, std::string row, std::string referrer = {}) {
    PageEntry p;
    p.title = "title of " + address.substr(address.rfind('/') + 1);
    // The row names the crawl's cache file: row "5" is answered by cache5.htm in the first test.
    p.row = std::move(row);
    p.address = std::move(address);
    p.date = "??";
    p.size = "??";
    p.type = "text/html#%10";
    p.referrer = std::move(referrer);
    return p;
}

// A site whose start page takes form data only, one page wants a password
// and one fails.
class Site {
public:
    Site() {
        auto& s = server.server();
        s.Post("/index.html", [](const httplib::Request& req, httplib::Response& res) {
            // Any other body gets a 400, so the start page yields text only when exactly this form
            // data is posted.
            if (req.body != "user=a&x=1") res.status = 400;
            else res.set_content("<title>t</title><body>投稿された開始ページ</body>", "text/html");
        });
        s.Get("/a.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<body><p>page a</p></body>", "text/html");
        });
        s.Get("/secret.html", [](const httplib::Request& req, httplib::Response& res) {
            // Matches the me and pw that the options method sets as credentials.
            if (req.get_header_value("Authorization") == "Basic " + base64Encode("me:pw")) {
                res.set_content("<body>behind the password</body>", "text/html");
                return;
            }
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"x\"");
        });
        s.Get("/broken.html", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("<body>an error page</body>", "text/html");
        });
        s.Get("/dir/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<body>folder index</body>", "text/html");
        });
        // The first test expects no request here, because the cache copy for its row is used
        // instead.
        s.Get("/cached.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<body>asked again</body>", "text/html");
        });
        server.start();
        model.identity.startAddress = server.url("/index.html");
    }

    // window is how many pages are taken side by side; the second test shows the written file does
    // not depend on it.
    SearchBuildOptions options(const SearchDatabasePlace& place, int window = 1) const {
        SearchBuildOptions o;
        o.place = place;
        o.fetch.startAddress = model.identity.startAddress;
        o.fetch.postData = "user=a&x=1";
        o.fetch.authUserName = "me";
        o.fetch.authPassword = "pw";
        o.window = window;
        return o;
    }

    test::NoProxyEnv noProxy;
    test::LocalHttpServer server;
    SiteModel model;
};

class Steps : public SearchBuildObserver {
public:
    void progress(std::size_t, std::size_t, const std::string& label) override { labels.push_back(label); }
    std::vector<std::string> labels;
};

std::vector<std::string> addresses(const SearchDatabase& db) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < db.size(); ++i) out.emplace_back(db.record(i).address);
    return out;
}

TEST(SearchDatabaseBuilder, EachPageOnceInListOrderFromWhereItsBodyIs) {
    Site site;
    test::TempDir home;
    const fs::path local = home.path() / "local.html";
    test::writeFileBytes(local, "<body>a local file</body>");
    const SearchDatabasePlace place = temporarySearchDatabasePlace(home.path());
    fs::create_directories(place.cacheFolder());
    test::writeFileBytes(place.cacheFolder() / "cache5.htm", "<body>the crawl's copy</body>");
    // A stale work file that the build is expected to remove.
    test::writeFileBytes(place.workFolder / "Data.dbf", "old");
    for (const PageEntry& p : {page(site.server.url("/index.html"), "0"), page(site.server.url("/a.html"), "1",
                                                                                site.server.url("/index.html")),
                               page(site.server.url("/secret.html"), "2"), page(site.server.url("/broken.html"), "3"),
                               page(site.server.url("/dir/[default]"), "4"), page(site.server.url("/cached.html"), "5"),
                               page(site.server.url("/dir/"), "6"), page(local.string(), "7")})
        site.model.addPage(p);

    std::atomic<bool> stop{false};
    test::ScriptedPrompter prompter;
    Steps steps;
    const SearchBuildResult r = SearchDatabaseBuilder(site.model, site.options(place)).run(stop, prompter, steps);
    ASSERT_EQ(r.outcome, SearchBuildOutcome::Complete) << r.failure;
    EXPECT_TRUE(prompter.asked.empty());
    // Eight entries give six records: the 500 page is dropped, and the "[default]" entry and the
    // later "/dir/" entry name the same page, which is taken once at the position of the first.
    EXPECT_EQ(addresses(r.database),
              (std::vector<std::string>{site.server.url("/index.html"), site.server.url("/a.html"),
                                        site.server.url("/secret.html"), site.server.url("/dir/"),
                                        site.server.url("/cached.html"), local.string()}));
    EXPECT_EQ(r.records, 6u);
    EXPECT_EQ(r.database.record(0).text, "投稿された開始ページ");
    EXPECT_EQ(r.database.record(0).title, "title of index.html");
    EXPECT_EQ(r.database.record(2).text, "behind the password");
    EXPECT_EQ(r.database.record(4).text, "the crawl's copy");
    EXPECT_EQ(r.database.record(5).text, "a local file");
    EXPECT_EQ(steps.labels.size(), 8u);
    // One label per list entry, eight in all, counting the failed page and the duplicate too.
    EXPECT_EQ(steps.labels.back(), "ベースを作成しています...(8/8)");

    // The start page went as the form's POST, the others with their referrer.
    const auto seen = site.server.requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].method, "POST");
    // The start page is posted over HTTP/1.0 with its own address as the referrer.
    EXPECT_EQ(seen[0].version, "HTTP/1.0");
    EXPECT_EQ(seen[0].value("Referer"), site.server.url("/index.html"));
    EXPECT_EQ(site.server.requestsFor("/a.html"), 1);
    EXPECT_EQ(site.server.requestsFor("/cached.html"), 0);
    EXPECT_EQ(site.server.requestsFor("/dir/"), 1);
    for (const auto& s : seen)
        if (s.target == "/a.html") EXPECT_EQ(s.value("Referer"), site.server.url("/index.html"));

    // The file is the database; url.tmp lists every page taken; the work files went.
    EXPECT_EQ(cp932ToUtf8(test::readFileBytes(place.plainFile())), r.database.text());
    // url.tmp names each page tried once, including the failed 500 page, but leaves out the
    // duplicate folder entry.
    EXPECT_EQ(test::readFileBytes(place.builtList()),
              site.server.url("/index.html") + "\r\n" + site.server.url("/a.html") + "\r\n" +
                  site.server.url("/secret.html") + "\r\n" + site.server.url("/broken.html") + "\r\n" +
                  site.server.url("/dir/") + "\r\n" + site.server.url("/cached.html") + "\r\n" + local.string() +
                  "\r\n");
    // For a temporary place the cache folder, the old work file and any packed file are gone after
    // a build.
    EXPECT_FALSE(fs::exists(place.cacheFolder()));
    EXPECT_FALSE(fs::exists(place.workFolder / "Data.dbf"));
    EXPECT_FALSE(fs::exists(place.packedFile()));
}

TEST(SearchDatabaseBuilder, PagesSideBySideWriteTheSameFile) {
    Site site;
    // Each address is unique through ?n=; every fifth of the 60, 12 in all, hits the 500 page,
    // which leaves the 48 records expected.
    for (int i = 0; i < 60; ++i)
        site.model.addPage(page(site.server.url(i % 5 == 0 ? "/broken.html" : i % 2 ? "/a.html" : "/secret.html") +
                                    "?n=" + std::to_string(i),
                                std::to_string(i)));
    std::string files[2];
    for (int window : {1, 6}) {
        test::TempDir home;
        const SearchDatabasePlace place = temporarySearchDatabasePlace(home.path());
        std::atomic<bool> stop{false};
        test::ScriptedPrompter prompter;
        SearchBuildObserver quiet;
        const auto r = SearchDatabaseBuilder(site.model, site.options(place, window)).run(stop, prompter, quiet);
        ASSERT_EQ(r.outcome, SearchBuildOutcome::Complete);
        EXPECT_EQ(r.records, 48u);
        files[window == 1 ? 0 : 1] = test::readFileBytes(place.plainFile());
    }
    EXPECT_EQ(files[0], files[1]);
}

TEST(SearchDatabaseBuilder, CancelAsksAndYesLeavesNoDatabase) {
    Site site;
    for (int i = 0; i < 3; ++i) site.model.addPage(page(site.server.url("/a.html?n=" + std::to_string(i)), "0"));
    for (const PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
        test::TempDir home;
        const SearchDatabasePlace place = temporarySearchDatabasePlace(home.path());
        // The stop flag is already set when run starts, so the cancel question is asked before any
        // page.
        std::atomic<bool> stop{true};
        test::ScriptedPrompter prompter;
        prompter.script.push_back(answer);
        SearchBuildObserver quiet;
        const auto r = SearchDatabaseBuilder(site.model, site.options(place)).run(stop, prompter, quiet);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text,
                  "データベースの作成を中止するとサイト内全文検索を利用できません。よろしいですか？");
        EXPECT_EQ(prompter.asked[0].caption, "確認");
        if (answer == PromptAnswer::Yes) {
            EXPECT_EQ(r.outcome, SearchBuildOutcome::Cancelled);
            EXPECT_FALSE(fs::exists(place.plainFile()));
            EXPECT_FALSE(fs::exists(place.builtList()));
            // Answering Yes leaves the folder empty: neither the database nor url.tmp is written.
            EXPECT_TRUE(fs::is_empty(place.folder));
        } else {
            EXPECT_EQ(r.outcome, SearchBuildOutcome::Complete);
            // Answering No clears the stop flag so the build carries on to the end.
            EXPECT_FALSE(stop);
            EXPECT_EQ(r.database.size(), 3u);
            // The only file left is the database itself.
            EXPECT_EQ(std::distance(fs::directory_iterator(place.folder), fs::directory_iterator()), 1);
        }
    }
}

TEST(SearchDatabaseBuilder, SavedDataKeepsItsDatabaseCompressedAndAnExtensionAddsOnlyNewPages) {
    Site site;
    test::TempDir saved;
    const SearchDatabasePlace place = savedSearchDatabasePlace(saved.path());
    site.model.addPage(page(site.server.url("/a.html"), "0"));
    site.model.addPage(page(site.server.url("/dir/"), "1"));
    std::atomic<bool> stop{false};
    test::ScriptedPrompter prompter;
    SearchBuildObserver quiet;
    auto first = SearchDatabaseBuilder(site.model, site.options(place)).run(stop, prompter, quiet);
    ASSERT_EQ(first.outcome, SearchBuildOutcome::Complete);
    // A saved place keeps only the packed file; the plain one is not left behind.
    EXPECT_FALSE(fs::exists(place.plainFile()));
    const std::string before = expandFile(place.packedFile());
    EXPECT_EQ(cp932ToUtf8(before), first.database.text());

    // The resumed crawl found one more page; url.tmp names the pages done,
    // the database the pages it holds.
    site.model.addPage(page(site.server.url("/secret.html"), "2"));
    // The request count before extending; it must not grow, since a.html is already listed in
    // url.tmp.
    const int asked = site.server.requestsFor("/a.html");
    SearchBuildOptions extend = site.options(place);
    extend.extend = true;
    auto second = SearchDatabaseBuilder(site.model, extend).run(stop, prompter, quiet);
    ASSERT_EQ(second.outcome, SearchBuildOutcome::Complete);
    EXPECT_EQ(second.records, 1u);
    EXPECT_EQ(site.server.requestsFor("/a.html"), asked);
    const std::string after = expandFile(place.packedFile());
    // The new record is appended after the old bytes rather than merged in, so the tail alone
    // parses as one record.
    ASSERT_TRUE(after.starts_with(before));
    EXPECT_EQ(SearchDatabase::fromText(cp932ToUtf8(after.substr(before.size()))).record(0).text, "behind the password");
    EXPECT_EQ(second.database.size(), 3u);

    // Without url.tmp there is nothing to extend: the database is written anew.
    fs::remove(place.builtList());
    auto third = SearchDatabaseBuilder(site.model, extend).run(stop, prompter, quiet);
    ASSERT_EQ(third.outcome, SearchBuildOutcome::Complete);
    // With the list gone all three pages are fetched again and the database holds only them.
    EXPECT_EQ(third.records, 3u);
    EXPECT_EQ(third.database.size(), 3u);
}

}  // namespace
}  // namespace corvane
