#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "cli/console_prompter.h"

namespace corvane::cli {

// page-report ADDRESS FILE
int pageReportCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out,
                      std::ostream& err);

}  // namespace corvane::cli
