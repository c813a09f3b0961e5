#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "cli/console_prompter.h"

namespace corvane::cli {

// search NAME|--last WORD [--page FILE]
int searchCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli
