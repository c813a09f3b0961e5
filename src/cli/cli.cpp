#include "cli/cli.h"

#include <iostream>

namespace corvane::cli {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && args[0] == "--version") {
        out << "corvane-cli " << CORVANE_VERSION << "\n";
        return kExitOk;
    }
    err << "usage: corvane-cli --version\n";
    return kExitUsage;
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return run(args, std::cout, std::cerr);
}

}  // namespace corvane::cli
