#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sitedata/site_loader.h"
#include "sitedata/site_model.h"
#include "support/scripted_prompter.h"

// The crawled site of tests/data/views_site, loaded as the last run's data
// from a copy in `programFolder`. Folders: "http://", the host, img, sub,
// sub/deep.
namespace corvane::test {

inline const std::string kViewsHost = "http://127.0.0.1:8631";

inline std::filesystem::path viewsSiteSource() {
    const char* data = std::getenv("CORVANE_TEST_DATA");
    return std::filesystem::path(data ? data : "tests/data") / "views_site";
}

inline LoadResult loadViewsSite(const std::filesystem::path& programFolder, SiteModel& model) {
    namespace fs = std::filesystem;
    const fs::path target = programFolder / "_TemporaryData";
    fs::create_directories(target);
    for (const auto& e : fs::directory_iterator(viewsSiteSource()))
        if (e.path().extension() != ".md")
            fs::copy_file(e.path(), target / e.path().filename(), fs::copy_options::overwrite_existing);
    ScriptedPrompter prompter;
    LoadOptions options;
    options.environment.programFolder = programFolder;
    options.environment.configFile = programFolder / "CORVX.ini";
    return loadSiteData("_TemporaryData", model, prompter, silentProgress(), options);
}

}  // namespace corvane::test
