/*
 * Prepares the data folder and the SiteModel for a new run, for a loaded link map, or for a
 * recheck of errors. clearForNewRun and prepareErrorRecheck change files as well as the model; the
 * other two change only the model.
 */
#include "sitedata/run_preparation.h"

#include "common/linefile.h"
#include "sitedata/data_files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::string withoutDefaultMark(const std::string& address) {
    constexpr std::string_view kMark = "[default]";
    // A folder's default-document address loses its mark, so "/dir/[default]" is noted as "/dir/".
    if (address.ends_with(kMark)) return address.substr(0, address.size() - kMark.size());
    return address;
}

}  // namespace

void clearForNewRun(SiteModel& model, const fs::path& programFolder, const fs::path& dataFolder) {
    // These std::filesystem calls throw on failure; removing something that is absent is not an
    // error.
    fs::remove_all(dataFolder);
    // The search data of the last run goes with it.
    fs::remove_all(programFolder / "TMP_");
    fs::remove(programFolder / "url.tmp");
    fs::remove(programFolder / "Data.dbf");
    // Only once the files are gone: a failure leaves the model as it was.
    DataIdentity identity = model.identity;
    model.clear();
    model.identity = identity;
    // The icon list starts again from the initial keys.
    for (auto key : datafile::kInitialIconKeys) model.iconNames.append(std::string(key));
}

void takeLoadedLinkMap(SiteModel& model) {
    // Runs only when no link map is built yet and there is text to take. Empty lines are skipped,
    // and a last line without a line feed is still taken.
    if (!model.linkMap.empty() || model.linkMapText.empty()) return;
    std::string_view text = model.linkMapText;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!line.empty()) model.linkMap.insert(std::string(line));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

void clearFolders(SiteModel& model) {
    model.folderPaths.clear();
    model.folderInfos.clear();
    model.folders.clear();
}

void prepareErrorRecheck(SiteModel& model, const fs::path& dir) {
    model.queue.clear();
    model.checked.clear();
    // Every address already known is marked checked, with the default mark removed from page
    // addresses. Each error's address becomes the queue.
    for (auto& p : model.pages()) model.checked.append(withoutDefaultMark(p.address));
    for (auto& r : model.resources()) model.checked.append(r.address);
    for (auto& o : model.externalLinks) model.checked.append(o.address);
    for (auto& r : model.redirects()) model.checked.append(r.source);
    for (auto& e : model.errors) model.queue.append(e.address);
    model.errors.clear();
    // The files are then rewritten to match the model: Errata and Dequeued are emptied, Error is
    // removed, and Requests and Checked are written from the queue and the checked list.
    fs::create_directories(dir);
    writeCp932Lines(dir / datafile::kErrata, {});
    fs::remove(dir / datafile::kError);
    writeCp932Lines(dir / datafile::kRequests, model.queue.toVector());
    writeCp932Lines(dir / datafile::kDequeued, {});
    writeCp932Lines(dir / datafile::kChecked, model.checked.toVector());
}

}  // namespace corvane
