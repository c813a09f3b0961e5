/*
 * Loads one data set by name, or the last run's temporary folder when the name is "--last", and
 * saves it back at the end. Each step returns nullopt to go on, or the exit status to stop with.
 * load must run first: it sets `last`, which holdLastRun and saveOver read.
 */
#include "cli/work_data.h"

#include "common/ini.h"
#include "sitedata/data_files.h"
#include "sitedata/saved_data_save_as.h"
#include "sitedata/site_loader.h"

namespace corvane::cli {

namespace fs = std::filesystem;

WorkData::WorkData(std::ostream& err, AnswerRule rule)
    : session(startSession(err)), prompter(err, rule), progress(err), err_(err) {}

std::optional<int> WorkData::load(const std::string& nameArg) {
    last = nameArg == "--last";
    const std::string name = last ? std::string(datafile::kTemporaryFolder) : nameArg;
    // A temporary-data name given directly is refused, so that folder is reachable only through
    // "--last".
    if (!last && isTemporaryDataName(name)) return kExitUsage;
    LoadOptions options;
    options.environment = {session.folder, session.folder / "CORVX.ini"};
    LoadResult loaded = loadSiteData(name, model, prompter, progress, options);
    if (loaded.loaded()) return std::nullopt;
    // A failed load prints a message only when the loader supplied one; the exit status is the
    // same either way.
    if (!loaded.failure.empty()) err_ << "corvane-cli: " << loaded.failure << "\n";
    return kExitFailed;
}

std::optional<int> WorkData::holdLastRun() {
    if (!last) return std::nullopt;
    const fs::path temp = session.folder / datafile::kTemporaryFolder;
    lock = DataFolderLock::take(temp);
    if (lock) return std::nullopt;
    err_ << "corvane-cli: " << dataFolderBusyText(temp) << "\n";
    return kExitFailed;
}

Settings WorkData::settings() const { return loadSettings(IniFile(session.folder / "CORVX.ini")); }

std::optional<int> WorkData::saveOver(ChangeSet& log) {
    // The lock is dropped before saving, and a --last run is never saved over.
    lock.reset();
    if (last) return std::nullopt;
    SaveContext ctx{session.folder, model, log, prompter, &progress};
    std::string failure;
    if (overwriteSave(ctx, &failure)) return std::nullopt;
    if (!failure.empty()) err_ << "corvane-cli: " << failure << "\n";
    return kExitFailed;
}

}  // namespace corvane::cli
