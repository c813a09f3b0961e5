/*
 * Tests runLinkChecks, which checks chosen entries of a link list through clients from a factory.
 * It is paced by LinkCheckPace (window, perHost, hostPause), reports each entry to a
 * LinkCheckObserver and obeys a stop flag. Counting requests shows that a failed host is asked
 * only once. A wide run is compared with a one-at-a-time run for order and outcome, and slow
 * servers measure per-host concurrency and spacing. Retry-After waits on 429 and 503 are followed,
 * and a stop must end such a wait.
 */
#include "checks/link_check_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "crawl/http_fetch.h"
#include "support/counting_client.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Results by entry index, and when each entry was sent.
class Collect : public LinkCheckObserver {
public:
    // Observer calls can come from several threads, so each record is made under the mutex.
    void checking(std::size_t index, std::size_t, std::size_t) override {
        std::lock_guard guard(lock);
        // Notes when each entry's request was sent; the pause test measures spacing from these
        // times.
        sent[index] = Clock::now();
    }
    void checked(std::size_t index, const LinkCheckOutcome& outcome) override {
        std::lock_guard guard(lock);
        order.push_back(index);
        results[index] = outcome;
    }
    std::mutex lock;
    std::vector<std::size_t> order;
    std::map<std::size_t, LinkCheckOutcome> results;
    std::map<std::size_t, Clock::time_point> sent;
};

// Every client the run opens wraps a fresh fetch client in CountingClient, so each request adds to
// the shared count. The count is captured by reference and must outlive the run.
ClientFactory countingFactory(std::atomic<int>& count) {
    return [&count](std::function<bool()> stopped) -> std::unique_ptr<HttpClient> {
        FetchSettings settings;
        return std::make_unique<test::CountingClient>(openFetchClient(settings, std::move(stopped)), count);
    };
}

// Builds the indices 0 to n-1; for example, all(3) is {0, 1, 2}, which selects every link.
std::vector<std::size_t> all(std::size_t n) {
    std::vector<std::size_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = i;
    return v;
}

TEST(LinkCheckRun, AnUnreachableHostCostsOneRequestInAnyWindow) {
    test::NoProxyEnv noProxy;
    const std::string dead = "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort());
    // Three links point at a host nothing listens on, and one mailto link needs no request at all.
    const std::vector<std::string> links = {dead + "/a.html", "mailto:x@example.jp", dead + "/b.gif", dead + "/c"};
    for (int window : {1, 8}) {
        SCOPED_TRACE(window);
        std::atomic<int> requests{0};
        Collect seen;
        std::atomic<bool> stop{false};
        LinkCheckPace pace;
        pace.window = window;
        const auto result = runLinkChecks(links, all(links.size()), countingFactory(requests), pace, stop, seen);
        // Only the first dead-host link is requested, and the failure is shared with the other
        // entries. This holds whether one or eight entries run at a time.
        EXPECT_EQ(requests.load(), 1);
        EXPECT_EQ(result.checked, 4u);
        // Results come in list order even when eight entries are in flight.
        EXPECT_EQ(seen.order, (std::vector<std::size_t>{0, 1, 2, 3}));
        for (std::size_t i : {0u, 2u, 3u}) {
            EXPECT_EQ(seen.results[i].status, "(no response)");
            EXPECT_EQ(seen.results[i].imageKey, "Erratum");
        }
        // mailto gets a fixed status without any request.
        EXPECT_EQ(seen.results[1].status, "MAIL");
    }
}

// A server that takes its time and notes when each request came and left.
struct SlowServer {
    // Each numbered page is tracked while in flight. now rises on arrival and falls after the
    // delay, peak keeps the most seen at once, and starts records arrival times.
    explicit SlowServer(std::chrono::milliseconds delay) {
        server.server().Get(R"(/(\d+)\.html)", [this, delay](const httplib::Request& req, httplib::Response& res) {
            const auto start = Clock::now();
            {
                std::lock_guard guard(lock);
                ++now;
                peak = std::max(peak, now);
                starts.push_back(start);
            }
            std::this_thread::sleep_for(delay);
            {
                std::lock_guard guard(lock);
                --now;
            }
            res.set_content("page " + req.matches[1].str(), "text/html");
        });
        server.start();
    }
    std::string url(int n) const { return server.url("/" + std::to_string(n) + ".html"); }
    test::LocalHttpServer server;
    std::mutex lock;
    int now = 0, peak = 0;
    std::vector<Clock::time_point> starts;
};

TEST(LinkCheckRun, HostsGetNoMoreThanTheirShareAndResultsMatchOneAtATime) {
    test::NoProxyEnv noProxy;
    // Two servers, each taking 150 ms per page. Links alternate between them, so even indices go
    // to a and odd ones to b, with a 404 entry at the end.
    SlowServer a(150ms), b(150ms);
    std::vector<std::string> links;
    for (int i = 0; i < 8; ++i) {
        links.push_back(a.url(i));
        links.push_back(b.url(i));
    }
    links.push_back(a.server.url("/missing.html"));
    std::atomic<int> requests{0};
    std::atomic<bool> stop{false};

    LinkCheckPace one;
    one.window = 1;
    one.hostPause = 0ms;
    Collect serial;
    // The serial run is the reference for both order and outcomes.
    runLinkChecks(links, all(links.size()), countingFactory(requests), one, stop, serial);

    LinkCheckPace pace;
    pace.window = 8;
    pace.perHost = 2;
    pace.hostPause = 40ms;
    // Clears what the serial run recorded, so peak and starts reflect only the wide run.
    a.peak = b.peak = 0;
    a.starts.clear();
    b.starts.clear();
    Collect wide;
    runLinkChecks(links, all(links.size()), countingFactory(requests), pace, stop, wide);

    EXPECT_EQ(wide.order, serial.order);
    for (std::size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(links[i]);
        // Dates differ by nothing here; the whole outcome must match.
        EXPECT_EQ(wide.results[i], serial.results[i]);
    }
    EXPECT_EQ(wide.results[links.size() - 1].status, "HTTP/1.1 404 Not Found");
    for (SlowServer* s : {&a, &b}) {
        EXPECT_LE(s->peak, 2);
        // Reaching two shows the per-host window was actually used, not just respected.
        EXPECT_EQ(s->peak, 2);  // the window was used
        // The host's first request went alone: the second came after its answer.
        std::sort(s->starts.begin(), s->starts.end());
        ASSERT_GE(s->starts.size(), 2u);
        // The first two starts are at least 150 ms apart, so the second request waited for the
        // first answer.
        EXPECT_GE(s->starts[1] - s->starts[0], 150ms);
    }
    // Starts on one host (even entries on a, odd on b) keep the pause, to
    // the jitter of reading the clock.
    for (std::size_t host = 0; host < 2; ++host) {
        std::vector<Clock::time_point> sent;
        for (std::size_t i = host; i < 16; i += 2) sent.push_back(wide.sent[i]);
        std::sort(sent.begin(), sent.end());
        // 39 ms rather than 40 allows for jitter in reading the clock.
        for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_GE(sent[i] - sent[i - 1], 39ms);
    }
}

TEST(LinkCheckRun, BusyHostsAreAskedAgainAfterTheirWait) {
    test::NoProxyEnv noProxy;
    test::LocalHttpServer server;
    std::mutex lock;
    std::map<std::string, std::vector<Clock::time_point>> arrivals;
    auto note = [&](const httplib::Request& req) {
        std::lock_guard guard(lock);
        arrivals[req.path].push_back(Clock::now());
        return arrivals[req.path].size();
    };
    // The first request gets 429 with Retry-After 1 and later ones succeed. The run must wait
    // about a second and then retry.
    server.server().Get("/once.html", [&](const httplib::Request& req, httplib::Response& res) {
        if (note(req) == 1) {
            res.status = 429;
            res.set_header("Retry-After", "1");
        } else {
            res.set_content("ok", "text/html");
        }
    });
    // A 120-second Retry-After is not waited out: the page is asked once and the 503 is kept.
    server.server().Get("/long.html", [&](const httplib::Request& req, httplib::Response& res) {
        note(req);
        res.status = 503;
        res.set_header("Retry-After", "120");
    });
    // Retry-After 0 keeps refusing, and the run gives up after two retries.
    server.server().Get("/always.html", [&](const httplib::Request& req, httplib::Response& res) {
        note(req);
        res.status = 429;
        res.set_header("Retry-After", "0");
    });
    // A 503 without Retry-After is not retried and counts as failed.
    server.server().Get("/plain503.html", [&](const httplib::Request& req, httplib::Response& res) {
        note(req);
        res.status = 503;
    });
    server.start();
    const std::vector<std::string> links = {server.url("/once.html"), server.url("/long.html"),
                                            server.url("/always.html"), server.url("/plain503.html")};
    std::atomic<int> requests{0};
    std::atomic<bool> stop{false};
    Collect seen;
    LinkCheckPace pace;
    pace.hostPause = 0ms;
    runLinkChecks(links, all(links.size()), countingFactory(requests), pace, stop, seen);

    EXPECT_EQ(seen.results[0].status, "HTTP/1.1 200 OK");
    ASSERT_EQ(arrivals["/once.html"].size(), 2u);
    EXPECT_GE(arrivals["/once.html"][1] - arrivals["/once.html"][0], 1s);
    EXPECT_EQ(seen.results[1].status, "HTTP/1.1 503 Service Unavailable");
    EXPECT_EQ(arrivals["/long.html"].size(), 1u);
    EXPECT_EQ(seen.results[2].status, "HTTP/1.1 429 Too Many Requests");
    EXPECT_EQ(arrivals["/always.html"].size(), 3u);  // the first and two retries
    EXPECT_EQ(arrivals["/plain503.html"].size(), 1u);
    EXPECT_TRUE(seen.results[3].failed);
}

TEST(LinkCheckRun, StopEndsAWaitAndLeavesTheRestUnchecked) {
    test::NoProxyEnv noProxy;
    test::LocalHttpServer server;
    server.server().Get("/busy.html", [](const httplib::Request&, httplib::Response& res) {
        res.status = 429;
        res.set_header("Retry-After", "30");
    });
    server.server().Get("/ok.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/html");
    });
    server.start();
    const std::vector<std::string> links = {server.url("/ok.html"), server.url("/busy.html"), server.url("/ok.html")};
    std::atomic<int> requests{0};
    std::atomic<bool> stop{false};
    Collect seen;
    // Sets stop after 500 ms, well inside the busy link's 30-second Retry-After.
    std::thread stopper([&] {
        std::this_thread::sleep_for(500ms);
        stop = true;
    });
    const auto began = Clock::now();
    LinkCheckPace pace;
    pace.window = 1;
    const auto result = runLinkChecks(links, all(links.size()), countingFactory(requests), pace, stop, seen);
    stopper.join();
    EXPECT_LT(Clock::now() - began, 5s);
    EXPECT_TRUE(result.stopped);
    // Only the first link is reported. The busy link waiting at the stop, and the link after it,
    // stay unchecked.
    EXPECT_EQ(seen.order, std::vector<std::size_t>{0});
}

}  // namespace
}  // namespace corvane
