/*
 * Builds the whole site report for a fixture of saved data and compares the page byte for byte
 * with a stored HTML file. The fixture is copied into a temporary home, imported from its .exp
 * file and loaded by name. The facts are then gathered from the ini file with no fetch client, so
 * no request is made.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/encoding.h"
#include "reports/report_fixture.h"
#include "reports/site_report.h"
#include "sitedata/saved_data_import.h"
#include "sitedata/site_loader.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"

// The report of saved data, byte for byte.
namespace corvane {
namespace {

namespace fs = std::filesystem;

TEST(SiteReportGolden, SavedDataReport) {
    test::TempHome home;
    const fs::path data = home.file("サンプル");
    fs::copy(test::reportsFixture("サンプル"), data, fs::copy_options::recursive);
    SavedDataRegistry registry(home.file("CORVX.ini"), home.path());
    test::ScriptedPrompter prompter;
    ASSERT_TRUE(importSavedData(registry, data / "サンプル.exp", prompter));
    SiteModel model;
    LoadOptions options;
    options.environment = {home.path(), home.file("CORVX.ini")};
    ASSERT_TRUE(loadSiteData("サンプル", model, prompter, silentProgress(), options).loaded());

    ReportInputs in;
    in.neglectOnEvents = true;
    // User name and post data carry markup characters and a password is typed, so the stored page
    // pins their escaping and masking too.
    in.userName = "admin<&>";
    in.password = "pass5";
    in.postData = "a=1&b=<2>";
    const ReportFacts facts = gatherReportFacts(model, false, home.file("CORVX.ini"), nullptr);
    // The stored date is the reference: the clock plays no part.
    const SiteReport report = buildSiteReport(model, in, facts, TimePoint{});

    std::string expected = test::readFileBytes(test::reportsFixture("site_report.html"));
    const std::string folder = "@FOLDER@";
    // Only the first placeholder is replaced, and the path goes to CP932 because the expected
    // bytes are CP932.
    expected.replace(expected.find(folder), folder.size(), utf8ToCp932(data.string() + "/"));
    // Characters CP932 cannot hold are turned into numeric references before comparing.
    EXPECT_EQ(utf8ToCp932(report.html, Unmappable::NumericRef), expected);
    EXPECT_EQ(report.values, (SiteInformation{"200 OK", "example.jp", "192.0.2.10", "(www.example.jp)", "*45000.5",
                                              "Apache/2.4.57 <Unix>", "45100.75"}));
    EXPECT_EQ(report.gauge, 58);
}

}  // namespace
}  // namespace corvane
