#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "common/base64.h"
#include "common/error.h"
#include "platform/curl_http_client.h"
#include "platform/ftp_listing.h"
#include "support/http_test_server.h"
#include "support/scripted_socket_server.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

using test::LocalHttpServer;
using test::ScriptedSocketServer;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Sets or clears environment variables for one test and restores them.
class ScopedEnv {
public:
    void set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// No proxy from the machine running the tests may take part.
void clearProxyEnv(ScopedEnv& env) {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"})
        env.set(name, nullptr);
}

HttpClientOptions plainOptions() {
    HttpClientOptions o;
    o.userAgent = "TestAgent/1";
    o.receiveTimeout = 2s;
    return o;
}

std::string readAll(HttpResponse& r) {
    std::string out;
    char block[kHttpReadBlock];
    for (;;) {
        const auto n = r.read(block, sizeof block);
        if (n <= 0) break;
        out.append(block, static_cast<std::size_t>(n));
    }
    return out;
}

// ---- pure helpers ----

TEST(ProxyServerSetting, SplitsBySchemeOrServesBoth) {
    struct Case {
        const char* setting;
        const char* http;
        const char* https;
    } cases[] = {
        {"proxy.example:8080", "proxy.example:8080", "proxy.example:8080"},
        {"https=secure:443 http=plain:80", "plain:80", "secure:443"},
        {"http=plain:80", "plain:80", ""},
        {"https=secure:443", "", "secure:443"},
        {"ftp=f:21 http=plain:80", "plain:80", ""},
        {"HTTPS=s:1;HTTP=p:2", "p:2", "s:1"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const ProxyServer p(c.setting);
        EXPECT_EQ(p.forScheme("http"), c.http) << c.setting;
        EXPECT_EQ(p.forScheme("https"), c.https) << c.setting;
        EXPECT_EQ(p.empty(), std::string(c.http).empty() && std::string(c.https).empty()) << c.setting;
    }
}

TEST(SystemProxy, ReadsEnvironmentWithoutCredentials) {
    struct Case {
        const char* http;
        const char* https;
        const char* noProxy;
        const char* server;
        const char* bypass;
    } cases[] = {
        {nullptr, nullptr, "localhost", "", ""},
        {"http://p.example:3128/", "http://p.example:3128/", "localhost,.lan", "p.example:3128", "localhost,.lan"},
        {"http://user:secret@p.example:3128", nullptr, nullptr, "http=p.example:3128", ""},
        {"p:1", "s:2", nullptr, "https=s:2 http=p:1", ""},
    };
    for (const auto& c : cases) {
        ScopedEnv env;
        clearProxyEnv(env);
        env.set("http_proxy", c.http);
        env.set("https_proxy", c.https);
        env.set("no_proxy", c.noProxy);
        const SystemProxy p = systemProxy();
        EXPECT_EQ(p.server, c.server);
        EXPECT_EQ(p.bypass, c.bypass);
        EXPECT_EQ(p.server.find("secret"), std::string::npos);
    }
}

TEST(FtpListLine, ReadsUnixAndDosLayouts) {
    using namespace std::chrono;
    const TimePoint now = sys_days(2024y / March / 15) + hours(12);
    const auto at = [](int y, unsigned m, unsigned d, int h, int mi) -> TimePoint {
        return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(mi);
    };
    struct Case {
        const char* line;
        const char* name;
        bool folder;
        std::uint64_t size;
        TimePoint time;
    } cases[] = {
        {"drwxr-xr-x    2 ftp      ftp          4096 Jan 05 09:30 pub", "pub", true, 4096, at(2024, 1, 5, 9, 30)},
        // Without a year and later in the year than now: last year.
        {"-rw-r--r--    1 ftp      ftp        123456 Dec 24 18:00 notes.txt", "notes.txt", false, 123456,
         at(2023, 12, 24, 18, 0)},
        {"-rw-r--r--    1 ftp      ftp            10 Jun  1  2019 old file.txt", "old file.txt", false, 10,
         at(2019, 6, 1, 0, 0)},
        {"-rw-r--r-- 1 owner 5 Feb 02 10:00 nogroup", "nogroup", false, 5, at(2024, 2, 2, 10, 0)},
        {"lrwxrwxrwx    1 ftp      ftp             7 Feb 01 10:00 latest -> v2.0", "latest", false, 7,
         at(2024, 2, 1, 10, 0)},
        {"01-31-24  10:30PM       <DIR>          Docs", "Docs", true, 0, at(2024, 1, 31, 22, 30)},
        {"12-01-99  12:05AM                 2048 a b.zip", "a b.zip", false, 2048, at(1999, 12, 1, 0, 5)},
    };
    for (const auto& c : cases) {
        const auto e = parseFtpListLine(c.line, now);
        ASSERT_TRUE(e) << c.line;
        EXPECT_EQ(e->name, c.name) << c.line;
        EXPECT_EQ(e->folder, c.folder) << c.line;
        EXPECT_EQ(e->size, c.size) << c.line;
        ASSERT_TRUE(e->lastWrite) << c.line;
        EXPECT_EQ(*e->lastWrite, c.time) << c.line;
    }
    for (const char* junk : {"total 24", "", "drwxr-xr-x 2 ftp ftp 4096 Foo 05 09:30 x", "garbage line here ok"})
        EXPECT_FALSE(parseFtpListLine(junk, now)) << junk;
}

// ---- against a real server ----

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { clearProxyEnv(env_); }
    ScopedEnv env_;
    LocalHttpServer origin_;
};

TEST_F(HttpClientTest, FollowsRedirectChainAndReportsLastResponse) {
    auto& s = origin_.server();
    s.Get("/a", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/b", 301); });
    s.Get("/b", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/c", 302); });
    s.Get("/c", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_header("Server", "TinyServer");
        res.set_content("gone", "text/plain");
    });
    s.Get("/plain", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    origin_.start();
    auto client = openCurlHttpClient(plainOptions());

    auto r = client->open({origin_.url("/a"), {}, std::nullopt});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->statusCode(), "404");
    EXPECT_EQ(r->statusLine(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(r->finalUrl(), origin_.url("/c"));
    EXPECT_EQ(r->header("server"), "TinyServer");
    EXPECT_EQ(r->header("Location"), std::nullopt);  // the redirects' headers are gone
    EXPECT_EQ(readAll(*r), "gone");

    // Without a redirect the address stays exactly as requested.
    const std::string unnormalised = "http://127.0.0.1:" + std::to_string(origin_.port()) + "/./plain";
    auto plain = client->open({unnormalised, {}, std::nullopt});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->finalUrl(), unnormalised);
}

TEST_F(HttpClientTest, HeaderValueMustFitTheBuffer) {
    origin_.server().Get("/h", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Fits", std::string(kHttpInfoBuffer - 1, 'a'));
        res.set_header("X-Too-Long", std::string(kHttpInfoBuffer, 'b'));
        res.set_content("", "text/html");
    });
    origin_.start();
    auto r = openCurlHttpClient(plainOptions())->open({origin_.url("/h"), {}, std::nullopt});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header("X-Fits"), std::string(kHttpInfoBuffer - 1, 'a'));
    EXPECT_EQ(r->header("X-Too-Long"), std::nullopt);
}

TEST_F(HttpClientTest, BodyStreamsBeforeTheServerHasSentIt) {
    // The server holds back the rest of the body until the test has read
    // the first block: a client that waits for the whole body never gets it.
    std::mutex m;
    std::condition_variable cv;
    bool firstRead = false;
    const std::string head(3000, 'h');
    std::string tail;
    for (int i = 0; i < 400000; ++i) tail += static_cast<char>('a' + i * 7 % 26);
    origin_.server().Get("/stream", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
            if (offset == 0) {
                sink.write(head.data(), head.size());
                return true;
            }
            std::unique_lock lock(m);
            cv.wait_for(lock, 5s, [&] { return firstRead; });
            sink.write(tail.data(), tail.size());
            sink.done();
            return true;
        });
    });
    origin_.start();
    auto r = openCurlHttpClient(plainOptions())->open({origin_.url("/stream"), {}, std::nullopt});
    ASSERT_TRUE(r);
    char block[kHttpReadBlock];
    const auto n = r->read(block, sizeof block);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(block, static_cast<std::size_t>(n)), head.substr(0, static_cast<std::size_t>(n)));
    {
        std::lock_guard lock(m);
        firstRead = true;
    }
    cv.notify_all();
    std::string rest(block, static_cast<std::size_t>(n));
    rest += readAll(*r);
    EXPECT_EQ(rest, head + tail);
    EXPECT_EQ(r->header("Content-Length"), std::nullopt);
}

TEST_F(HttpClientTest, SilenceLongerThanTheReceiveTimeoutEndsTheRequest) {
    std::atomic<bool> release{false};
    const auto stall = [&] {
        for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(10ms);
    };
    origin_.server().Get("/before-headers", [&](const httplib::Request&, httplib::Response& res) {
        stall();
        res.set_content("late", "text/plain");
    });
    origin_.server().Get("/mid-body", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&](size_t offset, httplib::DataSink& sink) {
            if (offset > 0) stall();
            sink.write("part", 4);
            if (offset > 0) sink.done();
            return true;
        });
    });
    origin_.start();
    HttpClientOptions o = plainOptions();
    o.receiveTimeout = 300ms;
    auto client = openCurlHttpClient(o);

    EXPECT_FALSE(client->open({origin_.url("/before-headers"), {}, std::nullopt}));

    auto r = client->open({origin_.url("/mid-body"), {}, std::nullopt});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->statusCode(), "200");
    char block[kHttpReadBlock];
    EXPECT_EQ(r->read(block, sizeof block), 4);
    EXPECT_EQ(r->read(block, sizeof block), -1);
    release = true;
}

// Servers that never finish. Each gives up after about ten seconds, so that
// a client without the limit under test fails its test instead of hanging.
void dripHeaders(ScriptedSocketServer::Connection& c) {
    c.readRequest();
    if (!c.send("HTTP/1.1 200 OK\r\n")) return;
    // A whole line every 100 ms: life enough for any silence time-out.
    for (int i = 0; i < 100 && c.drip("X-Drip: a\r\n", 10ms); ++i) {
    }
}
void dripBody(ScriptedSocketServer::Connection& c) {
    c.readRequest();
    if (!c.send(test::httpHead("200 OK", {"Content-Type: text/html", "Content-Length: 100000"}))) return;
    for (int i = 0; i < 1000 && c.drip("x", 10ms); ++i) {
    }
}
void silentBeforeHeaders(ScriptedSocketServer::Connection& c) {
    c.readRequest();
    c.pause(10s);
}
void silentMidBody(ScriptedSocketServer::Connection& c) {
    c.readRequest();
    if (!c.send(test::httpHead("200 OK", {"Content-Type: text/html", "Content-Length: 100000"}) + "<html>"))
        return;
    c.pause(10s);
}
void endlessBody(ScriptedSocketServer::Connection& c) {
    c.readRequest();
    if (!c.send(test::httpHead("200 OK", {"Content-Type: application/octet-stream", "Connection: close"}))) return;
    const std::string block(65536, 'e');
    for (const auto until = Clock::now() + 10s; Clock::now() < until && c.send(block);) {
    }
}

// Opens the address and reads its body: the last read's result, or absent
// when no answer came.
std::optional<std::ptrdiff_t> openAndRead(HttpClient& client, const std::string& url) {
    auto r = client.open({url, {}, std::nullopt});
    if (!r) return std::nullopt;
    char block[kHttpReadBlock];
    std::ptrdiff_t n = 0;
    while ((n = r->read(block, sizeof block)) > 0) {
    }
    return n;
}

TEST_F(HttpClientTest, TimeLimitEndsARequestThatTricklesWithoutEnd) {
    struct Case {
        const char* name;
        ScriptedSocketServer::Script script;
        bool headersArrive;
    };
    const Case cases[] = {{"headers dripped", dripHeaders, false}, {"body dripped", dripBody, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSocketServer server(c.script);
        HttpClientOptions o = plainOptions();
        o.receiveTimeout = 2s;
        o.timeLimit = 500ms;
        const auto start = Clock::now();
        const auto last = openAndRead(*openCurlHttpClient(o), server.url("/"));
        if (c.headersArrive) {
            EXPECT_EQ(last, -1);
        } else {
            EXPECT_EQ(last, std::nullopt);
        }
        EXPECT_LT(Clock::now() - start, 3s);
    }
}

TEST_F(HttpClientTest, StopEndsARequestAtOnceInEveryPhase) {
    struct Case {
        const char* name;
        ScriptedSocketServer::Script script;
        bool headersArrive;
    };
    const Case cases[] = {
        {"silent before the headers", silentBeforeHeaders, false},
        {"headers dripped", dripHeaders, false},
        {"silent in the body", silentMidBody, true},
        {"endless body", endlessBody, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSocketServer server(c.script);
        std::atomic<bool> stop{false};
        std::atomic<Clock::rep> stoppedAt{0};
        HttpClientOptions o = plainOptions();
        o.receiveTimeout = 20s;
        o.stopped = [&] { return stop.load(); };
        std::thread stopper([&] {
            std::this_thread::sleep_for(300ms);
            stoppedAt = Clock::now().time_since_epoch().count();
            stop = true;
        });
        const auto last = openAndRead(*openCurlHttpClient(o), server.url("/"));
        const auto ended = Clock::now();
        stopper.join();
        if (c.headersArrive) {
            EXPECT_EQ(last, -1);
        } else {
            EXPECT_EQ(last, std::nullopt);
        }
        EXPECT_LT(ended - Clock::time_point(Clock::duration(stoppedAt.load())), 1s);
    }
}

TEST_F(HttpClientTest, UnreachableAndOfflineGiveNoResponse) {
    origin_.server().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/html"); });
    origin_.start();
    auto client = openCurlHttpClient(plainOptions());
    const std::string closedPort = "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/";
    EXPECT_FALSE(client->open({closedPort, {}, std::nullopt}));

    HttpClientOptions o = plainOptions();
    o.offline = true;
    EXPECT_FALSE(openCurlHttpClient(o)->open({origin_.url("/"), {}, std::nullopt}));
    EXPECT_TRUE(origin_.requests().empty());
}

TEST_F(HttpClientTest, LineBreaksInHeadersAreRefused) {
    origin_.server().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/html"); });
    origin_.start();
    auto client = openCurlHttpClient(plainOptions());
    const HttpHeaderLine bad[] = {
        {"Referer", "http://a/\r\nX-Injected: 1"},
        {"Referer", "http://a/\nX-Injected: 1"},
        {"X-Injected: 1\r\nReferer", "v"},
        {"Bad Name", "v"},
    };
    for (const auto& h : bad) EXPECT_THROW(client->open({origin_.url("/"), {h}, std::nullopt}), Error) << h.name;
    EXPECT_TRUE(origin_.requests().empty());

    HttpClientOptions o = plainOptions();
    o.userAgent = "Agent\r\nX-Injected: 1";
    EXPECT_THROW(openCurlHttpClient(o), Error);
}

TEST_F(HttpClientTest, HeadersAndAgentReachTheServerAsLines) {
    origin_.server().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/html"); });
    origin_.start();
    auto r = openCurlHttpClient(plainOptions())->open({origin_.url("/"), {{"Referer", "http://ref/"}}, std::nullopt});
    ASSERT_TRUE(r);
    const auto seen = origin_.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].value("Referer"), "http://ref/");
    EXPECT_EQ(seen[0].value("User-Agent"), "TestAgent/1");
    EXPECT_EQ(seen[0].version, "HTTP/1.1");
}

TEST_F(HttpClientTest, PostIsFormDataOverHttp10) {
    std::string body;  // the request body is read after the recording hook
    origin_.server().Post("/form", [&](const httplib::Request& req, httplib::Response& res) {
        body = req.body;
        res.set_content("ok", "text/html");
    });
    origin_.start();
    auto r = openCurlHttpClient(plainOptions())->open({origin_.url("/form"), {{"Referer", "http://ref/"}}, "a=1&b=%E3%81%82"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->statusCode(), "200");
    const auto seen = origin_.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].version, "HTTP/1.0");
    EXPECT_EQ(seen[0].value("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].value("Accept"), "*/*");
    EXPECT_EQ(seen[0].value("Referer"), "http://ref/");
    EXPECT_EQ(body, "a=1&b=%E3%81%82");
}

TEST_F(HttpClientTest, BasicAuthRetryStaysWithTheRequestedOrigin) {
    LocalHttpServer other;
    other.server().Get("/elsewhere", [](const httplib::Request&, httplib::Response& res) {
        res.status = 401;
        res.set_content("no", "text/plain");
    });
    other.start();
    const std::string expected = "Basic " + base64Encode("user:pass");
    origin_.server().Get("/login", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization") != expected) {
            res.status = 401;
            return;
        }
        res.set_redirect(other.url("/elsewhere"), 302);
    });
    origin_.start();

    auto r = openCurlHttpClient(plainOptions())->open({origin_.url("/login"), {}, std::nullopt});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->statusCode(), "401");
    ASSERT_TRUE(r->resendWithBasicAuth("user", "pass"));
    EXPECT_EQ(r->statusCode(), "401");
    EXPECT_EQ(r->finalUrl(), other.url("/elsewhere"));

    const auto first = origin_.requests();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_FALSE(first[0].has("Authorization"));
    EXPECT_EQ(first[1].value("Authorization"), expected);
    const auto second = other.requests();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_FALSE(second[0].has("Authorization"));
}

class ProxyTest : public HttpClientTest {
protected:
    void SetUp() override {
        HttpClientTest::SetUp();
        // Answers for any absolute address, as a forward proxy would.
        proxy_.server().Get(".*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("via proxy", "text/plain");
        });
        proxy_.start();
        origin_.server().Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("direct", "text/plain");
        });
        origin_.start();
    }
    std::string proxyAddress() const { return "127.0.0.1:" + std::to_string(proxy_.port()); }
    LocalHttpServer proxy_;
};

TEST_F(ProxyTest, CredentialsReachOnlyTheProxy) {
    struct Case {
        const char* name;
        std::string setting;
        const char* envProxy;  // http_proxy
        const char* noProxy;
        bool viaProxy;
    };
    const std::string proxyUrl = "http://" + proxyAddress();
    const Case cases[] = {
        {"named", proxyAddress(), nullptr, nullptr, true},
        {"named ignores no_proxy", proxyAddress(), nullptr, "127.0.0.1", true},
        {"named for https only", "https=" + proxyAddress(), nullptr, nullptr, false},
        {"named per scheme", "https=127.0.0.1:1 http=" + proxyAddress(), nullptr, nullptr, true},
        {"system proxy", "", proxyUrl.c_str(), nullptr, true},
        {"system bypass", "", proxyUrl.c_str(), "127.0.0.1", false},
        {"no proxy at all", "", nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv env;
        env.set("http_proxy", c.envProxy);
        env.set("no_proxy", c.noProxy);
        HttpClientOptions o = plainOptions();
        o.proxyServer = c.setting;
        o.proxyUserName = "puser";
        o.proxyPassword = "psecret";
        const auto before = proxy_.requests().size() + origin_.requests().size();
        auto r = openCurlHttpClient(o)->open({origin_.url("/page"), {{"Referer", "http://ref/"}}, std::nullopt});
        ASSERT_TRUE(r);
        EXPECT_EQ(readAll(*r), c.viaProxy ? "via proxy" : "direct");
        ASSERT_EQ(proxy_.requests().size() + origin_.requests().size(), before + 1);
        const auto seen = c.viaProxy ? proxy_.requests().back() : origin_.requests().back();
        EXPECT_EQ(seen.value("Referer"), "http://ref/");
        if (c.viaProxy) {
            EXPECT_EQ(seen.target, origin_.url("/page"));
            EXPECT_EQ(seen.value("Proxy-Authorization"), "Basic " + base64Encode("puser:psecret"));
        } else {
            EXPECT_FALSE(seen.has("Proxy-Authorization"));
            EXPECT_FALSE(seen.has("Authorization"));
        }
    }
}

TEST_F(HttpClientTest, WorkOnAnAnswerSentAheadSeesACopyOnlyWhenItArrivedBeforeItsTurn) {
    std::atomic<bool> release{false};
    origin_.server().Get("/from", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/page"); });
    origin_.server().Get("/page", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Mark", "m");
        res.set_content(std::string(5000, 'p'), "text/html");
    });
    origin_.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/html", [&](size_t offset, httplib::DataSink& sink) {
            if (offset > 0) {
                for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(10ms);
                sink.done();
                return true;
            }
            sink.write("head", 4);
            return true;
        });
    });
    origin_.start();
    auto client = openCurlHttpClient(plainOptions());

    struct Seen {
        std::mutex m;
        int runs = 0;
        std::thread::id thread;
        std::optional<std::string> code, mark, url;
        std::string body;
    };
    const auto workInto = [](Seen& seen) {
        return [&seen](HttpResponse& copy) {
            std::lock_guard lock(seen.m);
            ++seen.runs;
            seen.thread = std::this_thread::get_id();
            seen.code = copy.statusCode();
            seen.mark = copy.header("x-mark");
            seen.url = copy.finalUrl();
            seen.body = readAll(copy);
            EXPECT_FALSE(copy.resendWithBasicAuth("u", "p"));
        };
    };

    // Arrived whole before it was taken: the work ran on the client's own
    // thread with the final answer, and the answer itself is untouched.
    Seen whole;
    auto pending = client->begin({origin_.url("/from"), {}, std::nullopt}, workInto(whole));
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard lock(whole.m);
            if (whole.runs) break;
        }
        std::this_thread::sleep_for(2ms);
    }
    auto answer = pending->take();
    ASSERT_TRUE(answer);
    EXPECT_EQ(readAll(*answer), std::string(5000, 'p'));
    {
        std::lock_guard lock(whole.m);
        EXPECT_EQ(whole.runs, 1);
        EXPECT_NE(whole.thread, std::this_thread::get_id());
        EXPECT_EQ(whole.code, "200");
        EXPECT_EQ(whole.mark, "m");
        EXPECT_EQ(whole.url, origin_.url("/page"));
        EXPECT_EQ(whole.body, std::string(5000, 'p'));
    }

    // Taken while its body was still coming: the caller has it, no copy.
    Seen late;
    auto slow = client->begin({origin_.url("/slow"), {}, std::nullopt}, workInto(late));
    auto slowAnswer = slow->take();
    ASSERT_TRUE(slowAnswer);
    release = true;
    EXPECT_EQ(readAll(*slowAnswer), "head");
    std::lock_guard lock(late.m);
    EXPECT_EQ(late.runs, 0);
}

TEST_F(HttpClientTest, DownloadLeavesAFileOnlyOnSuccess) {
    origin_.server().Get("/file.bin", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string("\0\1\2binary", 9), "application/octet-stream");
    });
    origin_.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    origin_.start();
    test::TempDir dir;
    auto client = openCurlHttpClient(plainOptions());
    EXPECT_TRUE(client->downloadToFile(origin_.url("/file.bin"), dir.path() / "file.bin"));
    EXPECT_EQ(test::readFileBytes(dir.path() / "file.bin"), std::string("\0\1\2binary", 9));

    EXPECT_FALSE(client->downloadToFile(origin_.url("/missing"), dir.path() / "missing"));
    const std::string closed = "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/x";
    EXPECT_FALSE(client->downloadToFile(closed, dir.path() / "x"));
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
        EXPECT_EQ(e.path().filename(), "file.bin");
    }
    EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(HttpClientConnections, RequestsOfOneClientShareTheirConnection) {
    ScopedEnv env;
    clearProxyEnv(env);
    LocalHttpServer origin;
    std::mutex m;
    std::vector<int> ports;
    origin.server().Get(R"(/p\d)", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(m);
            ports.push_back(req.remote_port);
        }
        res.set_content(std::string(3000, 'x'), "text/html");
    });
    origin.server().set_keep_alive_max_count(100);
    origin.start();
    auto client = openCurlHttpClient(plainOptions());
    // Two responses open at once: each must still get its own body.
    auto first = client->open({origin.url("/p1"), {}, std::nullopt});
    auto second = client->open({origin.url("/p2"), {}, std::nullopt});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(readAll(*second).size(), 3000u);
    EXPECT_EQ(readAll(*first).size(), 3000u);
    first.reset();
    second.reset();
    for (int i = 3; i <= 6; ++i) {
        auto r = client->open({origin.url("/p" + std::to_string(i)), {}, std::nullopt});
        ASSERT_TRUE(r);
        EXPECT_EQ(readAll(*r).size(), 3000u);
    }
    std::lock_guard lock(m);
    ASSERT_EQ(ports.size(), 6u);
    // The later requests, one after the other, ride on a connection made before.
    for (std::size_t i = 2; i < ports.size(); ++i)
        EXPECT_TRUE(ports[i] == ports[0] || ports[i] == ports[1]) << i;
}

}  // namespace
}  // namespace corvane
