#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "cli/console_prompter.h"

namespace corvane::cli {

// links NAME|--last ADDRESS --to|--from [--list outer|resources|inpage] [--html|--csv|--text FILE]
int linksCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli
