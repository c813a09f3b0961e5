/*
 * Checks refreshEntry, which fetches one listed address again and reports its new date field,
 * size, type, page analysis and error text. The first test serves several paths from one local
 * HTTP server and calls refreshEntry through one client opened from settings whose start address
 * is that server. The second test passes no client and points at files on disk. Settings change
 * between calls, so the credential cases rely on running after the anonymous request.
 */
#include "checks/refresh_entry.h"

#include <gtest/gtest.h>

#include "common/digest.h"
#include "crawl/server_date.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

// A fixed Last-Modified value; the dated case expects the date field to equal what
// serverDateToDateField makes of it.
constexpr const char* kDate = "Sun, 06 Nov 1994 08:49:37 GMT";
const std::string kPage = "<html><head><title>Fresh</title><meta name=\"description\" content=\"About\"></head>"
                          "<body><h1>Head</h1></body></html>";

TEST(RefreshEntry, AnswersBecomeTheEntrysNewValues) {
    test::NoProxyEnv noProxy;
    test::LocalHttpServer server;
    auto& s = server.server();
    s.Get("/dated.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Last-Modified", kDate);
        res.set_content(kPage, "text/html");
    });
    s.Get("/undated.html", [](const httplib::Request&, httplib::Response& res) { res.set_content(kPage, "text/html"); });
    s.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("<title>Top</title>", "text/html"); });
    // Echoes the query parameter "a" as the title, so a query string that reaches the server shows
    // up in the analysis.
    s.Get("/q.php", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("<title>" + req.get_param_value("a") + "</title>", "text/html");
    });
    s.Get("/gone.png", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    // Sends ten bytes in chunks with no Content-Length, so the expected size "10" has to come from
    // the body as read, not from a header.
    s.Get("/streamed.bin", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
            if (offset == 0) sink.write("0123456789", 10);
            else sink.done();
            return true;
        });
    });
    // Answers 401 with a Basic challenge unless an Authorization header is present at all; its
    // value is never checked.
    s.Get("/secret.html", [](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization").empty()) {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"x\"");
            return;
        }
        res.set_content("<title>Secret</title>", "text/html");
    });
    server.start();
    FetchSettings settings;
    settings.startAddress = server.url("/");
    auto client = openFetchClient(settings);
    // Every page request here is a Pages entry with an empty third field.
    auto page = [&](const std::string& path) {
        return refreshEntry(client.get(), settings, {RefreshList::Pages, server.url(path), ""});
    };

    const RefreshOutcome dated = page("/dated.html");
    EXPECT_FALSE(dated.moved);
    EXPECT_EQ(dated.dateField, serverDateToDateField(kDate));
    EXPECT_EQ(dated.size, std::to_string(kPage.size()));
    EXPECT_EQ(dated.analysis.title, "Fresh");
    EXPECT_EQ(dated.analysis.description, "About");
    EXPECT_NE(dated.analysis.h1.find("Head"), std::string::npos);
    // The image key is expected to be the address's extension, ".html".
    EXPECT_EQ(dated.imageKey, ".html");

    // Without a date the body's digest stands in, the same every time.
    const RefreshOutcome undated = page("/undated.html");
    EXPECT_EQ(undated.dateField, "$" + sha1Hex(kPage));
    EXPECT_EQ(page("/undated.html").dateField, undated.dateField);

    // The path "/[default]" is expected to reach the "/" handler, whose title is "Top".
    EXPECT_EQ(page("/[default]").analysis.title, "Top");
    EXPECT_EQ(page("/q.php?a=query").analysis.title, "query");

    // A Resources entry; a 404 marks it moved and keeps the whole status line as the error text.
    const RefreshOutcome gone =
        refreshEntry(client.get(), settings, {RefreshList::Resources, server.url("/gone.png"), ""});
    EXPECT_TRUE(gone.moved);
    EXPECT_EQ(gone.errorText, "HTTP/1.1 404 Not Found");

    const RefreshOutcome streamed =
        refreshEntry(client.get(), settings, {RefreshList::Resources, server.url("/streamed.bin"), ""});
    EXPECT_EQ(streamed.size, "10");
    EXPECT_EQ(streamed.dateField, "$" + sha1Hex("0123456789"));
    EXPECT_EQ(streamed.type, "application/octet-stream");

    // 401: the code alone without credentials; with them, for the start
    // address's server only.
    EXPECT_EQ(page("/secret.html").errorText, "401");
    settings.authUserName = "user";
    settings.authPassword = "pass";
    EXPECT_EQ(page("/secret.html").analysis.title, "Secret");
    // A copy whose start address is on another port: the same request for the secret page then
    // gets no credentials, and the error text is again "401".
    FetchSettings elsewhere = settings;
    elsewhere.startAddress = "http://127.0.0.1:1/";
    EXPECT_EQ(refreshEntry(client.get(), elsewhere, {RefreshList::Pages, server.url("/secret.html"), ""}).errorText,
              "401");

    // A loopback port nothing listens on, so the connection fails and the error text is "(No
    // Response)".
    const std::string dead = "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/a.html";
    EXPECT_EQ(refreshEntry(client.get(), settings, {RefreshList::Pages, dead, ""}).errorText, "(No Response)");
}

TEST(RefreshEntry, LocalFilesAreReadFromDisk) {
    test::TempDir dir;
    test::writeFileBytes(dir.path() / "p.html", kPage);
    FetchSettings settings;
    const RefreshOutcome found =
        refreshEntry(nullptr, settings, {RefreshList::Pages, (dir.path() / "p.html").string(), ""});
    EXPECT_FALSE(found.moved);
    EXPECT_EQ(found.size, std::to_string(kPage.size()));
    EXPECT_EQ(found.analysis.title, "Fresh");
    // For a local file the date field is expected to start with '*', unlike the '$' digest form
    // used for undated bodies fetched over HTTP.
    EXPECT_EQ(found.dateField.front(), '*');
    const RefreshOutcome missing =
        refreshEntry(nullptr, settings, {RefreshList::Resources, (dir.path() / "none.gif").string(), ""});
    EXPECT_TRUE(missing.moved);
    EXPECT_EQ(missing.errorText, "File not found");
}

}  // namespace
}  // namespace corvane
