/*
 * Implements the saved-data subcommands save, overwrite, list, open, import, rename, delete and
 * move behind one dispatcher. savedDataCommand picks a handler by name, and each handler checks
 * its own arguments and starts a Session for the program folder and its registry. Most handlers
 * then call the sitedata operation with a ConsolePrompter that answers by the AnswerRule. save and
 * overwrite both build a temporary model standing for the last run, and pass the site information
 * from lastRunSiteInformation through a SaveContext. Any exception from a handler becomes one
 * message and kExitFailed.
 */
#include "cli/saved_data_command.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "cli/cli.h"
#include "cli/cli_session.h"
#include "cli/report_command.h"
#include "common/ascii.h"
#include "common/error.h"
#include "common/numbers.h"
#include "common/program_folder.h"
#include "crawl/crawl_control.h"
#include "sitedata/data_files.h"
#include "sitedata/run_description.h"
#include "sitedata/saved_data_delete.h"
#include "sitedata/saved_data_import.h"
#include "sitedata/saved_data_list.h"
#include "sitedata/saved_data_rename.h"
#include "sitedata/saved_data_save_as.h"
#include "sitedata/site_loader.h"
#include "views/crawl_status_texts.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: corvane-cli [--yes|--no] save NAME [--folder DIR] [--offline]\n"
    "       corvane-cli [--yes|--no] overwrite [--offline]\n"
    "       corvane-cli list\n"
    "       corvane-cli [--yes|--no] open NAME | open --last\n"
    "       corvane-cli import FILE.exp\n"
    "       corvane-cli [--yes|--no] rename NAME NEW [--folder DIR]\n"
    "       corvane-cli [--yes|--no] delete NAME\n"
    "       corvane-cli move NAME POSITION\n";

int usage(std::ostream& err) {
    err << kUsage;
    return kExitUsage;
}

// Takes "--folder DIR" out of the arguments; false on a lone "--folder".
bool takeFolder(std::vector<std::string>& args, std::string& folder) {
    // Only the first "--folder" pair is taken out, so a second one stays behind and hasOption then
    // rejects it. For example, ["a","--folder","D"] gives folder "D" and args ["a"]. When the flag
    // is absent, folder is left unchanged and the result is true.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--folder") continue;
        if (i + 1 >= args.size()) return false;
        folder = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        return true;
    }
    return true;
}

// Takes a flag out of the arguments; true when it was there.
bool takeFlag(std::vector<std::string>& args, std::string_view flag) {
    // Only the first occurrence is removed, so a repeated flag stays in the arguments.
    const auto at = std::find(args.begin(), args.end(), flag);
    if (at == args.end()) return false;
    args.erase(at);
    return true;
}

// Runs after the known options are taken out, so any "--" word left over is unknown or repeated.
bool hasOption(const std::vector<std::string>& args) {
    for (auto& a : args)
        if (a.starts_with("--")) return true;
    return false;
}

// The data of the last run as the open data of a window that just crawled.
SiteModel lastRunModel(const fs::path& folder, std::string* dataName = nullptr) {
    // The model carries only the temporary mark; the save code works from the last run's folder.
    // dataName is filled only when asked for and the description file exists, and the error_code
    // keeps a missing folder from throwing.
    SiteModel model;
    model.identity.temporary = true;
    const fs::path description = folder / datafile::kTemporaryFolder / datafile::kDescription;
    std::error_code ec;
    if (dataName && fs::is_regular_file(description, ec)) *dataName = DescriptionFile(description).read().dataName;
    return model;
}

int save(std::vector<std::string> args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    std::string folderArg;
    // The flag is taken first so that --offline may stand anywhere among the arguments.
    const bool offline = takeFlag(args, "--offline");
    if (!takeFolder(args, folderArg) || args.size() != 1 || hasOption(args)) return usage(err);
    Session s = startSession(err);
    ConsolePrompter prompter(err, rule);
    LineProgress progress(err);
    SiteModel model = lastRunModel(s.folder);
    ChangeSet log;
    SaveContext ctx{s.folder, model, log, prompter, &progress};
    // ctx keeps only a pointer to facts, so facts must live in this scope until saveAs returns.
    const SiteInformation facts = lastRunSiteInformation(s.folder, offline);
    ctx.siteInformation = &facts;
    // Defaults come from the registry's ini and the program folder; the name and an optional
    // folder then override them.
    SaveAsRequest request = saveAsDefaults({}, s.registry.ini(), s.folder);
    request.name = args[0];
    if (!folderArg.empty()) request.folder = folderArg;
    if (saveAs(ctx, request) != SaveAsResult::Saved) return kExitFailed;
    // The folder the registry now holds for the new name is printed.
    out << s.registry.folderOf(request.name).string() << "\n";
    return kExitOk;
}

int overwrite(std::vector<std::string> args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    const bool offline = takeFlag(args, "--offline");
    if (!args.empty()) return usage(err);
    Session s = startSession(err);
    const LastRunOwner owner = findLastRunOwner(s.registry);
    // Every status other than Found ends the command with its own message.
    switch (owner.status) {
    case LastRunOwner::Status::Found: break;
    case LastRunOwner::Status::NoRun:
        err << "corvane-cli: no crawl data in " << (s.folder / datafile::kTemporaryFolder).string() << "\n";
        return kExitFailed;
    case LastRunOwner::Status::None:
        err << "corvane-cli: the last run belongs to no saved data; use save NAME\n";
        return kExitFailed;
    case LastRunOwner::Status::Several:
        err << "corvane-cli: several saved data start at " << owner.run.url << "; use save\n";
        return kExitFailed;
    }
    // A description that names data which is already registered means the last run is saved there
    // already.
    if (!owner.run.dataName.empty() && owner.run.registered) {
        err << "corvane-cli: 「" << owner.entry.name << "」 already holds the last run\n";
        return kExitFailed;
    }
    ConsolePrompter prompter(err, rule);
    LineProgress progress(err);
    SiteModel model = lastRunModel(s.folder);
    // Unlike save, the change log starts with Change::Crawl, marking the crawl as the change being
    // written.
    ChangeSet log{Change::Crawl};
    SaveContext ctx{s.folder, model, log, prompter, &progress};
    const SiteInformation facts = lastRunSiteInformation(s.folder, offline);
    ctx.siteInformation = &facts;
    std::string failure;
    if (!overwriteSave(ctx, &failure)) {
        // An empty failure text prints nothing and still fails.
        if (!failure.empty()) err << "corvane-cli: " << failure << "\n";
        return kExitFailed;
    }
    out << owner.entry.folder << "\n";
    return kExitOk;
}

int list(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) return usage(err);
    Session s = startSession(err);
    std::size_t n = 0;
    // Entries are numbered from 1 in the order of the cleanup list.
    for (const auto& e : s.cleanup.list) {
        const SavedDataDetails d = savedDataDetails(s.registry, e);
        out << ++n << ". " << d.name << "\n"
            << "   URL: " << d.url << "\n"
            << "   更新日時: " << d.update << "\n"
            << "   保存先: " << d.folder << "\n"
            << "   " << (d.exportable ? "このデータのエクスポート：　可能" : "このデータのエクスポート：　不可") << "\n";
    }
    return kExitOk;
}

int open(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    if (args.size() != 1 || (args[0].starts_with("--") && args[0] != "--last")) return usage(err);
    Session s = startSession(err);
    ConsolePrompter prompter(err, rule);
    LineProgress progress(err);
    std::string name = args[0];
    // "--last" opens the temporary folder, while naming the temporary data directly is refused as
    // a usage error.
    if (name == "--last") name = std::string(datafile::kTemporaryFolder);
    else if (isTemporaryDataName(name)) return usage(err);
    SiteModel model;
    LoadOptions options;
    options.environment = {s.folder, s.folder / "CORVX.ini"};
    LoadResult result = loadSiteData(name, model, prompter, progress, options);
    // A failure with no text prints nothing and still fails.
    if (!result.loaded()) {
        if (!result.failure.empty()) err << "corvane-cli: " << result.failure << "\n";
        return kExitFailed;
    }
    out << model.identity.startAddress << "\n";
    // After the start address come the count lines, then the folder count and the total size
    // grouped by thousands.
    for (auto& text : countTexts(listCounts(model))) out << text << "\n";
    out << "フォルダ数 " << groupThousands(static_cast<std::int64_t>(model.folderPaths.size())) << "\n";
    out << "合計サイズ " << groupThousands(model.identity.totalSize) << " バイト\n";
    return kExitOk;
}

int import(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    if (args.size() != 1 || hasOption(args)) return usage(err);
    Session s = startSession(err);
    ConsolePrompter prompter(err, rule);
    if (!importSavedData(s.registry, args[0], prompter)) return kExitFailed;
    // Prints the file name without its extension, so "site.exp" prints "site".
    out << fs::path(args[0]).stem().string() << "\n";
    return kExitOk;
}

int rename(std::vector<std::string> args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    std::string folderArg;
    if (!takeFolder(args, folderArg) || args.size() != 2 || hasOption(args)) return usage(err);
    Session s = startSession(err);
    ConsolePrompter prompter(err, rule);
    const std::string& name = args[0];
    auto entry = s.registry.find(name);
    if (!entry) {
        err << "corvane-cli: 「" << name << "」は登録されていません。\n";
        return kExitFailed;
    }
    // Compared against the registered entry's name; an unchanged name with no --folder leaves
    // nothing to do, so it returns kExitUsage without the usage text.
    const bool newName = args[1] != entry->name;
    if (!newName && folderArg.empty()) {
        err << "corvane-cli: 新しい名前か --folder を指定して下さい。\n";
        return kExitUsage;
    }
    // One call: a move refused after the rename would leave it half done.
    ChangeOutcome r = changeSavedData(s.registry, entry->name, args[1], folderArg, prompter);
    if (!r.changed) {
        if (!r.disabledReason.empty()) err << "corvane-cli: " << r.disabledReason << "\n";
        return kExitFailed;
    }
    // The folder is looked up under the new name, which the registry holds after the change.
    out << s.registry.folderOf(args[1]).string() << "\n";
    return kExitOk;
}

int remove(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    if (args.size() != 1 || hasOption(args)) return usage(err);
    Session s = startSession(err);
    ConsolePrompter prompter(err, rule);
    DeleteOutcome r = deleteSavedData(s.registry, {args[0]}, prompter);
    for (auto& name : r.deleted) out << name << "\n";
    // The names actually deleted are printed, and deleting none counts as a failure.
    return r.deleted.empty() ? kExitFailed : kExitOk;
}

int move(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) return usage(err);
    const auto position = parseIniInteger(args[1]);
    // The digit check turns away anything but plain digits, such as a sign. POSITION counts from 1
    // while reorder takes an index from 0, so "move a 1" moves "a" to index 0.
    if (!position || *position < 1 || args[1].find_first_not_of("0123456789") != std::string::npos) return usage(err);
    Session s = startSession(err);
    if (!s.registry.reorder(args[0], static_cast<std::size_t>(*position - 1))) {
        err << "corvane-cli: 「" << args[0] << "」は登録されていません。\n";
        return kExitFailed;
    }
    std::size_t n = 0;
    // The whole list is printed in its new order, numbered from 1.
    for (auto& e : s.registry.list()) out << ++n << ". " << e.name << "\n";
    return kExitOk;
}

}  // namespace

// The names here must match those savedDataCommand dispatches, or a command would reach the usage
// text.
bool isSavedDataCommand(const std::string& c) {
    return c == "save" || c == "overwrite" || c == "list" || c == "open" || c == "import" || c == "rename" ||
           c == "delete" || c == "move";
}

int savedDataCommand(const std::string& command, const std::vector<std::string>& args, AnswerRule rule,
                     std::ostream& out, std::ostream& err) {
    try {
        if (command == "save") return save(args, rule, out, err);
        if (command == "overwrite") return overwrite(args, rule, out, err);
        if (command == "list") return list(args, out, err);
        if (command == "open") return open(args, rule, out, err);
        if (command == "import") return import(args, rule, out, err);
        if (command == "rename") return rename(args, rule, out, err);
        if (command == "delete") return remove(args, rule, out, err);
        if (command == "move") return move(args, out, err);
    } catch (const std::exception& e) {
        err << "corvane-cli: " << e.what() << "\n";
        return kExitFailed;
    }
    // An unknown command falls through to the usage text.
    return usage(err);
}

}  // namespace corvane::cli
