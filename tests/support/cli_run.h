#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace corvane::test {

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// The command line run in this process, its streams captured.
inline CliResult runCli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::run(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace corvane::test
