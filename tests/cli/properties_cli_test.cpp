/*
 * Runs the properties command on the last run loaded from the views fixture and checks the dialog
 * text it prints. SetUp loads the fixture into the temporary home before each test, so every
 * runCli call finds a last run. The tests read the printed lines for an item, a sub-folder and the
 * host, and check the exit statuses for an outside address, an unknown item and an unknown option.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/no_proxy_env.h"
#include "support/temp_home.h"
#include "views/views_site.h"

// properties on the last run of the views fixture: the dialog's lines.
namespace corvane {
namespace {

using test::kViewsHost;
using test::runCli;

// Splits printed output at newlines: getline stops at the end of input, so a trailing newline adds
// no empty element and seven printed lines give a size of seven.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class PropertiesCli : public ::testing::Test {
protected:
    void SetUp() override {
        SiteModel scratch;
        // The loaded model is thrown away; only the files that the load writes under the temporary
        // home matter to the commands that follow.
        ASSERT_TRUE(test::loadViewsSite(home.path(), scratch).loaded());
    }
    test::NoProxyEnv noProxy;
    test::TempHome home;
};

TEST_F(PropertiesCli, AnItemPrintsTheDialogsSevenLines) {
    const auto r = runCli({"properties", "--last", "--item", kViewsHost + "/sub/b.html"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto l = lines(r.out);
    ASSERT_EQ(l.size(), 7u) << r.out;
    EXPECT_NE(l[0].find("b.html"), std::string::npos) << l[0];
    EXPECT_NE(r.out.find("バイト"), std::string::npos) << r.out;
    // A sub-folder as its parent lists it.
    const auto folder = runCli({"properties", "--last", "--item", kViewsHost + "/sub"});
    ASSERT_EQ(folder.status, 0) << folder.err;
    EXPECT_EQ(lines(folder.out).front(), "subのプロパティ");
}

TEST_F(PropertiesCli, TheHostRunsTheServerStepsAndFailuresExitOne) {
    const auto host = runCli({"properties", "--last", "--folder", kViewsHost});
    ASSERT_EQ(host.status, 0) << host.err;
    EXPECT_NE(host.out.find("127.0.0.1"), std::string::npos) << host.out;
    // Nothing listens on the fixture's port now: the software is unknown.
    EXPECT_NE(host.out.find("（不明）"), std::string::npos) << host.out;

    const auto external = runCli({"properties", "--last", "--page", "http://127.0.0.9:9/outside.html"});
    EXPECT_EQ(external.status, 1);
    EXPECT_NE(external.err.find("row 1"), std::string::npos) << external.err;
    const auto unknown = runCli({"properties", "--last", "--item", kViewsHost + "/nothing.html"});
    EXPECT_EQ(unknown.status, 1);
    // An unknown option is a usage error and exits with 2, apart from the status 1 of a failed
    // lookup.
    EXPECT_EQ(runCli({"properties", "--last", "--bogus", "x"}).status, 2);
}

}  // namespace
}  // namespace corvane
