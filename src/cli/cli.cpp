/*
 * Dispatches the command line. --version and --help stand alone, config is routed before anything
 * else, and leading --yes and --no set how questions are answered. The next word then picks the
 * command, which gets the remaining words. Anything not recognized prints the full usage to err
 * and returns exit code 2.
 */
#include "cli/cli.h"

#include <iostream>

#include "cli/check_command.h"
#include "cli/config_command.h"
#include "cli/crawl_command.h"
#include "cli/links_command.h"
#include "cli/page_report_command.h"
#include "cli/properties_command.h"
#include "cli/report_command.h"
#include "cli/search_command.h"
#include "cli/source_command.h"
#include "cli/saved_data_command.h"

namespace corvane::cli {
namespace {

constexpr const char* kUsage =
    "usage: corvane-cli --version\n"
    "       corvane-cli config list [SECTION]\n"
    "       corvane-cli config get SECTION KEY\n"
    "       corvane-cli config set SECTION KEY VALUE\n"
    "       corvane-cli [--yes|--no] crawl ADDRESS [/H:1|/H:0 /R:1|/R:0 /C:1|/C:0 /Q:1|/Q:0 /G:KEYWORD /X\n"
    "                                             /U:USER /P:PASSWORD /S:POSTDATA] [--window N]\n"
    "       corvane-cli [--yes|--no] resume [NAME] [--window N]\n"
    "       corvane-cli [--yes|--no] recheck [--window N]\n"
    "       corvane-cli [--yes|--no] save NAME [--folder DIR] [--offline]\n"
    "       corvane-cli [--yes|--no] overwrite [--offline]\n"
    "       corvane-cli list\n"
    "       corvane-cli [--yes|--no] open NAME | open --last\n"
    "       corvane-cli import FILE.exp\n"
    "       corvane-cli [--yes|--no] rename NAME NEW [--folder DIR]\n"
    "       corvane-cli [--yes|--no] delete NAME\n"
    "       corvane-cli move NAME POSITION\n"
    "       corvane-cli [--yes|--no] check-links NAME|--last [--unchecked | --only ADDRESS...]\n"
    "                   [--window N] [--per-host N] [--pause MS] [--retries N]\n"
    "       corvane-cli [--yes|--no] refresh pages|resources NAME|--last [--unchecked | --only ADDRESS...]\n"
    "       corvane-cli [--yes|--no] properties NAME|--last --item ADDRESS|--folder PATH|--page ADDRESS\n"
    "       corvane-cli [--yes|--no] links NAME|--last ADDRESS --to|--from [--list outer|resources|inpage]\n"
    "                   [--html|--csv|--text FILE]\n"
    "       corvane-cli [--yes|--no] source NAME|--last ADDRESS [--find ENTRY]...\n"
    "       corvane-cli [--yes|--no] page-report ADDRESS FILE\n"
    "       corvane-cli [--yes|--no] search NAME|--last WORD [--page FILE]\n"
    "       corvane-cli [--yes|--no] report NAME|--last FILE [--offline]\n";

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // --version counts only as the sole argument; with other words it falls through to the command
    // lookup.
    if (args.size() == 1 && args[0] == "--version") {
        out << "corvane-cli " << CORVANE_VERSION << "\n";
        return kExitOk;
    }
    // Help goes to out with exit code 0, unlike a usage error.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return kExitOk;
    }
    // config is taken only as the first word and gets no answer rule.
    if (!args.empty() && args[0] == "config") return configCommand({args.begin() + 1, args.end()}, out, err);
    // Questions are answered by their preselected button unless told otherwise.
    AnswerRule rule = AnswerRule::Preselected;
    size_t first = 0;
    // Any number of leading --yes and --no flags may be given and the last one wins: "--yes --no
    // crawl X" answers No.
    for (; first < args.size() && (args[first] == "--yes" || args[first] == "--no"); ++first)
        rule = args[first] == "--yes" ? AnswerRule::Yes : AnswerRule::No;
    if (first < args.size()) {
        const std::string& command = args[first];
        // rest holds the words after the command word, without the answer flags.
        std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(first) + 1, args.end());
        // Command words are matched exactly and are case-sensitive.
        if (command == "crawl") return crawlCommand(rest, rule, out, err);
        if (command == "resume") return resumeCommand(rest, rule, out, err);
        if (command == "recheck") return recheckCommand(rest, rule, out, err);
        if (command == "check-links") return checkLinksCommand(rest, rule, out, err);
        if (command == "refresh") return refreshCommand(rest, rule, out, err);
        if (command == "properties") return propertiesCommand(rest, rule, out, err);
        if (command == "source") return sourceCommand(rest, rule, out, err);
        if (command == "page-report") return pageReportCommand(rest, rule, out, err);
        if (command == "report") return reportCommand(rest, rule, out, err);
        if (command == "links") return linksCommand(rest, rule, out, err);
        if (command == "search") return searchCommand(rest, rule, out, err);
        // The saved-data commands share one entry point, so it also gets the command word.
        if (isSavedDataCommand(command)) return savedDataCommand(command, rest, rule, out, err);
    }
    // Reached when there are no arguments, only answer flags, or an unknown command word.
    err << kUsage;
    return kExitUsage;
}

int run(int argc, char** argv) {
    // argv[0], the program path, is skipped.
    std::vector<std::string> args(argv + 1, argv + argc);
    return run(args, std::cout, std::cerr);
}

}  // namespace corvane::cli
