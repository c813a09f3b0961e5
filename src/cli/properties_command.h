#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "cli/console_prompter.h"

namespace corvane::cli {

// properties NAME|--last --item ADDRESS|--folder PATH|--page ADDRESS
int propertiesCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli
