/*
 * Drives fetchSiteIcon against a local HTTP server whose handlers cover each way a candidate can
 * fail: a 404, a body one byte over kSiteIconMaxBytes, and an empty body, all ahead of one that
 * serves exactly the limit. The test expects candidates tried in list order, the first usable body
 * returned, later candidates never requested, and the page address sent as Referer on each
 * request.
 */
#include <gtest/gtest.h>

#include "platform/curl_http_client.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "views/site_icon.h"

namespace corvane {
namespace {

TEST(SiteIcon, FirstSmallEnoughAnswerWinsAndNothingOtherwise) {
    test::NoProxyEnv noProxy;
    test::LocalHttpServer server;
    server.server().Get("/missing.ico", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.server().Get("/huge.ico", [](const httplib::Request&, httplib::Response& res) {
        // kSiteIconMaxBytes + 1 is the smallest rejected size; /a/favicon.ico below serves exactly
        // kSiteIconMaxBytes and is accepted, so the limit is inclusive.
        res.set_content(std::string(kSiteIconMaxBytes + 1, 'x'), "image/x-icon");
    });
    server.server().Get("/empty.ico", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("", "image/x-icon");
    });
    server.server().Get("/a/favicon.ico", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(kSiteIconMaxBytes, 'i'), "image/x-icon");
    });
    server.start();
    const auto client = openCurlHttpClient({});
    const auto bytes = fetchSiteIcon(*client,
                                     {server.url("/missing.ico"), server.url("/huge.ico"), server.url("/empty.ico"),
                                      server.url("/a/favicon.ico"), server.url("/never.ico")},
                                     server.url("/a/page.html"));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), kSiteIconMaxBytes);
    // It stopped at the one that answered, and sent the page as referrer.
    for (const auto& r : server.requests()) {
        EXPECT_NE(r.target, "/never.ico");
        EXPECT_EQ(r.value("Referer"), server.url("/a/page.html"));
    }
    // With only failing candidates, or with none at all, no value comes back.
    EXPECT_FALSE(fetchSiteIcon(*client, {server.url("/missing.ico"), server.url("/huge.ico")}, {}).has_value());
    EXPECT_FALSE(fetchSiteIcon(*client, {}, {}).has_value());
}

}  // namespace
}  // namespace corvane
