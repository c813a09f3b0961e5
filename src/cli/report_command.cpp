/*
 * Writes an HTML site report of loaded crawl data to a file, and supplies the save commands with
 * the site facts of the last run. reportCommand parses its arguments and loads the data through
 * WorkData. It fills ReportInputs from the settings and the CORVX.ini site values; for the last
 * run it also adds the crawl options read from its description file. Facts are gathered through a
 * new client only when reportFactSource says Live. The page is built, converted to CP932 and
 * written only after mayReplaceFile agrees. lastRunSiteInformation reads the same description file
 * and looks up the start address unless offline.
 */
#include "cli/report_command.h"

#include <chrono>
#include <optional>

#include "cli/cli.h"
#include "cli/work_data.h"
#include "common/datetime.h"
#include "common/encoding.h"
#include "common/ini.h"
#include "config/settings.h"
#include "config/site_values.h"
#include "crawl/http_fetch.h"
#include "reports/site_report.h"
#include "sitedata/data_file_store.h"
#include "sitedata/data_files.h"
#include "sitedata/run_description.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: corvane-cli [--yes|--no] report NAME|--last FILE [--offline]\n";

int usage(std::ostream& err) {
    err << kUsage;
    return kExitUsage;
}

struct Options {
    std::string name;
    fs::path file;
    bool offline = false;
};

// --offline is removed wherever it stands, and exactly two non-empty words must remain. FILE must
// not look like an option, and NAME is a plain name or --last. For example, "--offline --last
// out.html" gives name "--last", file "out.html" and offline true.
std::optional<Options> parse(const std::vector<std::string>& args) {
    Options o;
    std::vector<std::string> rest;
    for (const std::string& a : args) {
        if (a == "--offline") o.offline = true;
        else rest.push_back(a);
    }
    if (rest.size() != 2 || rest[0].empty() || rest[1].empty() || rest[1].starts_with("--")) return std::nullopt;
    if (rest[0].starts_with("--") && rest[0] != "--last") return std::nullopt;
    o.name = rest[0];
    o.file = rest[1];
    return o;
}

// The client the start address is asked through, with its own sign-in.
std::unique_ptr<HttpClient> startAddressClient(const fs::path& programFolder, const std::string& start) {
    // One read of CORVX.ini serves both the general settings and the site values of this start
    // address.
    const IniFile config(programFolder / "CORVX.ini");
    return openFetchClient(makeFetchSettings(loadSettings(config), readSiteValues(config, start), start, false));
}

RunDescription lastRunDescription(const fs::path& programFolder) {
    return DescriptionFile(programFolder / datafile::kTemporaryFolder / datafile::kDescription).read();
}

}  // namespace

SiteInformation lastRunSiteInformation(const fs::path& programFolder, bool offline) {
    const RunDescription run = lastRunDescription(programFolder);
    SiteFacts facts;
    // Only an address starting with "http" is looked up, and never when offline; otherwise the
    // default SiteFacts are used.
    if (run.url.starts_with("http") && !offline)
        facts = lookUpSiteFacts(run.url, *startAddressClient(programFolder, run.url));
    // value_or(0) only feeds the call; a missing date is cleared on the next line.
    SiteInformation info = siteInformationOf(facts, run.missionDate.value_or(0));
    // A run that recorded no date keeps whatever its description holds.
    if (!run.missionDate) info.missionDate.clear();
    return info;
}

int reportCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    const auto options = parse(args);
    if (!options) return usage(err);
    try {
        WorkData work(err, rule);
        if (const auto exit = work.load(options->name)) return *exit == kExitUsage ? usage(err) : *exit;
        const SiteModel& model = work.model;
        const fs::path config = work.session.folder / "CORVX.ini";
        const std::string& start = model.identity.startAddress;
        const Settings settings = work.settings();
        const SiteValues site = readSiteValues(IniFile(config), start);

        ReportInputs inputs;
        // The options the data was crawled with; saved data brings its own.
        if (work.last) {
            const RunDescription run = lastRunDescription(work.session.folder);
            inputs.options = {run.includeHostname, run.getKeyword, run.keyword,
                              run.checkResources,  run.checkCgi,   run.getQuery};
        }
        // These inputs apply to both the last run and saved data.
        inputs.neglectOnEvents = settings.neglectOnEvents;
        inputs.userName = site.userName;
        inputs.password = site.password;
        inputs.postData = site.postData;
        inputs.offline = options->offline;

        std::string page;
        try {
            std::unique_ptr<HttpClient> client;
            // No client is opened unless the facts must be fetched live, so offline or stored
            // facts need no network.
            if (reportFactSource(model, inputs.offline) == ReportFactSource::Live)
                client = startAddressClient(work.session.folder, start);
            const ReportFacts facts = gatherReportFacts(model, inputs.offline, config, client.get());
            // Characters that CP932 cannot hold are written as numeric character references rather
            // than failing.
            page = utf8ToCp932(buildSiteReport(model, inputs, facts, std::chrono::system_clock::now()).html,
                               Unmappable::NumericRef);
        } catch (const std::exception&) {
            work.prompter.ask(PromptRequest{kSiteReportFailed, kSiteReportFailedCaption, PromptIcon::Error,
                                            PromptButtons::Ok, PromptAnswer::Ok, true});
            return kExitFailed;
        }
        // The prompter decides whether an existing file may be replaced; a refusal leaves it as it
        // was.
        if (!mayReplaceFile(options->file, work.prompter)) {
            err << "corvane-cli: not saved: " << options->file.string() << "\n";
            return kExitFailed;
        }
        writeWholeFile(options->file, page);
        // The saved path is the only output on success.
        out << options->file.string() << "\n";
        return kExitOk;
    } catch (const std::exception& e) {
        err << "corvane-cli: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace corvane::cli
