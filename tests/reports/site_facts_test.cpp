/*
 * Checks how the server facts of a start address are found. reportHostName and reverseName are
 * tested on plain strings, and lookUpSiteFacts against a local HTTP server and against a loopback
 * port with no listener. readStoredReport is tested reading either a saved data's own section in
 * the ini file or, without one, the older description file in that data's folder. Both live
 * lookups set NoProxyEnv first so their requests go straight to loopback.
 */
#include <gtest/gtest.h>

#include "common/ini.h"
#include "crawl/http_fetch.h"
#include "reports/site_facts.h"
#include "reports/stored_report.h"
#include "sitedata/load_source.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/temp_home.h"

// The server facts of a start address: looked up, or read from saved data.
namespace corvane {
namespace {

namespace fs = std::filesystem;

// Only http and https addresses yield a host name, kept exactly as written with user info and
// port; a local path or an ftp address gives an empty name.
TEST(SiteFacts, HostNameKeepsPortAndUserInfo) {
    struct Case {
        const char* start;
        const char* host;
    };
    const Case cases[] = {
        {"http://example.jp/a/b.html", "example.jp"},
        {"https://user:pw@example.jp:8443/", "user:pw@example.jp:8443"},
        {"http://example.jp", "example.jp"},
        {"/home/user/site/", ""},
        {"ftp://example.jp/", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(reportHostName(c.start), c.host) << c.start;
    // reverseName strips one surrounding pair of parentheses, so "()" leaves an empty name and
    // text without them comes back unchanged.
    EXPECT_EQ(reverseName("(www.example.jp)"), "www.example.jp");
    EXPECT_EQ(reverseName("()"), "");
    EXPECT_EQ(reverseName("plain"), "plain");
}

TEST(SiteFacts, OneRequestWhoseHeadersGiveStatusDateAndServer) {
    test::NoProxyEnv noProxy;
    test::LocalHttpServer server;
    server.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Server", "Test<b>Server</b>");
        res.set_header("Last-Modified", "Wed, 15 Mar 2023 03:00:00 GMT");
        // A 1 MiB body (1 << 20 bytes); the request count for "/" checked below stays at 1, so all
        // facts come from a single request.
        res.set_content(std::string(1 << 20, 'x'), "text/html");
    });
    server.server().Get("/bad", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_header("Server", "Error page server");
        // Not an HTTP date, so the lookup cannot convert it and has to fall back.
        res.set_header("Last-Modified", "yesterday");
    });
    server.start();
    const auto client = openFetchClient(FetchSettings{});

    // The user info and the port stay in the host name, not in the lookup.
    const std::string start = "http://someone@127.0.0.1:" + std::to_string(server.port()) + "/";
    SiteFacts facts = lookUpSiteFacts(start, *client);
    EXPECT_EQ(facts.hostName, "someone@127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(facts.dns, "127.0.0.1");
    EXPECT_TRUE(facts.reverse.starts_with("(") && facts.reverse.ends_with(")")) << facts.reverse;
    EXPECT_EQ(facts.statusCode, "200 OK");
    // 12:00 in Tokyo.
    EXPECT_EQ(facts.lastModified, "*45000.5");
    // The Server header comes back verbatim, markup included; the report page is where it gets
    // escaped.
    EXPECT_EQ(facts.serverSystem, "Test<b>Server</b>");
    EXPECT_EQ(server.requestsFor("/"), 1);

    // On a 500 reply the status line is still reported, but the unreadable date becomes "0" and
    // the server software is dropped.
    facts = lookUpSiteFacts(server.url("/bad"), *client);
    EXPECT_EQ(facts.statusCode, "500 Internal Server Error");
    EXPECT_EQ(facts.lastModified, "0");
    EXPECT_EQ(facts.serverSystem, "");  // holds "Error"
}

// With nothing listening the name lookup still gives the address, while status, date and server
// stay empty rather than "0".
TEST(SiteFacts, NothingAnswersNothingButTheNames) {
    test::NoProxyEnv noProxy;
    const auto client = openFetchClient(FetchSettings{});
    const SiteFacts facts =
        lookUpSiteFacts("http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/", *client);
    EXPECT_EQ(facts.dns, "127.0.0.1");
    EXPECT_EQ(facts.statusCode, "");
    EXPECT_EQ(facts.lastModified, "");
    EXPECT_EQ(facts.serverSystem, "");
}

TEST(StoredReport, TheNamesSectionElseTheOlderDescriptionFile) {
    test::TempHome home;
    const fs::path ini = home.file("CORVX.ini");
    const fs::path folder = home.file("old");
    fs::create_directories(folder);
    // The saved data section maps the name "old" to its folder, which is where the description
    // file is then read from.
    IniFile(ini).writeString(kSavedDataSection, "old", folder.string());
    IniFile(folder / kOldDescriptionFile)
        .write({{"site_data", "StatusCode", "200 OK"},
                {"site_data", "ServerSystem", "nginx"},
                {"site_data", "get_keyword", "1"},
                {"site_data", "keyword", "鍵"},
                {"site_data", "MissionDate", ""},
                {"site_data", "requests", "4"},
                {"site_data", "checked", "4"},
                {"site_data", "unchecked", "2"}});
    StoredReport r = readStoredReport(ini, "old");
    EXPECT_EQ(r.facts.statusCode, "200 OK");
    EXPECT_EQ(r.facts.serverSystem, "nginx");
    // Only get_keyword and keyword were written, so the second flag and the keyword are set and
    // the other flags keep false.
    EXPECT_EQ(r.options, (ReportCrawlOptions{false, true, "鍵", false, false, false}));
    // requests, checked and unchecked fill the three counts in that order, and an empty
    // MissionDate reads as 0.
    EXPECT_EQ(r.counts, (ReportCounts{4, 4, 2}));
    EXPECT_EQ(r.missionDate, 0);

    // A section of the name wins over the file.
    IniFile(ini).write({{"old", "URL", "http://example.jp/"}, {"old", "MissionDate", "45000.25"}});
    r = readStoredReport(ini, "old");
    // The file still holds a status and server, yet once a section named "old" exists none of it
    // is read, so the facts are back to their defaults.
    EXPECT_EQ(r.facts, SiteFacts{});
    EXPECT_EQ(r.missionDate, 45000.25);

    // An unknown name yields a default-constructed report, not a failure.
    EXPECT_EQ(readStoredReport(ini, "none"), StoredReport{});
}

}  // namespace
}  // namespace corvane
