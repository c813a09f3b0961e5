/*
 * Runs the crawl, resume and recheck commands. crawlCommand parses the start address and switches,
 * turns a relative local path into a full one, loads the site's stored values, lets the switches
 * and --window override them, and starts a CrawlControl. continueRun first takes the data folder,
 * then restores the stopped run or loads saved data, and starts a resume or an error recheck. Both
 * paths end in runAndReport, which runs the crawl in this thread and prints the summary.
 * ConsoleProgress observes the run on stderr and hands new external links to a
 * BackgroundLinkChecker when external link checks are on.
 */
#include "cli/crawl_command.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>
#include <ostream>

#include "config/config_migration.h"
#include "config/password_cipher.h"
#include "cli/cli.h"
#include "cli/cli_session.h"
#include "checks/background_link_checker.h"
#include "checks/link_check_store.h"
#include "sitedata/external_link_record.h"
#include "views/link_check_texts.h"
#include "common/ascii.h"
#include "common/error.h"
#include "common/program_folder.h"
#include "crawl/crawl_control.h"
#include "sitedata/data_files.h"
#include "sitedata/load_source.h"
#include "sitedata/run_description.h"
#include "sitedata/site_loader.h"
#include "sitedata/site_model.h"
#include "views/crawl_status_texts.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

// Printed after every parse error of the three commands, below the error line.
constexpr const char* kUsage =
    "usage: corvane-cli [--yes|--no] crawl ADDRESS [/H:1|/H:0] [/R:1|/R:0] [/C:1|/C:0] [/Q:1|/Q:0]\n"
    "                                       [/G:KEYWORD] [/X] [/U:USER] [/P:PASSWORD] [/S:POSTDATA]\n"
    "                                       [--window N]\n"
    "       corvane-cli [--yes|--no] resume [NAME] [--window N]\n"
    "       corvane-cli [--yes|--no] recheck [--window N]\n"
    "  --window N  requests in flight at once, 1 to 16 (default: options/fetch_window)\n";

// Accepts exactly four characters "/L:d", where L is one of H, R, C or Q and d is 0 or 1. For
// example "/H:1" passes, while "/H:2", "/h:1" and "/H:10" do not.
bool isOnOffSwitch(const std::string& a) {
    static constexpr std::array<char, 4> kLetters = {'H', 'R', 'C', 'Q'};
    if (a.size() != 4 || a[0] != '/' || a[2] != ':' || (a[3] != '0' && a[3] != '1')) return false;
    for (char c : kLetters)
        if (a[1] == c) return true;
    return false;
}

// Only the prefix is checked, so "/G:" with nothing after it is still a value switch and gives an
// empty value.
bool isValueSwitch(const std::string& a) {
    return a.starts_with("/G:") || a.starts_with("/U:") || a.starts_with("/P:") || a.starts_with("/S:");
}

// ---- progress on stderr ----

// Columns of a UTF-8 text, wide characters counting two.
size_t columns(const std::string& s, size_t& bytesFitting, size_t limit) {
    // Stops before the first character that would take the total past limit. bytesFitting is then
    // the byte length of the part that fits, so cutting there never splits a multibyte character.
    size_t cols = 0;
    bytesFitting = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The byte length comes from the lead byte: below 0x80 is one byte, below 0xE0 two, below
        // 0xF0 three, and anything else four.
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        unsigned cp = c;
        // A sequence cut short by the end of the string keeps the lead byte as its code point and
        // counts one column.
        if (len > 1 && i + len <= s.size()) {
            // The lead-byte mask is 0x1F for two bytes, 0x0F for three and 0x07 for four. For
            // example E3 81 82 gives 0x03, then 0xC1, then 0x3042, which counts two columns.
            cp = c & (0x3F >> (len - 1));
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        // Every code point from U+1100 up counts two columns, except halfwidth katakana U+FF61 to
        // U+FF9F.
        size_t w = (cp >= 0x1100 && !(cp >= 0xFF61 && cp <= 0xFF9F)) ? 2 : 1;
        // With limit 79 and 78 columns used, a wide character would make 80, so the walk stops and
        // the character is left out.
        if (cols + w > limit) break;
        cols += w;
        i += len;
        bytesFitting = i;
    }
    return cols;
}

// The crawl's observer on stderr. On a terminal it redraws one line in place: percent, five count
// texts and the latest activity. Otherwise it writes each new activity text as its own line,
// batched. It also forwards external links to the checker and remembers which rows it forwarded.
class ConsoleProgress : public CrawlControlObserver {
public:
    ConsoleProgress(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {
        // Starts from the texts of an empty ListCounts, so every count column shows before the
        // first countChanged.
        counts_ = countTexts(ListCounts{});
    }
    // Writes any held-back lines when the object goes away, so lines still waiting for the 50 ms
    // interval are not lost.
    ~ConsoleProgress() override { flushLines(); }
    ConsoleProgress(const ConsoleProgress&) = delete;
    ConsoleProgress& operator=(const ConsoleProgress&) = delete;

    void activity(const CrawlActivity& current) override {
        // Lines: each new text once, without the running byte and share counts.
        if (!terminal_ &&
            (current.kind == CrawlActivity::Kind::Reading || current.kind == CrawlActivity::Kind::AnalysisShare))
            return;
        std::string text = activityText(current);
        if (terminal_) {
            // On a terminal only the newest text is kept; redraw decides whether it is shown now.
            status_ = std::move(text);
            redraw(false);
            return;
        }
        // Empty texts and a repeat of the previous line are dropped.
        if (text.empty() || text == lastLine_) return;
        lastLine_ = text;
        // Thousands of lines a second: they go out together a few times a
        // second rather than one write each.
        lines_ += text;
        lines_ += '\n';
        const auto now = std::chrono::steady_clock::now();
        // Lines go out once 50 ms have passed since the last flush. Otherwise they wait for a
        // later activity, clearLine, the prompter's before-print hook or the destructor.
        if (now - linesWritten_ >= kLineInterval) flushLines();
    }
    void countChanged(CountedList list, std::size_t count) override {
        // The list value indexes counts_, which holds five texts.
        counts_[static_cast<std::size_t>(list)] = countText(list, count);
        if (terminal_) redraw(false);
    }
    void progress(const CrawlProgress& p) override {
        // A report marked over leaves the last percent shown.
        if (p.over) return;
        percent_ = p.percent;
        if (terminal_) redraw(false);
    }
    // The status line is removed so that the summary starts on an empty line.
    void runFinished(const RunSummary&) override { clearLine(); }
    // New external links go to the checker beside the run, when there is one.
    void externalLinkAdded(std::size_t row, const ExternalLink& link) override {
        // row is the link's index in the model's external link list. handed_ records it so that
        // finishLinkChecks does not add the same link again.
        if (!checker_) return;
        checker_->add(row, link.address);
        handed_.insert(row);
    }
    // Not owned. runAndReport sets it back to nullptr after the run, while the checker still
    // exists.
    void setChecker(BackgroundLinkChecker* checker) { checker_ = checker; }
    bool handed(std::size_t row) const { return handed_.count(row) != 0; }

    void clearLine() {
        flushLines();
        // Carriage return plus erase-to-end-of-line wipes the drawn status. It is written only if
        // something was drawn.
        if (terminal_ && drawn_) err_ << "\r\x1b[K" << std::flush;
        drawn_ = false;
    }

    // Writes the lines held back.
    void flushLines() {
        // The time is reset even when nothing is held, so the 50 ms interval counts from the last
        // flush attempt.
        linesWritten_ = std::chrono::steady_clock::now();
        if (lines_.empty()) return;
        err_ << lines_ << std::flush;
        lines_.clear();
    }

private:
    void redraw(bool force) {
        auto now = std::chrono::steady_clock::now();
        // Unforced redraws come at most once per 100 ms after the first line is drawn.
        if (!force && drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        std::string line = std::to_string(percent_) + "% ";
        for (auto& c : counts_) line += c + " ";
        line += status_;
        winsize ws{};
        // Uses the width of the terminal on stderr, and 80 when ioctl fails or reports zero
        // columns.
        size_t width = ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
        size_t fit = 0;
        // The line is kept one column narrower than the terminal: for 80 columns at most 79 are
        // written.
        columns(line, fit, width - 1);
        err_ << "\r\x1b[K" << line.substr(0, fit) << std::flush;
        drawn_ = true;
    }

    std::ostream& err_;
    bool terminal_;
    bool drawn_ = false;
    int percent_ = 0;
    // One text per counted list, indexed by the CountedList value.
    std::array<std::string, 5> counts_;
    BackgroundLinkChecker* checker_ = nullptr;
    std::set<std::size_t> handed_;
    std::string status_;
    std::string lastLine_;
    static constexpr std::chrono::milliseconds kLineInterval{50};
    std::string lines_;  // status lines not written yet
    // Starts at construction time, so lines in the first 50 ms wait for a later flush.
    std::chrono::steady_clock::time_point linesWritten_ = std::chrono::steady_clock::now();
    // Starts at the epoch. The first redraw does not depend on it, because drawn_ is still false.
    std::chrono::steady_clock::time_point last_{};
};

// Runs the prepared crawl with Ctrl-C as the stop command, then prints the result.
// With check_outer_links on, the run's external links are checked beside
// it; the command waits for the checks (Ctrl-C ends them) and stores them.
std::unique_ptr<BackgroundLinkChecker> startLinkChecker(CrawlControl& control, ConsoleProgress& progress,
                                                        std::shared_ptr<FetchSettings>& fetch) {
    // No checker when external link checks are off or the control is rechecking errors.
    if (!control.settings.checkExternalLinks || control.recheckMode()) return nullptr;
    // The fetch settings are shared: the lambda keeps its own copy of the shared_ptr, so every
    // client the checker opens uses them, and the caller holds another copy.
    fetch = std::make_shared<FetchSettings>(makeFetchSettings(control.settings, {}, control.startAddress(), false));
    auto checker = std::make_unique<BackgroundLinkChecker>(
        [fetch](std::function<bool()> stopped) { return openFetchClient(*fetch, std::move(stopped)); },
        paceOf(control.settings));
    // From here on, externalLinkAdded feeds the links found by the run to this checker.
    progress.setChecker(checker.get());
    return checker;
}

// Adds the links not yet handed over, tells the checker the crawl is over, waits for it with
// Ctrl-C as its stop, applies the outcomes to the model and stores them in the data folder.
void finishLinkChecks(const fs::path& folder, SiteModel& model, BackgroundLinkChecker& checker,
                      const ConsoleProgress& progress, std::ostream& out, std::ostream& err) {
    // Links of the run's earlier part (a resume) are checked too.
    for (std::size_t i = 0; i < model.externalLinks.size(); ++i)
        if (!progress.handed(i) && model.externalLinks[i].status == kUnchecked)
            checker.add(i, model.externalLinks[i].address);
    // No more links will come. The wait below ends once the checker reports ended.
    checker.crawlEnded();
    err << kWaitingForLinkChecks << "\n";
    std::atomic<bool> stop{false};
    {
        // Ctrl-C during the wait sets stop, and every 50 ms poll after that asks the checker to
        // stop.
        StopOnInterrupt interrupt(stop);
        while (!checker.ended()) {
            if (stop) checker.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    for (auto& [index, outcome] : checker.takeResults())
        if (index < model.externalLinks.size()) applyLinkOutcome(model, index, outcome);
    // The data is marked temporary before the checks are stored.
    model.identity.temporary = true;
    ChangeSet log;
    storeLinkChecks(folder, model, log);
    // Reports how many external links are still unchecked, for example those left when Ctrl-C
    // ended the checks.
    out << uncheckedLinksText(model.identity.uncheckedExternalLinks) << "\n";
}

// Returns kExitFailed when the summary carries a failure text, and kExitOk otherwise, including
// for a page limit or a stop that can be resumed.
int runAndReport(const fs::path& folder, SiteModel& model, CrawlControl& control, ConsoleProgress& progress,
                 std::ostream& out, std::ostream& err) {
    std::shared_ptr<FetchSettings> fetch;
    // Started before the run, so links found during the crawl are checked while it goes on.
    std::unique_ptr<BackgroundLinkChecker> checker = startLinkChecker(control, progress, fetch);
    RunSummary summary;
    {
        // The interrupt hook is scoped to the run alone. After it, Ctrl-C no longer sets the
        // crawl's stop flag.
        StopOnInterrupt interrupt(*control.stopFlag());
        summary = control.runHere();
    }
    // Detached before the line is cleared, so no further links reach the checker.
    progress.setChecker(nullptr);
    progress.clearLine();

    out << filesFoundText(summary.files) << "\n";
    for (auto& text : countTexts(summary.counts)) out << text << "\n";
    // A failed run skips the link-check wait. The checker is then destroyed when this function
    // returns.
    if (checker && summary.failure.empty()) finishLinkChecks(folder, model, *checker, progress, out, err);
    // Standard output is flushed before the messages on stderr, so that when both share a terminal
    // the summary comes first.
    out.flush();
    if (!summary.failure.empty()) {
        err << "corvane-cli: " << summary.failure << "\n";
        return kExitFailed;
    }
    if (summary.outcome == RunOutcome::PageLimit) err << "corvane-cli: " << pageLimitText(summary.pageLimit) << "\n";
    if (summary.resumeOffered) err << "corvane-cli: stopped; `corvane-cli resume` continues the run\n";
    return kExitOk;
}

// Ignored and Corrected each print their reason; for Corrected, control.requestedAddress holds the
// new address to start with. Any other result prints nothing here, but all results return
// kExitFailed.
int startFailed(StartResult result, const CrawlControl& control, std::ostream& err) {
    if (result == StartResult::Ignored) err << "corvane-cli: no start address\n";
    if (result == StartResult::Corrected)
        err << "corvane-cli: the address was corrected to " << control.requestedAddress << "; start again\n";
    return kExitFailed;
}

// Decides the ConsoleProgress mode: one redrawn line when this is true, batched lines when it is
// false.
bool stderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace

// Every occurrence is removed, and the last valid one wins. For example "--window 4 --window=8"
// leaves 8 and removes all four entries.
bool takeWindowOption(std::vector<std::string>& args, std::optional<int>& window, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        std::size_t taken = 1;
        if (args[i] == "--window") {
            if (i + 1 >= args.size()) {
                error = "--window needs a number";
                return false;
            }
            value = args[i + 1];
            taken = 2;
        } else if (args[i].starts_with("--window=")) {
            value = args[i].substr(9);
        } else {
            continue;
        }
        // Only one or two digits pass, so stoi cannot overflow. "007" and "x" give 0 and are
        // rejected, and so is "0"; "12" passes only if kMaxFetchWindow is at least 12.
        const bool digits = !value.empty() && value.size() <= 2 &&
                            value.find_first_not_of("0123456789") == std::string::npos;
        const int n = digits ? std::stoi(value) : 0;
        if (n < 1 || n > kMaxFetchWindow) {
            error = "--window takes a number from 1 to " + std::to_string(kMaxFetchWindow) + ": " + value;
            return false;
        }
        window = n;
        // Erases one entry for "--window=N" or two for "--window N".
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + taken));
        // Steps back so that the loop's increment looks again at the entry that moved into
        // position i. At 0 the unsigned value wraps and comes back to 0.
        --i;
    }
    return true;
}

std::optional<CrawlParameters> parseCrawlParameters(const std::vector<std::string>& given, std::string& error) {
    CrawlParameters p;
    // Works on a copy, because the window option is removed before the rest is read.
    std::vector<std::string> args = given;
    if (!takeWindowOption(args, p.window, error)) return std::nullopt;
    bool haveAddress = false;
    for (const auto& a : args) {
        // Known switches keep their order, together with whether the address came before them.
        if (isOnOffSwitch(a) || a == "/X" || isValueSwitch(a)) {
            p.switches.push_back(a);
            p.afterAddress.push_back(haveAddress);
            continue;
        }
        // Anything shaped like a short switch is rejected: a slash and one letter, or up to four
        // characters with ':' third. "/Z:1" and "/H:2" fail, while "/home/site/index.html" or
        // "/ab" become the address.
        if (a.size() >= 2 && a[0] == '/' && a.size() <= 4 && (a.size() == 2 || a[2] == ':')) {
            error = "unknown switch " + a;
            return std::nullopt;
        }
        // A second argument that is not a switch is an error, and this is checked before the
        // address is overwritten.
        if (haveAddress) {
            error = "more than one start address: " + a;
            return std::nullopt;
        }
        p.address = a;
        haveAddress = true;
    }
    if (!haveAddress) {
        error = "no start address";
        return std::nullopt;
    }
    return p;
}

void applyCrawlSwitches(const CrawlParameters& params, IniFile& ini, Settings& settings, SiteValues& site) {
    bool userGiven = false, passwordGiven = false;
    // The switches are applied in the order given, so "/H:1 /H:0" leaves includeHostname off.
    for (size_t i = 0; i < params.switches.size(); ++i) {
        const std::string& s = params.switches[i];
        // The text after the third character; for "/X" and a bare "/G:" this is empty.
        const std::string value = s.size() > 3 ? s.substr(3) : std::string();
        if (isOnOffSwitch(s)) {
            bool on = s[3] == '1';
            switch (s[1]) {
            case 'H': settings.includeHostname = on; break;
            case 'R': settings.checkResources = on; break;
            case 'C': settings.checkCgi = on; break;
            case 'Q': settings.getQuery = on; break;
            }
        } else if (s == "/X") {
            // Only turns keyword use off; settings.keyword keeps whatever it held, and a later
            // "/G:" turns use back on.
            settings.getKeyword = false;
        } else if (s.starts_with("/G:")) {
            settings.keyword = value;
            settings.getKeyword = true;
            // An empty key cannot be read back from the file, so a keyword
            // given before any address only serves this run.
            if (params.afterAddress[i]) ini.writeString("keywords", params.address, value);
        } else if (s.starts_with("/U:")) {
            site.userName = value;
            userGiven = true;
        } else if (s.starts_with("/P:")) {
            site.password = value;
            passwordGiven = true;
        } else if (s.starts_with("/S:")) {
            site.postData = value;
        }
    }
    // Credentials are stored only when both a user and a password come in the same command, and
    // the password is enciphered first. Post data only serves this run.
    if (userGiven && passwordGiven) {
        ini.writeString("network ID", params.address, site.userName);
        ini.writeString("network password", params.address, encipherPassword(site.password));
    }
}

int crawlCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    std::string error;
    auto params = parseCrawlParameters(args, error);
    if (!params) {
        // The usage text follows the specific error.
        err << "corvane-cli: " << error << "\n" << kUsage;
        return kExitUsage;
    }
    try {
        const fs::path folder = programFolder();
        // The configuration is migrated before anything reads the ini file.
        migrateConfig(folder);
        ConsolePrompter prompter(err, rule);
        ConsoleProgress progress(err, stderrIsTerminal());
        // Held-back progress lines are written before a prompt prints, so a question appears after
        // the lines that led to it.
        prompter.setBeforePrint([&progress] { progress.flushLines(); });
        SiteModel model;
        CrawlControl control(folder, model, prompter, progress);
        // A relative path of an existing file is made whole, as a file
        // dialog would give it.
        std::string address = params->address;
        std::error_code ec;
        // Only a relative path without "://" that names something existing is changed.
        // "site/../site/a.html" run in /home/u becomes "/home/u/site/a.html". An error from exists
        // counts as not existing.
        if (!address.empty() && address[0] != '/' && address.find("://") == std::string::npos &&
            fs::exists(address, ec))
            address = fs::absolute(address).lexically_normal().string();
        control.requestedAddress = address;
        // Stored site values are looked up under the address as typed, while requestedAddress
        // holds the full path.
        control.loadSiteValues(params->address);
        applyCrawlSwitches(*params, control.ini(), control.settings, control.site);
        // The command-line window overrides the option the switches and settings left.
        if (params->window) control.settings.fetchWindow = *params->window;
        StartResult result = control.start();
        if (result != StartResult::Started) return startFailed(result, control, err);
        return runAndReport(folder, model, control, progress, out, err);
    } catch (const std::exception& e) {
        err << "corvane-cli: " << e.what() << "\n";
        return kExitFailed;
    }
}

namespace {

// True only when the data folder's description exists, is not registered, and names this data
// ignoring case.
bool continuesUnsaved(const fs::path& dataFolder, const std::string& name) {
    const fs::path file = dataFolder / datafile::kDescription;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    const RunDescription d = DescriptionFile(file).read();
    return !d.registered && !d.dataName.empty() && equalsNoCase(d.dataName, name);
}

int continueRun(bool recheck, std::vector<std::string> args, AnswerRule rule, std::ostream& out,
                std::ostream& err) {
    std::optional<int> window;
    std::string error;
    if (!takeWindowOption(args, window, error)) {
        err << "corvane-cli: " << error << "\n" << kUsage;
        return kExitUsage;
    }
    // A name opens saved data first, as the window would before its resume.
    const bool named = !recheck && args.size() == 1 && !args[0].starts_with("-") && !isTemporaryDataName(args[0]);
    // Any other leftover argument is a usage error, so recheck takes no argument beyond --window.
    if (!args.empty() && !named) {
        err << kUsage;
        return kExitUsage;
    }
    try {
        const fs::path folder = programFolder();
        migrateConfig(folder);
        ConsolePrompter prompter(err, rule);
        ConsoleProgress progress(err, stderrIsTerminal());
        prompter.setBeforePrint([&progress] { progress.flushLines(); });
        SiteModel model;
        CrawlControl control(folder, model, prompter, progress);
        // Held for the whole command: reading the run may cut a killed one's files.
        if (!control.takeDataFolder()) return kExitFailed;
        // A process has no memory of unsaved changes: the data folder's
        // description says whether it already continues that saved data.
        if (named && continuesUnsaved(control.dataFolder(), args[0])) {
            // The folder already continues this saved data, so the stopped run is restored rather
            // than loading the saved copy over it.
            if (!control.restoreStoppedRun()) return kExitFailed;
        } else if (named) {
            LoadOptions options;
            options.environment = {folder, folder / "CORVX.ini"};
            // Loads the saved data into the model using the program folder and its CORVX.ini, with
            // no progress output.
            LoadResult loaded = loadSiteData(args[0], model, prompter, silentProgress(), options);
            if (!loaded.loaded()) {
                // A failure message is printed only when the loader gave one.
                if (!loaded.failure.empty()) err << "corvane-cli: " << loaded.failure << "\n";
                return kExitFailed;
            }
            control.adoptLoadedData(loaded);
        } else if (!control.restoreStoppedRun()) {
            err << "corvane-cli: no crawl data in " << control.dataFolder().string() << "\n";
            return kExitFailed;
        }
        // Authentication and form data of the start address; the options
        // of the run come from its description.
        control.site = readSiteValues(control.ini(), control.requestedAddress);
        if (window) control.settings.fetchWindow = *window;
        StartResult result;
        if (recheck) {
            // A recheck needs at least one error listed by the last run.
            if (model.errors.empty()) {
                err << "corvane-cli: the last run listed no errors\n";
                return kExitFailed;
            }
            result = control.recheckErrors();
        } else {
            // A resume needs the control to offer one; the message names the saved data when a
            // name was given.
            if (!control.resumeOffered()) {
                err << "corvane-cli: " << (named ? "saved data " + args[0] : std::string("the last run"))
                    << " left nothing to resume\n";
                return kExitFailed;
            }
            result = control.resume();
        }
        if (result != StartResult::Started) return startFailed(result, control, err);
        return runAndReport(folder, model, control, progress, out, err);
    } catch (const std::exception& e) {
        err << "corvane-cli: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace

int resumeCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    return continueRun(false, args, rule, out, err);
}

int recheckCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    return continueRun(true, args, rule, out, err);
}

}  // namespace corvane::cli
