#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "cli/console_prompter.h"

namespace corvane::cli {

// check-links NAME|--last [--unchecked | --only ADDRESS...] [--window N]
// [--per-host N] [--pause MS] [--retries N]
int checkLinksCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err);

// refresh pages|resources NAME|--last [--unchecked | --only ADDRESS...]
int refreshCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli
