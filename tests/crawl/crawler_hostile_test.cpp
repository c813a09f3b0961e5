#include <atomic>
#include <chrono>

#include "crawler_fixture.h"
#include "support/scripted_socket_server.h"

// Crawls of servers that send without end, trickle, fall silent or send
// less than they announce: every request ends in bounded bytes and time,
// and a stop ends the one in flight at once.
namespace corvane::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Connection = ScriptedSocketServer::Connection;

// Each misbehaviour gives up after this much or about ten seconds, so that
// a crawl without the limit under test fails its test instead of hanging.
constexpr std::uint64_t kGiveUpBytes = 128ull << 20;
constexpr std::uint64_t kSmallLimit = 64 * 1024;

void answer(Connection& c, const std::string& type, const std::string& body) {
    c.send(httpHead("200 OK", {"Content-Type: " + type, "Content-Length: " + std::to_string(body.size()),
                               "Connection: close"}) +
           body);
}

std::string pageLinking(const std::vector<std::string>& targets) {
    std::string page = "<html><head><title>t</title></head><body>";
    for (const std::string& t : targets) page += "<a href=\"" + t + "\">x</a>";
    return page + "</body></html>";
}

// Without a length the body ends when the connection does.
void endless(Connection& c, const std::string& type) {
    if (!c.send(httpHead("200 OK", {"Content-Type: " + type, "Connection: close"}) + "<html><title>e</title>"))
        return;
    const std::string block(65536, 'x');
    for (std::uint64_t sent = 0; sent < kGiveUpBytes && c.send(block); sent += block.size()) {
    }
}

class HostileCrawlTest : public CrawlerTest {
protected:
    // `byPath` answers every request but the start page's, which links `targets`.
    void serve(const std::vector<std::string>& targets, std::function<void(Connection&)> byPath) {
        hostile = std::make_unique<ScriptedSocketServer>([targets, byPath](Connection& c) {
            if (c.readRequest().empty()) return;
            if (c.path() == "/") {
                answer(c, "text/html", pageLinking(targets));
                return;
            }
            byPath(c);
        });
    }
    // A job for the hostile site, limits small and time-outs short.
    CrawlJob& hostileJob(const std::string& startPath) {
        newJob("/");
        const std::string start = hostile->url(startPath);
        job->settings.startAddress = start;
        job->settings.startFolder = startFolderOf(start);
        job->settings.startDepth = depthOf(start);
        job->fetch.startAddress = start;
        job->fetch.maxPageBytes = kSmallLimit;
        job->fetch.maxResourceBytes = kSmallLimit;
        job->fetch.receiveTimeout = 300ms;
        job->fetch.requestTimeLimit = 500ms;
        return *job;
    }
    void run() {
        runCrawler(*job);
        ASSERT_EQ(job->failure, "");
    }
    std::vector<std::string> errorTexts() const {
        std::vector<std::string> out;
        for (const auto& e : model.errors) out.push_back(e.address + " " + e.message);
        return out;
    }

    std::unique_ptr<ScriptedSocketServer> hostile;
};

TEST_F(HostileCrawlTest, EndlessBodyIsCutAtItsLimitAndTheCutIsAnError) {
    struct Case {
        const char* name;
        std::string start;  // the endless one, or the page that links it
        std::string type;
        bool page;
    };
    const Case cases[] = {{"page", "/endless.html", "text/html", true},
                          {"resource", "/", "application/octet-stream", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model = SiteModel();
        serve({"/endless.bin"}, [type = c.type](Connection& conn) { endless(conn, type); });
        hostileJob(c.start);
        run();

        const std::string endlessUrl = hostile->url(c.page ? "/endless.html" : "/endless.bin");
        EXPECT_EQ(errorTexts(), std::vector<std::string>{endlessUrl + " " + bodyCutMessage(kSmallLimit)});
        if (c.page) {
            ASSERT_EQ(model.pages().size(), 1u);
            EXPECT_EQ(model.pages()[0].title, "e");
            // Of a cut body the length read is not the page's size.
            EXPECT_EQ(model.pages()[0].size, "??");
        } else {
            // Still listed, by what its headers say.
            ASSERT_EQ(model.resources().size(), 1u);
            EXPECT_EQ(model.resources()[0].type, "application/octet-stream");
            EXPECT_EQ(model.resources()[0].size, "??");
        }
        // What was read stayed near the limit: the socket buffers hold a few
        // megabytes at most.
        EXPECT_LT(hostile->bytesSent(), 32ull << 20);
        hostile.reset();
    }
}

// Trickles that would each outlast the time limit and the test.
void dripHeaders(Connection& c) {
    if (!c.send("HTTP/1.1 200 OK\r\n")) return;
    for (int i = 0; i < 100 && c.drip("X-Drip: a\r\n", 10ms); ++i) {
    }
}
void dripBody(Connection& c) {
    if (!c.send(httpHead("200 OK", {"Content-Type: text/html", "Content-Length: 100000"}))) return;
    for (int i = 0; i < 1000 && c.drip("x", 10ms); ++i) {
    }
}

TEST_F(HostileCrawlTest, BodyThatBreaksOffIsAnErrorNotAPage) {
    struct Case {
        const char* name;
        std::function<void(Connection&)> bad;
    };
    const Case cases[] = {
        {"shorter than announced",
         [](Connection& c) {
             c.send(httpHead("200 OK", {"Content-Type: text/html", "Content-Length: 1000"}) +
                    "<html><title>short</title>");
         }},
        {"silent in the body",
         [](Connection& c) {
             if (c.send(httpHead("200 OK", {"Content-Type: text/html", "Content-Length: 1000"}) + "<html>"))
                 c.pause(10s);
         }},
        {"body dripped past the time limit", dripBody},
        {"headers dripped past the time limit", dripHeaders},
    };
    for (const Case& c : cases) {
        for (const int window : {1, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", window " + std::to_string(window));
            model = SiteModel();
            // With a window the bad page is asked for while the good one is
            // answered, and is read only at its turn.
            serve({"/good.html", "/bad.html"}, [bad = c.bad](Connection& conn) {
                if (conn.path() == "/bad.html") bad(conn);
                else answer(conn, "text/html", "<html><title>good</title></html>");
            });
            hostileJob("/");
            job->settings.fetchWindow = window;
            const auto start = Clock::now();
            run();
            EXPECT_LT(Clock::now() - start, 5s);
            EXPECT_EQ(pageAddresses(),
                      (std::vector<std::string>{hostile->url("/") + "[default]", hostile->url("/good.html")}));
            EXPECT_EQ(errorTexts(), std::vector<std::string>{hostile->url("/bad.html") + " " + kNoResponse});
            hostile.reset();
        }
    }
}

TEST_F(HostileCrawlTest, StopEndsTheTransferInFlightAtOnce) {
    struct Case {
        const char* name;
        std::string target;
        // Misbehaves after calling `stop` once its misbehaviour has begun.
        std::function<void(Connection&, const std::function<void()>& stop)> script;
    };
    const auto stopThenSilence = [](Connection& c, const std::function<void()>& stop) {
        stop();
        c.pause(10s);
    };
    const Case cases[] = {
        {"silent before the headers", "/stall.html", stopThenSilence},
        {"headers dripped", "/stall.html",
         [](Connection& c, const std::function<void()>& stop) {
             stop();
             dripHeaders(c);
         }},
        {"silent in the body", "/stall.html",
         [=](Connection& c, const std::function<void()>& stop) {
             if (c.send(httpHead("200 OK", {"Content-Type: text/html", "Content-Length: 1000"}) + "<html>"))
                 stopThenSilence(c, stop);
         }},
        {"endless page", "/stall.html",
         [](Connection& c, const std::function<void()>& stop) {
             stop();
             endless(c, "text/html");
         }},
        {"resource silent before the headers", "/stall.bin", stopThenSilence},
        {"endless resource", "/stall.bin",
         [](Connection& c, const std::function<void()>& stop) {
             stop();
             endless(c, "application/octet-stream");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model = SiteModel();
        std::atomic<Clock::rep> stoppedAt{0};
        serve({c.target}, [&](Connection& conn) {
            c.script(conn, [&] {
                // The crawler is inside the transfer by then.
                conn.pause(100ms);
                stoppedAt = Clock::now().time_since_epoch().count();
                job->stopRequested = true;
            });
        });
        hostileJob("/");
        // Only the stop may end these.
        job->fetch.receiveTimeout = 5s;
        job->fetch.requestTimeLimit = 60s;
        job->fetch.maxPageBytes = job->fetch.maxResourceBytes = kGiveUpBytes * 2;
        run();
        const auto ended = Clock::now();
        ASSERT_NE(stoppedAt.load(), 0);
        EXPECT_LT(ended - Clock::time_point(Clock::duration(stoppedAt.load())), 1s);
        // The server did not fail: a stop is no error.
        EXPECT_EQ(errorTexts(), std::vector<std::string>{});
        EXPECT_EQ(pageAddresses(), std::vector<std::string>{hostile->url("/") + "[default]"});
        if (c.target == "/stall.html") {
            // Still queued, so that a resume fetches it.
            EXPECT_EQ(job->remainingCount, 1);
        } else {
            // Listed as far as it was seen, like a resource not inspected.
            EXPECT_EQ(resourceAddresses(), std::vector<std::string>{hostile->url("/stall.bin")});
        }
        hostile.reset();
    }
}

}  // namespace
}  // namespace corvane::test
