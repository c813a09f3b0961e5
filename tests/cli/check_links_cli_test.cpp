/*
 * Drives the check-links command of the command-line program against two local servers, one of
 * them serving a page that links three addresses on the other plus a mail address. Each test first
 * crawls that page so the external links land in the last run's data. It then checks them with
 * various switches and reads back the outer list, which may be stored plain (.cvx) or compressed
 * (.cvz). The asked counter shows whether a run sent requests, which lets the tests prove that
 * runs over entries already checked stay silent.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "sitedata/compressed_file.h"
#include "sitedata/data_files.h"
#include "support/cli_run.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/temp_home.h"

// check-links on the last run and on saved data, from the command line.
namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::runCli;

// A site whose one page links to three addresses on another host and to a
// mail address.
struct LinkedSites {
    // Only answered requests count in asked; the 429 reply for busy.png is counted in busy alone.
    LinkedSites() {
        other.server().Get("/ok.html", [this](const httplib::Request&, httplib::Response& res) {
            ++asked;
            res.set_header("Last-Modified", "Sun, 06 Nov 1994 08:49:37 GMT");
            res.set_content("fine", "text/html");
        });
        other.server().Get("/gone.html", [this](const httplib::Request&, httplib::Response& res) {
            ++asked;
            res.status = 404;
        });
        other.server().Get("/busy.png", [this](const httplib::Request&, httplib::Response& res) {
            // The first request gets 429 with a one-second Retry-After and later ones succeed, so
            // a checker that retries reports 200 OK and busy ends at 2.
            if (++busy == 1) {
                res.status = 429;
                res.set_header("Retry-After", "1");
                return;
            }
            ++asked;
            res.set_content("PNG", "image/png");
        });
        other.start();
        site.server().Get("/index.html", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>top</title></head><body>"
                            "<a href=\"" + other.url("/ok.html") + "\">a</a>"
                            "<a href=\"" + other.url("/gone.html") + "\">b</a>"
                            "<a href=\"" + other.url("/busy.png") + "\">c</a>"
                            "<a href=\"mailto:info@example.jp\">m</a></body></html>",
                            "text/html");
        });
        site.start();
    }
    test::LocalHttpServer other, site;
    // Atomic because the handlers may run on threads other than the test's while the test reads
    // the counts.
    std::atomic<int> asked{0}, busy{0};
};

// Reads the plain OuterList.cvx if it exists, otherwise expands the compressed OuterList.cvz.
std::string outerList(const fs::path& folder) {
    const fs::path plain = folder / "OuterList.cvx";
    if (fs::exists(plain)) return test::readFileBytes(plain);
    return expandFile(folder / "OuterList.cvz");
}

TEST(CheckLinksCli, TheLastRunAndSavedDataKeepWhatWasChecked) {
    test::NoProxyEnv noProxy;
    test::TempHome home;
    LinkedSites sites;
    ASSERT_EQ(runCli({"crawl", sites.site.url("/index.html")}).status, 0);

    auto r = runCli({"check-links", "--last", "--pause", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(sites.other.url("/ok.html") + "\tHTTP/1.1 200 OK\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(sites.other.url("/gone.html") + "\tHTTP/1.1 404 Not Found\t"), std::string::npos);
    EXPECT_NE(r.out.find(sites.other.url("/busy.png") + "\tHTTP/1.1 200 OK\t"), std::string::npos);
    // Mail addresses are listed apart, not as external links.
    EXPECT_EQ(r.out.find("mailto:"), std::string::npos);
    // The output is expected to end with the unchecked count line at zero, after one line per
    // checked address.
    EXPECT_TRUE(r.out.ends_with("未チェック 0\n")) << r.out;
    EXPECT_EQ(sites.busy.load(), 2);

    // The last run's folder holds plain files only, and its count.
    const fs::path temp = home.path() / "_TemporaryData";
    // The last run's folder is expected to keep only the plain list, and its .exp file must record
    // zero unchecked outer links.
    EXPECT_FALSE(fs::exists(temp / "OuterList.cvz"));
    EXPECT_NE(outerList(temp).find("HTTP/1.1 404 Not Found"), std::string::npos);
    EXPECT_EQ(test::readFileBytes(temp / "_TemporaryData.exp").find("unchecked_outerlinks=0") != std::string::npos,
              true);
    EXPECT_EQ(runCli({"open", "--last"}).status, 0);

    // Saved, the results go along; checking only the unchecked ones asks nothing.
    const fs::path saved = home.path() / "saved";
    ASSERT_EQ(runCli({"save", "checked", "--folder", saved.string()}).status, 0);
    const std::string before = outerList(saved / "checked");
    EXPECT_NE(before.find("HTTP/1.1 404 Not Found"), std::string::npos);
    const int asked = sites.asked.load();
    // With --unchecked on data where every entry is checked, only the count line is printed, no
    // request is made, and the saved list stays the same byte for byte.
    r = runCli({"check-links", "checked", "--unchecked"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "未チェック 0\n");
    EXPECT_EQ(sites.asked.load(), asked);
    EXPECT_EQ(outerList(saved / "checked"), before);

    // One entry again, by its address; an unknown one is refused before asking.
    r = runCli({"check-links", "checked", "--only", sites.other.url("/gone.html")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, sites.other.url("/gone.html") +
                         "\tHTTP/1.1 404 Not Found\t(no response)\t0\t(no response)\n未チェック 0\n");
    const int after = sites.asked.load();
    // An address that is not in the list exits with 1 and sends the server nothing.
    EXPECT_EQ(runCli({"check-links", "checked", "--only", "http://127.0.0.1:1/none"}).status, 1);
    EXPECT_EQ(sites.asked.load(), after);
}

TEST(CheckLinksCli, ACrawlChecksItsLinksBesideItWhenAsked) {
    test::NoProxyEnv noProxy;
    test::TempHome home;
    LinkedSites sites;
    // Both options are written to the settings file before the crawl, so the crawl itself checks
    // the external links and leaves none marked "(unchecked)".
    ASSERT_EQ(runCli({"config", "set", "options", "check_outer_links", "1"}).status, 0);
    ASSERT_EQ(runCli({"config", "set", "options", "check_host_pause", "0"}).status, 0);
    auto r = runCli({"crawl", sites.site.url("/index.html")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.ends_with("エラー数 0\n未チェック 0\n")) << r.out;
    const fs::path temp = home.path() / "_TemporaryData";
    const std::string list = outerList(temp);
    EXPECT_NE(list.find("HTTP/1.1 404 Not Found"), std::string::npos) << list;
    EXPECT_EQ(list.find("(unchecked)"), std::string::npos) << list;
    // Nothing is left to check, and the run opens as any other.
    r = runCli({"check-links", "--last", "--unchecked"});
    EXPECT_EQ(r.out, "未チェック 0\n");
    EXPECT_EQ(runCli({"open", "--last"}).status, 0);
}

// Bad argument shapes exit with 2: no target, two targets, --unchecked together with --only,
// --only without a value, --window missing or given a non-number, and an unknown switch.
TEST(CheckLinksCli, UsageErrorsExitWithTwo) {
    test::TempHome home;
    for (const auto& args : std::vector<std::vector<std::string>>{{"check-links"},
                                                                  {"check-links", "a", "b"},
                                                                  {"check-links", "a", "--unchecked", "--only", "x"},
                                                                  {"check-links", "a", "--only"},
                                                                  {"check-links", "a", "--window"},
                                                                  {"check-links", "a", "--window", "x"},
                                                                  {"check-links", "a", "--bogus"}}) {
        EXPECT_EQ(runCli(args).status, 2) << args.size();
    }
    // A well-formed call that names data which does not exist exits with 1 instead.
    EXPECT_EQ(runCli({"check-links", "nothing"}).status, 1);
}

}  // namespace
}  // namespace corvane
