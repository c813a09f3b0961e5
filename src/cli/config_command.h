#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace corvane::cli {

// config list [SECTION] | config get SECTION KEY | config set SECTION KEY VALUE
int configCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli
