/*
 * Tests BackgroundLinkChecker, which takes links by index while a crawl runs and checks them
 * through clients from the given factory. Calling crawlEnded and then wait lets it finish every
 * link handed over; stop and then wait ends it early. takeResults hands back outcomes by index and
 * empties what the checker holds.
 */
#include "checks/background_link_checker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "crawl/http_fetch.h"
#include "support/counting_client.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

TEST(BackgroundLinkChecker, LinksHandedOverWhileACrawlRunsAreAllChecked) {
    test::NoProxyEnv noProxy;
    test::LocalHttpServer server;
    std::atomic<int> asked{0};
    server.server().Get(R"(/(\d+)\.html)", [&](const httplib::Request&, httplib::Response& res) {
        ++asked;
        res.set_content("ok", "text/html");
    });
    server.start();
    // unusedLoopbackPort gives a port nothing listens on, so requests to this host fail to
    // connect.
    const std::string dead = "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort());
    std::atomic<int> deadAsked{0};
    FetchSettings settings;
    LinkCheckPace pace;
    pace.hostPause = 0ms;
    BackgroundLinkChecker checker(
        [&](std::function<bool()> stopped) -> std::unique_ptr<HttpClient> {
            // CountingClient wraps the real client and counts the requests to the dead host into
            // deadAsked.
            return std::make_unique<test::CountingClient>(openFetchClient(settings, std::move(stopped)), deadAsked, dead);
        },
        pace);

    // Three bursts, as a crawl finds them, the dead host in two of them.
    std::size_t next = 0;
    std::map<std::size_t, std::string> expected;
    // Nine links go to the live server and two to the dead host. The sleep between bursts makes
    // later links arrive after earlier checks have begun.
    for (int burst = 0; burst < 3; ++burst) {
        for (int i = 0; i < 3; ++i) {
            checker.add(next, server.url("/" + std::to_string(next) + ".html"));
            expected[next++] = "HTTP/1.1 200 OK";
        }
        if (burst != 1) {
            checker.add(next, dead + "/" + std::to_string(burst) + ".html");
            expected[next++] = "(no response)";
        }
        std::this_thread::sleep_for(100ms);
    }
    // Tells the checker no more links will come; wait then returns once every link handed over is
    // done.
    checker.crawlEnded();
    checker.wait();
    EXPECT_TRUE(checker.ended());
    std::map<std::size_t, std::string> got;
    for (auto& [index, outcome] : checker.takeResults()) got[index] = outcome.status;
    EXPECT_EQ(got, expected);
    EXPECT_EQ(asked.load(), 9);
    // The passes share what failed: the silent host was asked once.
    EXPECT_EQ(deadAsked.load(), 1);
    // The first takeResults took everything, so a second call finds nothing.
    EXPECT_TRUE(checker.takeResults().empty());
}

TEST(BackgroundLinkChecker, StopEndsItWithTheRestUnchecked) {
    test::NoProxyEnv noProxy;
    test::LocalHttpServer server;
    server.server().Get("/slow.html", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(300ms);
        res.set_content("ok", "text/html");
    });
    server.start();
    FetchSettings settings;
    LinkCheckPace pace;
    // With a window of 1 and a 300 ms handler, 20 links would take about six seconds. So stopping
    // after 100 ms must leave most of them unchecked.
    pace.window = 1;
    BackgroundLinkChecker checker(
        [&](std::function<bool()> stopped) { return openFetchClient(settings, std::move(stopped)); }, pace);
    for (std::size_t i = 0; i < 20; ++i) checker.add(i, server.url("/slow.html"));
    std::this_thread::sleep_for(100ms);
    const auto began = std::chrono::steady_clock::now();
    checker.stop();
    checker.wait();
    // Stop must not wait out the queue, so the checker has to end within two seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 2s);
    EXPECT_LT(checker.takeResults().size(), 20u);
}

}  // namespace
}  // namespace corvane
