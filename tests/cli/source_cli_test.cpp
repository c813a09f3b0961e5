#include <gtest/gtest.h>

#include <string>

#include "common/encoding.h"
#include "support/cli_run.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/temp_home.h"
#include "views/views_site.h"

// source on the last run of the views fixture, of pages served here.
namespace corvane {
namespace {

using test::runCli;

const std::string kPage =
    "<html><head><meta charset=\"shift_jis\"><title>日本語</title></head>\r\n"
    "<body><p>日本語 <a href=\"sub/b.html\">b</a></p>\r\n"
    "<p><a href=\"sub/b.html\">again</a></p></body></html>\r\n";

class SourceCli : public ::testing::Test {
protected:
    void SetUp() override {
        SiteModel scratch;
        ASSERT_TRUE(test::loadViewsSite(home.path(), scratch).loaded());
        server.server().Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(fromUtf8(kPage, "CP932"), "text/html");
        });
        server.start();
    }
    test::NoProxyEnv noProxy;
    test::TempHome home;
    test::LocalHttpServer server;
};

TEST_F(SourceCli, PrintsTheConvertedSource) {
    const auto r = runCli({"source", "--last", server.url("/page.html")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kPage);
    // The page is not in the link data: the start address is the referrer.
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].value("Referer").rfind(test::kViewsHost, 0), 0u) << seen[0].value("Referer");
}

TEST_F(SourceCli, FindGivesPositionsInCharactersInTurn) {
    const std::string target = server.url("/sub/b.html");
    const auto r = runCli({"source", "--last", server.url("/page.html"), "--find", target, "--find", target,
                           "--find", server.url("/none.html"), "--find", target});
    ASSERT_EQ(r.status, 0) << r.err;
    // After "日本語" the column counts characters, not bytes; the same entry
    // goes on to its next hit, and after a miss starts at the top again.
    EXPECT_EQ(r.out, "2:23-2:33\n3:13-3:23\n-\n2:23-2:33\n");
}

TEST_F(SourceCli, NothingArrivingExitsOne) {
    const auto r =
        runCli({"source", "--last", "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("(ソースを取得できません。)"), std::string::npos) << r.err;
    EXPECT_EQ(runCli({"source", "--last", (home.path() / "missing.html").string()}).status, 1);
    EXPECT_EQ(runCli({"source", "--last", server.url("/page.html"), "--find"}).status, 2);
    EXPECT_EQ(runCli({"source", "--last"}).status, 2);
}

}  // namespace
}  // namespace corvane
