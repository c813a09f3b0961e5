/*
 * Implements the check-links and refresh commands. Each one parses its words into a name, a choice
 * of entries and, for check-links, pace overrides. It then loads the named data, turns the given
 * addresses into list indexes and runs the check or refresh with Ctrl-C wired to a stop flag.
 * Finally it stores what came back and saves the data over itself. Progress goes to err through
 * the console observers and one tab-separated line per result goes to out; any exception ends the
 * command with exit code 1.
 */
#include "cli/check_command.h"

#include <atomic>
#include <charconv>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>

#include "checks/link_check_run.h"
#include "checks/link_check_store.h"
#include "checks/refresh_run.h"
#include "cli/cli.h"
#include "cli/cli_session.h"
#include "cli/console_prompter.h"
#include "cli/work_data.h"
#include "common/error.h"
#include "config/settings.h"
#include "crawl/http_fetch.h"
#include "sitedata/data_files.h"
#include "sitedata/data_folder_lock.h"
#include "sitedata/saved_data_save_as.h"
#include "sitedata/site_loader.h"
#include "url/url_encoding.h"
#include "views/link_check_texts.h"
#include "views/refresh_texts.h"
#include "config/site_values.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: corvane-cli [--yes|--no] check-links NAME|--last [--unchecked | --only ADDRESS...]\n"
    "                   [--window N] [--per-host N] [--pause MS] [--retries N]\n"
    "       corvane-cli [--yes|--no] refresh pages|resources NAME|--last [--unchecked | --only ADDRESS...]\n";

// A usage error prints the usage text and gives exit code 2.
int usage(std::ostream& err) {
    err << kUsage;
    return kExitUsage;
}

// The whole text must be a decimal int: "12" gives 12, while "12x" stops at the x and "" fails,
// both giving nullopt. "-3" parses, so callers reject negatives themselves.
std::optional<int> number(const std::string& text) {
    int n = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return n;
}

struct CheckArgs {
    std::string name;
    LinkChoice choice = LinkChoice::All;
    std::vector<std::string> only;
    std::map<std::string, int> pace;  // option → value
};

// Words may come in any order, --unchecked and --only exclude each other, and a repeated pace
// option keeps its last value. --only takes every following word up to the next one starting with
// --. So {"--only", "a", "b", "--window", "4", "site"} gives only {a, b}, window 4 and name site,
// while a name placed right after the addresses would be taken as one more address.
std::optional<CheckArgs> parse(const std::vector<std::string>& args, bool paceOptions) {
    CheckArgs a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--unchecked") {
            if (a.choice != LinkChoice::All) return std::nullopt;
            a.choice = LinkChoice::Unchecked;
        } else if (arg == "--only") {
            if (a.choice != LinkChoice::All) return std::nullopt;
            a.choice = LinkChoice::Selected;
            while (i + 1 < args.size() && !args[i + 1].starts_with("--")) a.only.push_back(args[++i]);
            if (a.only.empty()) return std::nullopt;
        } else if (paceOptions &&
                   (arg == "--window" || arg == "--per-host" || arg == "--pause" || arg == "--retries")) {
            if (i + 1 >= args.size()) return std::nullopt;
            const auto n = number(args[++i]);
            if (!n || *n < 0) return std::nullopt;
            a.pace[arg] = *n;
        } else if (arg == "--last" || !arg.starts_with("--")) {
            if (!a.name.empty()) return std::nullopt;
            a.name = arg;
        } else {
            return std::nullopt;
        }
    }
    if (a.name.empty()) return std::nullopt;
    return a;
}

// Tabs and line breaks of a server's text would break the line's columns.
std::string oneLine(std::string text) {
    // Control bytes and DEL become spaces; bytes from 0x80 up are kept, so UTF-8 text stays
    // intact.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

// Progress on stderr, results on stdout, each outcome into the model.
class ConsoleChecks : public LinkCheckObserver {
public:
    ConsoleChecks(SiteModel& model, std::ostream& out, std::ostream& err) : model_(model), out_(out), err_(err) {}
    void checking(std::size_t index, std::size_t number, std::size_t total) override {
        err_ << linkCheckProgressText(number, total) << " "
             << linkCheckConnectingText(displayAddress(model_.externalLinks[index].address)) << "\n";
    }
    void checked(std::size_t index, const LinkCheckOutcome& outcome) override {
        // The outcome goes into the model first, so the printed line shows the link's updated
        // status, date, size and type.
        applyLinkOutcome(model_, index, outcome);
        const ExternalLink& link = model_.externalLinks[index];
        out_ << oneLine(link.address) << '\t' << oneLine(link.status) << '\t' << oneLine(link.date) << '\t'
             << oneLine(link.size) << '\t' << oneLine(link.type) << '\n';
    }
    void ftpStep(const FtpCheckStep& step) override { err_ << ftpCheckStepText(step) << "\n"; }

private:
    SiteModel& model_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace

int checkLinksCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    const auto parsed = parse(args, true);
    if (!parsed) return usage(err);
    try {
        WorkData work(err, rule);
        // A usage code from loading also prints the usage text; any other exit code is passed
        // through.
        if (const auto exit = work.load(parsed->name)) return *exit == kExitUsage ? usage(err) : *exit;
        SiteModel& model = work.model;

        // Each --only address must equal a link's address exactly, and the first match gives its
        // index. An unknown address ends the command before any check runs.
        std::vector<std::size_t> selected;
        for (const std::string& address : parsed->only) {
            const auto& links = model.externalLinks;
            const auto it = std::find_if(links.begin(), links.end(),
                                         [&](const ExternalLink& l) { return l.address == address; });
            if (it == links.end()) {
                err << "corvane-cli: not an external link of this data: " << oneLine(address) << "\n";
                return kExitFailed;
            }
            selected.push_back(static_cast<std::size_t>(it - links.begin()));
        }
        const std::vector<std::size_t> chosen = chooseLinks(model, parsed->choice, selected);

        if (const auto exit = work.holdLastRun()) return *exit;
        const Settings settings = work.settings();
        LinkCheckPace pace = paceOf(settings);
        // Options from the command line override the pace taken from the settings, one field each.
        for (const auto& [option, value] : parsed->pace) {
            if (option == "--window") pace.window = value;
            else if (option == "--per-host") pace.perHost = value;
            else if (option == "--pause") pace.hostPause = std::chrono::milliseconds(value);
            else if (option == "--retries") pace.retries = value;
        }
        // Unlike refresh, no per-site values from the data folder are passed here.
        const FetchSettings fetch = makeFetchSettings(settings, {}, model.identity.startAddress, false);
        // The factory holds fetch by reference; fetch stays alive until the end of the try block,
        // after the run has returned.
        ClientFactory openClient = [&fetch](std::function<bool()> stopped) {
            return openFetchClient(fetch, std::move(stopped));
        };

        // The run gets every address so that the chosen indexes, which point into externalLinks,
        // still line up.
        std::vector<std::string> addresses;
        addresses.reserve(model.externalLinks.size());
        for (const ExternalLink& l : model.externalLinks) addresses.push_back(l.address);
        std::atomic<bool> stop{false};
        ConsoleChecks console(model, out, err);
        {
            // The guard lives only for the run, so a Ctrl-C during storing and saving goes to the
            // handler that was there before.
            StopOnInterrupt interrupt(stop);
            runLinkChecks(addresses, chosen, openClient, pace, stop, console);
        }

        // Results are stored whether or not the run was stopped, so a check cut short by Ctrl-C
        // keeps the links it reached.
        ChangeSet log;
        storeLinkChecks(work.session.folder, model, log, work.lock.get());
        if (const auto exit = work.saveOver(log)) return *exit;
        out << uncheckedLinksText(model.identity.uncheckedExternalLinks) << "\n";
        return kExitOk;
    } catch (const std::exception& e) {
        err << "corvane-cli: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace corvane::cli

namespace corvane::cli {
namespace {

class ConsoleRefresh : public RefreshObserver {
public:
    ConsoleRefresh(const SiteModel& model, RefreshList list, std::ostream& out, std::ostream& err)
        : model_(model), list_(list), out_(out), err_(err) {}
    void refreshing(std::size_t index, std::size_t number, std::size_t total) override {
        // index points into pages() or resources(), whichever list the command was given.
        const std::string& address =
            list_ == RefreshList::Pages ? model_.pages()[index].address : model_.resources()[index].address;
        err_ << refreshProgressText(number, total) << " " << displayAddress(address) << "\n";
    }
    void moved(const std::string& address, const std::string& text) override {
        out_ << oneLine(address) << '\t' << oneLine(text) << '\n';
    }
    void endPhase(int phase) override { err_ << refreshEndPhaseText(phase) << "\n"; }

private:
    const SiteModel& model_;
    RefreshList list_;
    std::ostream& out_;
    std::ostream& err_;
};

std::string withoutCarriageReturns(std::string text) {
    // Drops every CR, so CR LF line ends in the report text print as plain line breaks.
    std::erase(text, '\r');
    return text;
}

}  // namespace

int refreshCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    if (args.empty() || (args[0] != "pages" && args[0] != "resources")) return usage(err);
    const RefreshList list = args[0] == "pages" ? RefreshList::Pages : RefreshList::Resources;
    // The list word is taken off first; pace options are not accepted here and give a usage error.
    const auto parsed = parse({args.begin() + 1, args.end()}, false);
    if (!parsed) return usage(err);
    try {
        WorkData work(err, rule);
        if (const auto exit = work.load(parsed->name)) return *exit == kExitUsage ? usage(err) : *exit;
        SiteModel& model = work.model;
        std::vector<std::size_t> selected;
        for (const std::string& address : parsed->only) {
            const auto index = list == RefreshList::Pages ? model.pageIndexOf(address) : model.resourceIndexOf(address);
            if (!index) {
                err << "corvane-cli: not in the list of this data: " << oneLine(address) << "\n";
                return kExitFailed;
            }
            selected.push_back(*index);
        }
        // --unchecked picks the entries not yet examined.
        const RefreshChoice choice = parsed->choice == LinkChoice::Unchecked  ? RefreshChoice::Unexamined
                                     : parsed->choice == LinkChoice::Selected ? RefreshChoice::Selected
                                                                              : RefreshChoice::All;
        const std::vector<std::size_t> chosen = chooseRefreshEntries(model, list, choice, selected);

        if (const auto exit = work.holdLastRun()) return *exit;
        const Settings settings = work.settings();
        const std::string& start = model.identity.startAddress;
        const FetchSettings fetch =
            makeFetchSettings(settings, readSiteValues(IniFile(work.session.folder / "CORVX.ini"), start), start, false);
        ClientFactory openClient = [&fetch](std::function<bool()> stopped) {
            return openFetchClient(fetch, std::move(stopped));
        };
        std::atomic<bool> stop{false};
        ConsoleRefresh console(model, list, out, err);
        RefreshReport report;
        {
            StopOnInterrupt interrupt(stop);
            // The fetch window from the settings is clamped before use, and the report the run
            // returns is what storeRefresh writes.
            report = runRefresh(model, list, chosen, openClient, fetch, clampFetchWindow(settings.fetchWindow), stop,
                                console);
        }
        ChangeSet log;
        storeRefresh(work.session.folder, model, report, log, work.lock.get());
        if (const auto exit = work.saveOver(log)) return *exit;
        out << withoutCarriageReturns(refreshReportText(report, !work.last)) << "\n";
        return kExitOk;
    } catch (const std::exception& e) {
        err << "corvane-cli: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace corvane::cli
