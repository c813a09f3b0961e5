/*
 * Tests the single-link checks. httpLinkOutcome turns an HTTP answer into status, date, size,
 * type, failed flag and image key, and keeps an icon's own picture up to kLinkIconLimit.
 * linkSchemeOf and fixedStatusOutcome handle schemes that need no request. The tests also cover
 * checkedAddress, failedHostKey and localFileOutcome for paths on disk, and the same HTTP logic
 * against a loopback server. CannedResponse lets each case leave any part of the answer
 * unreadable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "checks/http_link_check.h"
#include "checks/offline_link_checks.h"
#include "common/datetime.h"
#include "crawl/http_fetch.h"
#include "crawl/server_date.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// An answer with exactly the parts a case gives; absent parts cannot be read.
class CannedResponse : public HttpResponse {
public:
    // An unset optional means that part of the answer cannot be read, which leads to the "(no
    // response)" fields.
    std::optional<std::string> code, line, final;
    std::map<std::string, std::string> headers;
    std::string body;

    std::optional<std::string> statusCode() const override { return code; }
    std::optional<std::string> statusLine() const override { return line; }
    std::optional<std::string> header(std::string_view name) const override {
        auto it = headers.find(std::string(name));
        return it == headers.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::string> finalUrl() const override { return final; }
    // Always declines to resend, so no case takes the basic-auth path.
    bool resendWithBasicAuth(const std::string&, const std::string&) override { return false; }
    // Copies from the current offset and returns 0 once the body is used up.
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, body.size() - offset_);
        std::copy_n(body.data() + offset_, n, buffer);
        offset_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::size_t offset_ = 0;
};

constexpr const char* kDate = "Sun, 06 Nov 1994 08:49:37 GMT";

// serverDateToDateField gives a field whose first character is dropped here. The rest is the
// day-count text that the outcome carries beside its formatted date.
std::string dayCountOf(const char* header) { return serverDateToDateField(header).substr(1); }

TEST(LinkCheck, StatusDateSizeTypeAndImageFollowTheAnswer) {
    const std::string a = "http://example.jp/a.gif";
    struct Case {
        const char* what;
        std::string requested;
        std::optional<std::string> code, line, final;
        std::map<std::string, std::string> headers;
        LinkCheckOutcome expected;
    };
    // The expected date text is derived from the header's day count, the same way the outcome's
    // formatted date is.
    const std::string dated = formatDateTime(fromDayCount(*parseDayCount(dayCountOf(kDate))));
    const Case cases[] = {
        {"a plain answer", a, "200", "HTTP/1.1 200 OK", a,
         {{"Last-Modified", kDate}, {"Content-Length", "42"}, {"Content-Type", "image/gif"}},
         {"HTTP/1.1 200 OK", dated, "42", dayCountOf(kDate), "image/gif", false, ".gif", ""}},
        {"redirected elsewhere", a, "200", "HTTP/1.1 200 OK", "http://example.jp/b.png",
         {{"Content-Length", "1"}, {"Content-Type", "image/png"}},
         {"Redirected to:http://example.jp/b.png", "(no response)", "1", "", "image/png", false, ".gif", ""}},
        {"a 301 that stayed keeps its line", a, "301", "HTTP/1.1 301 Moved Permanently", a, {},
         {"HTTP/1.1 301 Moved Permanently", "(no response)", "(no response)", "", "(no response)", false, ".gif", ""}},
        {"a bare host asked for as its root", "http://example.jp", "200", "HTTP/1.1 200 OK", "http://example.jp/",
         {{"Content-Type", "text/html"}},
         {"HTTP/1.1 200 OK", "(no response)", "(no response)", "", "text/html", false, ".html", ""}},
        {"404 is an error", a, "404", "HTTP/1.1 404 Not Found", a, {{"Last-Modified", kDate}},
         {"HTTP/1.1 404 Not Found", dated, "(no response)", dayCountOf(kDate), "(no response)", true, "Erratum", ""}},
        {"no status line: the code's text", a, "503", std::nullopt, a, {},
         {"503 Service Unavailable", "(no response)", "(no response)", "", "(no response)", true, "Erratum", ""}},
        {"nothing readable but a new address", a, std::nullopt, std::nullopt, "http://example.jp/c.gif", {},
         {"Redirected to:http://example.jp/c.gif", "(no response)", "(no response)", "", "(no response)", false, ".gif",
          ""}},
        {"nothing readable at all", a, std::nullopt, std::nullopt, std::nullopt, {},
         {"(no response)", "(no response)", "(no response)", "", "(no response)", true, "Erratum", ""}},
        {"date that is no date, length that is no number", a, "200", "HTTP/1.1 200 OK", a,
         {{"Last-Modified", "yesterday"}, {"Content-Length", "12kB"}},
         {"HTTP/1.1 200 OK", "0", "(data corrupted)", "", "(no response)", false, ".gif", ""}},
        {"empty date", a, "200", "HTTP/1.1 200 OK", a, {{"Last-Modified", ""}},
         {"HTTP/1.1 200 OK", "??", "(no response)", "", "(no response)", false, ".gif", ""}},
        {"a dynamic page typed by its content", "http://example.jp/x.php", "200", "HTTP/1.1 200 OK",
         "http://example.jp/x.php", {{"Content-Type", "text/plain; charset=utf-8"}},
         {"HTTP/1.1 200 OK", "(no response)", "(no response)", "", "text/plain; charset=utf-8", false, ".txt", ""}},
        {"an address with a query typed by its content", "http://example.jp/p?a=1", "200", "HTTP/1.1 200 OK",
         "http://example.jp/p?a=1", {{"Content-Type", "TEXT/HTML"}},
         {"HTTP/1.1 200 OK", "(no response)", "(no response)", "", "TEXT/HTML", false, ".html", ""}},
        {"a program", "http://example.jp/setup.exe", "200", "HTTP/1.1 200 OK", "http://example.jp/setup.exe", {},
         {"HTTP/1.1 200 OK", "(no response)", "(no response)", "", "(no response)", false, "exefile", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CannedResponse r;
        r.code = c.code;
        r.line = c.line;
        r.final = c.final;
        r.headers = c.headers;
        // The whole outcome is compared, so every field in the expected row must match.
        EXPECT_EQ(httpLinkOutcome(&r, c.requested), c.expected);
    }
    // A null response gives the same outcome as no answer at all.
    EXPECT_EQ(httpLinkOutcome(nullptr, a), noResponseOutcome());
}

TEST(LinkCheck, AnIconBringsItsOwnPictureUpToALimit) {
    const std::string address = "http://example.jp/img/favicon.ico";
    auto answer = [&](std::string type, std::string body) {
        CannedResponse r;
        r.code = "200";
        r.line = "HTTP/1.1 200 OK";
        r.final = address;
        r.headers = {{"Content-Type", std::move(type)}};
        r.body = std::move(body);
        return r;
    };
    // The icon is eight bytes starting with zeros, so its length must be given; a C string would
    // stop at the first zero.
    const std::string icon("\0\0\1\0icon", 8);
    CannedResponse r = answer("image/x-icon", icon);
    const LinkCheckOutcome got = httpLinkOutcome(&r, address);
    // The key is the file name with its dot turned into an underscore and a dot put in front, as
    // in ".favicon_ico".
    EXPECT_EQ(got.imageKey, ".favicon_ico");
    EXPECT_EQ(got.picture, icon);

    // Too large, or not typed as an icon: the plain image, no picture.
    CannedResponse big = answer("image/x-icon", std::string(kLinkIconLimit + 1, 'x'));
    // One byte over the limit drops the picture and falls back to the plain key.
    EXPECT_EQ(httpLinkOutcome(&big, address).imageKey, "nbsp");
    // The limit is inclusive: a body of exactly kLinkIconLimit bytes is kept.
    CannedResponse atLimit = answer("image/x-icon", std::string(kLinkIconLimit, 'x'));
    EXPECT_EQ(httpLinkOutcome(&atLimit, address).picture.size(), kLinkIconLimit);
    CannedResponse html = answer("text/html", icon);
    const LinkCheckOutcome page = httpLinkOutcome(&html, address);
    EXPECT_EQ(page.imageKey, "nbsp");
    EXPECT_TRUE(page.picture.empty());
}

TEST(LinkCheck, SchemesAreDispatchedByTheirStart) {
    struct Case {
        const char* address;
        LinkScheme scheme;
        const char* fixedStatus;
    };
    // Schemes match in any case of letters. javascript: and bare paths count as local.
    const Case cases[] = {
        {"HTTPS://example.jp/", LinkScheme::Http, nullptr}, {"ftp://example.jp/a", LinkScheme::Ftp, nullptr},
        {"mailto:a@example.jp", LinkScheme::Fixed, "MAIL"},  {"news:comp.lang", LinkScheme::Fixed, "NEWS"},
        {"telnet:host", LinkScheme::Fixed, "TELNET"},        {"tel:0123", LinkScheme::Fixed, "TELEPHONE"},
        {"Gopher:x", LinkScheme::Fixed, "GOPHER"},           {"/home/a.txt", LinkScheme::Local, nullptr},
        {"javascript:void(0)", LinkScheme::Local, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(linkSchemeOf(c.address), c.scheme);
        if (!c.fixedStatus) continue;
        const LinkCheckOutcome out = fixedStatusOutcome(c.address);
        EXPECT_EQ(out.status, c.fixedStatus);
        EXPECT_EQ(out.date, "??");
        EXPECT_EQ(out.size, "??");
        EXPECT_EQ(out.type, "??");
        EXPECT_FALSE(out.failed);
    }
    // Everything from the first "(" on is cut off, leaving the address to check.
    EXPECT_EQ(checkedAddress("http://a.jp/x(redirect http://b.jp/)"), "http://a.jp/x");
    // The key keeps scheme, host and port and drops the path, so links to one host share a
    // failure.
    EXPECT_EQ(failedHostKey("https://a.jp:8080/x/y"), "https://a.jp:8080");
    EXPECT_EQ(failedHostKey("http://a.jp"), "http://a.jp");
}

TEST(LinkCheck, LocalFilesAreFoundOnlyByAbsolutePathOrFileAddress) {
    test::TempDir dir;
    const fs::path file = dir.path() / "notes.txt";
    test::writeFileBytes(file, "12345");
    const fs::path icon = dir.path() / "site.ico";
    test::writeFileBytes(icon, "ICON");

    const LinkCheckOutcome found = localFileOutcome(file.string());
    EXPECT_EQ(found.status, " OK");
    EXPECT_EQ(found.size, "5");
    EXPECT_EQ(found.type, "text/plain");
    EXPECT_FALSE(found.dateValue.empty());
    EXPECT_EQ(found.date, formatDateTime(fromDayCount(*parseDayCount(found.dateValue))));
    EXPECT_EQ(found.imageKey, ".txt");
    EXPECT_EQ(localFileOutcome("file://" + file.string()).status, " OK");

    const LinkCheckOutcome ico = localFileOutcome(icon.string());
    EXPECT_EQ(ico.imageKey, ".site_ico");
    EXPECT_EQ(ico.picture, "ICON");

    // A missing file, a non-file scheme, a relative name and a folder all fail the same way.
    for (const std::string& missing : {(dir.path() / "gone.txt").string(), std::string("javascript:void(0)"),
                                       std::string("notes.txt"), dir.path().string()}) {
        SCOPED_TRACE(missing);
        const LinkCheckOutcome out = localFileOutcome(missing);
        EXPECT_EQ(out.status, "Not Found");
        EXPECT_EQ(out.size, "??");
        EXPECT_TRUE(out.failed);
        EXPECT_EQ(out.imageKey, "Erratum");
    }
}

// The whole way over a real server: redirects followed by the client, a
// host without path, the icon's body.
TEST(LinkCheck, RealAnswersOverLoopback) {
    test::NoProxyEnv noProxy;
    test::LocalHttpServer server;
    server.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html></html>", "text/html");
    });
    server.server().Get("/old.html", [](const httplib::Request&, httplib::Response& res) {
        res.status = 301;
        res.set_header("Location", "/new.html");
    });
    server.server().Get("/new.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("new", "text/html");
    });
    server.server().Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ICO!", "image/vnd.microsoft.icon");
    });
    server.start();
    FetchSettings settings;
    auto client = openFetchClient(settings);

    auto check = [&](const std::string& address) {
        // Each request sends its own address as the Referer.
        HttpRequest request{address, {{"Referer", address}}, std::nullopt};
        auto response = client->open(request);
        return httpLinkOutcome(response.get(), address);
    };
    const std::string root = "http://127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(check(root).status, "HTTP/1.1 200 OK");
    // The client follows the 301 itself, so the final address differs from the one asked for and
    // the redirect is reported.
    EXPECT_EQ(check(root + "/old.html").status, "Redirected to:" + root + "/new.html");
    const LinkCheckOutcome icon = check(root + "/favicon.ico");
    EXPECT_EQ(icon.imageKey, ".favicon_ico");
    EXPECT_EQ(icon.picture, "ICO!");
    EXPECT_EQ(icon.size, "4");
    // A port with no listener gives no response at all.
    EXPECT_EQ(check("http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/").status,
              "(no response)");
}

}  // namespace
}  // namespace corvane
