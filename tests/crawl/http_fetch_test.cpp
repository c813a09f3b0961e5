/*
 * Tests the HTTP layer the crawler fetches through, against local servers. site_ plays the start
 * origin and away_, on another port, plays a second origin. requestPage and requestResource send
 * requests through a client from openFetchClient and return a FetchResult, whose response
 * readResponseInfo and readBody/readBodyToFile then consume. The tests cover status messages,
 * Basic credentials limited to the start origin, posting, referrer checks, proxies, body limits
 * and the start-address probe. makeFetchSettings and fetchClientOptions turn stored settings into
 * the values that drive all of this.
 */
#include "crawl/http_fetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <map>
#include <thread>

#include "config/settings.h"
#include "config/site_values.h"
#include "common/base64.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

using test::NoProxyEnv;

using test::LocalHttpServer;
using namespace std::chrono_literals;


// Every test gets fresh servers: routes are registered before each server starts, and each server
// records the requests it receives.
class FetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = site_.server();
        s.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("<p>top</p>", "text/html"); });
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/html"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("missing", "text/html");
        });
        s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        s.Get("/hop1", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hop2", 301); });
        s.Get("/hop2", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok", 307); });
        // Only the exact Basic header for the expected user and password passes; anything else
        // gets a 401 with a challenge.
        s.Get("/secret", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.get_header_value("Authorization") != "Basic " + base64Encode("alice:wonder")) {
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"x\"");
                return;
            }
            res.set_content("inside", "text/html");
        });
        // Any Authorization header at all leads on to a 401 on the other origin, so following this
        // redirect shows where credentials go.
        s.Get("/secret-then-away", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.get_header_value("Authorization").empty()) {
                res.status = 401;
                return;
            }
            res.set_redirect(away_.url("/guarded"), 302);
        });
        s.Post("/", [this](const httplib::Request& req, httplib::Response& res) {
            postBodies_.push_back(req.body);
            res.set_content("posted", "text/html");
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Waits up to 300 × 10 ms = 3 s unless release_ is set, far longer than the 300 ms
            // time-out used against it.
            for (int i = 0; i < 300 && !release_; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/html");
        });
        s.Get("/dated", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Last-Modified", "Sun, 06 Nov 1994 08:49:37 GMT");
            res.set_content("12345", "text/html; charset=Shift_JIS");
        });
        s.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            // The same date with a one-digit day, sent without a length; the tests expect date "0"
            // for this form.
            res.set_header("Last-Modified", "Sun, 6 Nov 1994 08:49:37 GMT");
            res.set_chunked_content_provider("text/css", [](size_t, httplib::DataSink& sink) {
                sink.write("body{}", 6);
                sink.done();
                return true;
            });
        });
        // 5000 bytes of repeating digits, so any prefix of a cut body can be checked exactly.
        for (int i = 0; i < 5000; ++i) big_ += static_cast<char>('0' + i % 10);
        s.Get("/big", [this](const httplib::Request&, httplib::Response& res) { res.set_content(big_, "text/html"); });
        s.Get("/dir/", [](const httplib::Request&, httplib::Response& res) {
            // An upper-case type, which the probe still takes as HTML.
            res.set_content("<p>index</p>", "text/HTML");
        });
        s.Get("/dir", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/dir/", 301); });
        s.Get("/logo.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\x89PNG", "image/png");
        });
        s.Get("/untyped", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", ""); });
        site_.start();

        away_.server().Get("/guarded", [](const httplib::Request&, httplib::Response& res) { res.status = 401; });
        away_.server().Get("/to-start", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(site_.url("/secret"), 302);
        });
        away_.start();

        settings_.startAddress = site_.url("/");
        settings_.receiveTimeout = 2s;
    }

    // Opens a new client for each call, so no connection or state is shared between calls.
    FetchResult page(const std::string& path, const std::string& referrer = "") {
        auto client = openFetchClient(settings_);
        return requestPage(*client, settings_, site_.url(path), referrer);
    }

    bool anyAuthorization(const LocalHttpServer& s) const {
        for (const auto& r : s.requests())
            if (r.has("Authorization")) return true;
        return false;
    }

    NoProxyEnv env_;
    LocalHttpServer site_;
    // Another port is another origin.
    LocalHttpServer away_;
    FetchSettings settings_;
    std::vector<std::string> postBodies_;
    std::atomic<bool> release_{false};
    std::string big_;
};

TEST_F(FetchTest, StatusDecidesSuccessAndMessage) {
    struct Case {
        const char* path;
        bool ok;
        const char* status;
        const char* message;
    } cases[] = {
        {"/ok", true, "200", ""},
        {"/hop1", true, "200", ""},
        // The server's own status line, not the table text.
        {"/missing", false, "404", "HTTP/1.1 404 Not Found"},
        // Only 200 is success.
        {"/empty", false, "204", "HTTP/1.1 204 No Content"},
        // Without credentials a 401 always gives the table text.
        {"/secret", false, "401", "401 Unauthorized"},
    };
    for (const auto& c : cases) {
        const FetchResult r = page(c.path);
        EXPECT_EQ(r.ok(), c.ok) << c.path;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.message, c.message) << c.path;
    }
    EXPECT_FALSE(anyAuthorization(site_));
}

// A connection failure leaves the status empty.
TEST_F(FetchTest, UnreachableServerIsNoResponse) {
    auto client = openFetchClient(settings_);
    const std::string closed = "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/";
    const FetchResult r = requestResource(*client, settings_, closed, "");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, "");
    EXPECT_EQ(r.message, "(No Response)");

    // Offline, the request is never sent: the server log stays empty while the result still reads
    // "(No Response)".
    settings_.offline = true;
    EXPECT_EQ(page("/ok").message, "(No Response)");
    EXPECT_TRUE(site_.requests().empty());
}

TEST_F(FetchTest, SilentServerIsNoResponse) {
    settings_.receiveTimeout = 300ms;
    EXPECT_EQ(page("/slow").message, "(No Response)");
    // Lets the waiting handler return at once instead of holding the server for the full 3 s.
    release_ = true;
}

TEST_F(FetchTest, BasicAuthRetryOnlyForTheStartOrigin) {
    settings_.authUserName = "alice";
    settings_.authPassword = "wonder";

    // The first answer is a 401; the resend with credentials is the one that succeeds.
    const FetchResult good = page("/secret");
    EXPECT_TRUE(good.ok());
    EXPECT_EQ(good.status, "200");

    settings_.authPassword = "wrong";
    const FetchResult bad = page("/secret");
    EXPECT_FALSE(bad.ok());
    // Once credentials have been sent and refused, the message is the server's own status line,
    // not the table text.
    EXPECT_EQ(bad.message, "HTTP/1.1 401 Unauthorized");

    // A page on the start origin sending its credentials away by redirect.
    const FetchResult away = page("/secret-then-away");
    EXPECT_FALSE(away.ok());
    // The resend with credentials reaches the redirect, and the other origin's 401 comes back as
    // the server's line; the last check shows that origin never saw the credentials.
    EXPECT_EQ(away.message, "HTTP/1.1 401 Unauthorized");

    // A request to another origin is not answered with the credentials,
    // even when it redirects back to the start origin.
    settings_.authPassword = "wonder";
    auto client = openFetchClient(settings_);
    const FetchResult other = requestResource(*client, settings_, away_.url("/guarded"), "");
    // A request that starts on another origin is never retried with credentials, so its 401 gets
    // the table text.
    EXPECT_EQ(other.message, "401 Unauthorized");
    const FetchResult back = requestResource(*client, settings_, away_.url("/to-start"), "");
    EXPECT_EQ(back.message, "401 Unauthorized");

    EXPECT_FALSE(anyAuthorization(away_));
}

TEST_F(FetchTest, OriginComparison) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"http://Example.com/a", "http://example.com:80/b?q", true},
        {"https://example.com/", "https://example.com:443/x", true},
        {"https://example.com/", "http://example.com/", false},  // no downgrade
        {"http://example.com/", "http://example.com:8080/", false},
        {"http://example.com/", "http://www.example.com/", false},
        {"http://user@evil.com@example.com/", "http://example.com/", true},
        {"http://example.com.evil.net/", "http://example.com/", false},
        {"http://[::1]:8080/", "http://[::1]:8080/x", true},
        {"example.com/", "example.com/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(sameOrigin(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST_F(FetchTest, PostOnlyForThePageAtTheStartAddress) {
    settings_.postData = "q=%82%A0&go=1";
    auto client = openFetchClient(settings_);
    // Only requestPage for exactly the start address posts, and it keeps the referrer passed in.
    EXPECT_TRUE(requestPage(*client, settings_, settings_.startAddress, "http://ref/").ok());
    // The same address fetched as a resource is a plain GET.
    EXPECT_TRUE(requestResource(*client, settings_, settings_.startAddress, "").ok());
    EXPECT_TRUE(requestPage(*client, settings_, site_.url("/ok"), "").ok());
    settings_.startAddress = site_.url("/ok");  // another run
    EXPECT_TRUE(requestPage(*client, settings_, site_.url("/"), "").ok());

    const auto seen = site_.requests();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].method, "POST");
    // The posting request goes out as HTTP/1.0.
    EXPECT_EQ(seen[0].version, "HTTP/1.0");
    EXPECT_EQ(seen[0].value("Referer"), "http://ref/");
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[2].method, "GET");
    EXPECT_EQ(seen[3].method, "GET");
    EXPECT_EQ(postBodies_, std::vector<std::string>{"q=%82%A0&go=1"});
}

TEST_F(FetchTest, ReferrerIsOneHeaderLineAndLineBreaksAreRefused) {
    EXPECT_TRUE(page("/ok", "http://from/page.html").ok());
    EXPECT_TRUE(page("/ok", "").ok());
    // A CR or LF anywhere in the referrer refuses the request before sending it, so only the first
    // two calls reach the server.
    for (const char* bad : {"http://from/\r\nX-Injected: 1", "http://from/\nX-Injected: 1", "\r\n"}) {
        const FetchResult r = page("/ok", bad);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message, "(No Response)");
    }
    const auto seen = site_.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].value("Referer"), "http://from/page.html");
    // An empty referrer sends no Referer header at all.
    EXPECT_FALSE(seen[1].has("Referer"));
    for (const auto& r : seen) EXPECT_FALSE(r.has("X-Injected"));
}

TEST_F(FetchTest, ProxyCredentialsGoToTheProxyOnly) {
    LocalHttpServer proxy;
    // ".*" matches any target, so the proxy answers whatever address it is asked for.
    proxy.server().Get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("p", "text/html"); });
    proxy.start();
    settings_.proxyUserName = "pu";
    settings_.proxyPassword = "pp";

    // NoProxyEnv keeps the environment from supplying a proxy, so this request goes direct.
    EXPECT_TRUE(page("/ok", "http://ref/").ok());  // system proxy: none
    settings_.proxyServer = "127.0.0.1:" + std::to_string(proxy.port());
    EXPECT_TRUE(page("/ok", "http://ref/").ok());

    const auto direct = site_.requests();
    ASSERT_EQ(direct.size(), 1u);
    // Proxy credentials are never sent on a direct connection.
    EXPECT_FALSE(direct[0].has("Proxy-Authorization"));
    const auto proxied = proxy.requests();
    ASSERT_EQ(proxied.size(), 1u);
    EXPECT_EQ(proxied[0].value("Referer"), "http://ref/");
    EXPECT_EQ(proxied[0].value("Proxy-Authorization"), "Basic " + base64Encode("pu:pp"));

    // A user without a password sends nothing.
    settings_.proxyPassword.clear();
    EXPECT_TRUE(page("/ok").ok());
    EXPECT_FALSE(proxy.requests().back().has("Proxy-Authorization"));
}

// A response whose headers are given, for the header rules alone.
class CannedResponse : public HttpResponse {
public:
    std::map<std::string, std::string> headers;
    std::optional<std::string> reached;
    std::optional<std::string> statusCode() const override { return "200"; }
    std::optional<std::string> statusLine() const override { return "HTTP/1.1 200 OK"; }
    std::optional<std::string> header(std::string_view name) const override {
        const auto it = headers.find(std::string(name));
        if (it == headers.end() || it->second.size() >= kHttpInfoBuffer) return std::nullopt;
        return it->second;
    }
    std::optional<std::string> finalUrl() const override { return reached; }
    bool resendWithBasicAuth(const std::string&, const std::string&) override { return false; }
    std::ptrdiff_t read(char*, std::size_t) override { return 0; }
};

TEST(ResponseInfo, HeaderRules) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> headers;
        std::optional<std::string> final;
        ResponseInfo expected;
    };
    const std::string longType(kHttpInfoBuffer, 't');
    const Case cases[] = {
        {"all present",
         {{"Content-Length", "1234"}, {"Last-Modified", "Sun, 6 Nov 1994 08:49:37 GMT"}, {"Content-Type", "text/html"}},
         "http://h/final",
         {"1234", "0", "text/html", "http://h/final"}},
        {"nothing present", {}, std::nullopt, {"??", "??", "??", "http://h/asked"}},
        {"length not a number", {{"Content-Length", "12abc"}}, std::nullopt, {"??", "??", "??", "http://h/asked"}},
        {"negative length", {{"Content-Length", "-5"}}, std::nullopt, {"??", "??", "??", "http://h/asked"}},
        {"empty date", {{"Last-Modified", ""}}, std::nullopt, {"??", "??", "??", "http://h/asked"}},
        {"type too long", {{"Content-Type", longType}}, std::nullopt, {"??", "??", "??", "http://h/asked"}},
        {"large file", {{"Content-Length", "5000000000"}}, std::nullopt, {"5000000000", "??", "??", "http://h/asked"}},
    };
    for (const auto& c : cases) {
        CannedResponse r;
        r.headers = c.headers;
        r.reached = c.final;
        const ResponseInfo info = readResponseInfo(r, "http://h/asked");
        EXPECT_EQ(info.size, c.expected.size) << c.name;
        EXPECT_EQ(info.date, c.expected.date) << c.name;
        EXPECT_EQ(info.contentType, c.expected.contentType) << c.name;
        EXPECT_EQ(info.finalAddress, c.expected.finalAddress) << c.name;
    }
}

TEST_F(FetchTest, HeadersOfARealAnswer) {
    FetchResult dated = page("/dated");
    ASSERT_TRUE(dated.ok());
    const ResponseInfo a = readResponseInfo(*dated.response, site_.url("/dated"));
    EXPECT_EQ(a.size, "5");
    EXPECT_EQ(a.date.substr(0, 10), "*34644.742");
    EXPECT_EQ(a.contentType, "text/html; charset=Shift_JIS");
    EXPECT_EQ(a.finalAddress, site_.url("/dated"));

    FetchResult chunked = page("/chunked");
    ASSERT_TRUE(chunked.ok());
    const ResponseInfo b = readResponseInfo(*chunked.response, site_.url("/chunked"));
    // A chunked body has no length, so its size is unknown.
    EXPECT_EQ(b.size, "??");
    EXPECT_EQ(b.date, "0");
    EXPECT_EQ(b.contentType, "text/css");

    FetchResult moved = page("/hop1");
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(readResponseInfo(*moved.response, site_.url("/hop1")).finalAddress, site_.url("/ok"));
}

TEST_F(FetchTest, BodyInBlocksWithProgressAndStop) {
    const std::string& big = big_;

    FetchResult all = page("/big");
    ASSERT_TRUE(all.ok());
    std::string text;
    std::vector<std::uint64_t> steps;
    // The callback gets running totals, not block sizes.
    EXPECT_EQ(readBody(*all.response, text, [&](std::uint64_t n) { steps.push_back(n); }), BodyEnd::Complete);
    EXPECT_EQ(text, big);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), big.size());
    std::uint64_t previous = 0;
    for (const auto n : steps) {
        // Each step between totals is at most one block.
        EXPECT_LE(n - previous, kHttpReadBlock);
        previous = n;
    }

    // The stop flag is read after each block.
    FetchResult stopped = page("/big");
    ASSERT_TRUE(stopped.ok());
    std::atomic<bool> stop{false};
    std::string part;
    // The callback sets the flag while the first block is read, so reading stops after that one
    // block.
    EXPECT_EQ(readBody(*stopped.response, part, [&](std::uint64_t) { stop = true; }, &stop), BodyEnd::Stopped);
    EXPECT_GT(part.size(), 0u);
    EXPECT_LE(part.size(), kHttpReadBlock);
    EXPECT_EQ(part, big.substr(0, part.size()));

    test::TempDir dir;
    FetchResult toFile = page("/big");
    ASSERT_TRUE(toFile.ok());
    EXPECT_EQ(readBodyToFile(*toFile.response, dir.path() / "work"), BodyEnd::Complete);
    EXPECT_EQ(test::readFileBytes(dir.path() / "work"), big);

    FetchResult unwritable = page("/big");
    ASSERT_TRUE(unwritable.ok());
    // A file that cannot be opened ends the read as Failed.
    EXPECT_EQ(readBodyToFile(*unwritable.response, dir.path() / "no-such-folder" / "work"), BodyEnd::Failed);
}

TEST_F(FetchTest, BodyPastItsLimitIsCutThere) {
    const std::string& big = big_;
    struct Case {
        std::uint64_t limit;
        BodyEnd end;
    };
    // The boundary: a body of exactly the limit is whole.
    const Case cases[] = {{big.size(), BodyEnd::Complete}, {big.size() - 1, BodyEnd::Cut}, {1, BodyEnd::Cut},
                          {kHttpReadBlock, BodyEnd::Cut}};
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        FetchResult inMemory = page("/big");
        ASSERT_TRUE(inMemory.ok());
        std::string text;
        std::uint64_t lastProgress = 0;
        EXPECT_EQ(readBody(*inMemory.response, text, [&](std::uint64_t n) { lastProgress = n; }, nullptr, c.limit),
                  c.end);
        // The kept part is exactly the first limit bytes, even when the limit falls inside a
        // block.
        EXPECT_EQ(text, big.substr(0, c.limit));
        // Progress stops at the kept size, not at the number of bytes received.
        EXPECT_EQ(lastProgress, text.size());

        FetchResult toFile = page("/big");
        ASSERT_TRUE(toFile.ok());
        // The file is cut at the same point as the in-memory body.
        EXPECT_EQ(readBodyToFile(*toFile.response, dir.path() / "work", {}, nullptr, c.limit), c.end);
        EXPECT_EQ(test::readFileBytes(dir.path() / "work"), big.substr(0, c.limit));
    }
}

TEST_F(FetchTest, ProbeOfTheStartAddress) {
    using Outcome = StartProbe::Outcome;
    struct Case {
        std::string address;
        Outcome outcome;
        std::string target;
        std::string contentType;
    };
    const std::string closed = "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/";
    const Case cases[] = {
        {site_.url("/ok"), Outcome::Html, "", "text/html"},
        {site_.url("/hop1"), Outcome::Redirected, site_.url("/ok"), ""},
        // Only a slash added: the same page.
        {site_.url("/dir"), Outcome::Html, "", "text/HTML"},
        {site_.url("/logo.png"), Outcome::NotHtml, "", "image/png"},
        {site_.url("/untyped"), Outcome::NotHtml, "", "??"},
        // The probe does not judge the status.
        {site_.url("/missing"), Outcome::Html, "", "text/html"},
        {closed, Outcome::NoAnswer, "", ""},
    };
    settings_.postData = "x=1";  // the probe never posts
    // Each case opens its own probe, and every request must still be a GET carrying the given
    // referrer.
    for (const auto& c : cases) {
        const StartProbe probe = probeStartAddress(settings_, c.address, "http://previous/start.html");
        EXPECT_EQ(probe.outcome, c.outcome) << c.address;
        EXPECT_EQ(probe.target, c.target) << c.address;
        EXPECT_EQ(probe.contentType, c.contentType) << c.address;
    }
    for (const auto& r : site_.requests()) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.value("Referer"), "http://previous/start.html");
    }
}

TEST(FetchSettingsFrom, TakesProxyAndStartSiteValues) {
    Settings s;
    s.proxyServer = "https=a:1 http=b:2";
    s.proxyBypass = "<local>";
    s.proxyUserName = "pu";
    s.proxyPassword = "pp";
    SiteValues site;
    site.userName = "alice";
    site.password = "wonder";
    site.postData = "a=1";
    // The final true is taken as offline, as the check on f.offline shows.
    const FetchSettings f = makeFetchSettings(s, site, "http://h/", true);
    EXPECT_EQ(f.userAgent, "Korvo/0.9.9.25");
    EXPECT_EQ(f.proxyServer, "https=a:1 http=b:2");
    EXPECT_EQ(f.proxyBypass, "<local>");
    EXPECT_TRUE(f.offline);
    EXPECT_EQ(f.startAddress, "http://h/");
    EXPECT_EQ(f.authUserName, "alice");
    EXPECT_EQ(f.authPassword, "wonder");
    EXPECT_EQ(f.postData, "a=1");
    // Proxy credentials are carried into the client options, and the receive time-out comes out as
    // 30000 ms with these settings.
    const HttpClientOptions o = fetchClientOptions(f);
    EXPECT_EQ(o.proxyUserName, "pu");
    EXPECT_EQ(o.proxyPassword, "pp");
    EXPECT_EQ(o.receiveTimeout, std::chrono::milliseconds(30000));
}

TEST(FetchSettingsFrom, LimitsAreClampedAndNeverNone) {
    struct Case {
        int pageBytes, resourceBytes, seconds;
        std::uint64_t wantPage, wantResource;
        long long wantSeconds;
    };
    constexpr std::uint64_t MiB = 1024 * 1024;
    // Defaults are 50 MiB per page, 200 MiB per resource and 120 s per request.
    const Case cases[] = {
        {Settings{}.maxPageBytes, Settings{}.maxResourceBytes, Settings{}.requestTimeLimit, 50 * MiB, 200 * MiB, 120},
        // 0 would read "no limit" elsewhere: here it is the smallest one.
        {0, 0, 0, MiB, MiB, 1},
        {-7, -7, -7, MiB, MiB, 1},
        {5 * 1000 * 1000, 300 * 1000 * 1000, 600, 5 * 1000 * 1000, 300 * 1000 * 1000, 600},
        // A page is held whole in memory; a resource goes to a file.
        {INT_MAX, INT_MAX, INT_MAX, 1024 * MiB, INT_MAX, 24 * 60 * 60},
    };
    for (const Case& c : cases) {
        Settings s;
        s.maxPageBytes = c.pageBytes;
        s.maxResourceBytes = c.resourceBytes;
        s.requestTimeLimit = c.seconds;
        const FetchSettings f = makeFetchSettings(s, SiteValues{}, "http://h/", false);
        EXPECT_EQ(f.maxPageBytes, c.wantPage) << c.pageBytes;
        EXPECT_EQ(f.maxResourceBytes, c.wantResource) << c.resourceBytes;
        EXPECT_EQ(f.requestTimeLimit, std::chrono::seconds(c.wantSeconds)) << c.seconds;
        // The client's overall time limit always equals the clamped request limit.
        EXPECT_EQ(fetchClientOptions(f).timeLimit, std::chrono::seconds(c.wantSeconds)) << c.seconds;
    }
}

}  // namespace
}  // namespace corvane
