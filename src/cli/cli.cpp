#include "cli/cli.h"

#include <iostream>

#include "cli/config_command.h"

namespace corvane::cli {
namespace {

constexpr const char* kUsage =
    "usage: corvane-cli --version\n"
    "       corvane-cli config list [SECTION]\n"
    "       corvane-cli config get SECTION KEY\n"
    "       corvane-cli config set SECTION KEY VALUE\n";

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && args[0] == "--version") {
        out << "corvane-cli " << CORVANE_VERSION << "\n";
        return kExitOk;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return kExitOk;
    }
    if (!args.empty() && args[0] == "config") return configCommand({args.begin() + 1, args.end()}, out, err);
    err << kUsage;
    return kExitUsage;
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return run(args, std::cout, std::cerr);
}

}  // namespace corvane::cli
