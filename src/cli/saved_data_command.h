#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/console_prompter.h"

namespace corvane::cli {

// save NAME [--folder DIR] | overwrite | list | open NAME | open --last |
// import FILE.exp | rename NAME NEW [--folder DIR] | delete NAME | move NAME POSITION
bool isSavedDataCommand(const std::string& command);
int savedDataCommand(const std::string& command, const std::vector<std::string>& args, AnswerRule rule,
                     std::ostream& out, std::ostream& err);

}  // namespace corvane::cli
