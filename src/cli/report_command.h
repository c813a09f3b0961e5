#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/console_prompter.h"
#include "sitedata/saved_data_save.h"

namespace corvane::cli {

// report NAME|--last FILE [--offline]
int reportCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err);

// What the report after the last run fixes for saving: the facts of its
// start address (looked up now unless offline) and the date of the run.
SiteInformation lastRunSiteInformation(const std::filesystem::path& programFolder, bool offline);

}  // namespace corvane::cli
