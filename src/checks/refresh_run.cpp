/*
 * Runs a refresh of the chosen pages or resources in three stages that the owning thread drives.
 * start launches worker threads that take requests from a shared queue and store each outcome in
 * its slot; applyReady copies finished outcomes into the model strictly in request order; finish
 * joins the workers and runs the end phases. Shared holds the only state the workers touch, under
 * one mutex, and the model is read and written only by the calling thread. Entries without an
 * answer go to the error list and are removed in finish, after which emptied folders are dropped
 * and the size totals are recomputed.
 */
#include "checks/refresh_run.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

#include "checks/last_run_files.h"
#include "crawl/http_fetch.h"
#include "sitedata/data_files.h"
#include "sitedata/folder_structure.h"
#include "sitedata/folder_tree.h"
#include "sitedata/load_rows.h"
#include "sitedata/run_description.h"
#include "sitedata/saved_data_records.h"
#include "url/url_parts.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// A page whose description is still one of these placeholders has not been examined, and
// Unexamined refreshes only those.
bool examinedPage(const PageEntry& p) { return p.description != " - " && p.description != "dscr: - "; }

template <class Entry>
void writeDate(Entry& entry, const std::string& field) {
    DateColumns date = dateColumns(field);
    entry.date = std::move(date.text);
    entry.dateValue = std::move(date.value);
}

// End phase 2: folders whose last file went, with no folder below them.
std::size_t removeEmptiedFolders(SiteModel& model, const std::vector<std::string>& movedAddresses) {
    std::unordered_set<std::string> holding;
    // This runs after the moved entries are removed, so holding lists only folders that still own
    // a page or resource.
    for (const PageEntry& p : model.pages()) holding.insert(folderOf(p.address));
    for (const ResourceEntry& r : model.resources()) holding.insert(folderOf(r.address));
    std::unordered_set<std::string> gone;
    for (const std::string& address : movedAddresses) {
        const std::string folder = folderOf(address);
        // A moved entry's folder is a candidate only when nothing is left in it and it is a known
        // folder path; repeats are skipped.
        if (gone.count(folder) || holding.count(folder) || !model.folderPaths.contains(folder)) continue;
        gone.insert(folder);
    }
    if (gone.empty()) return 0;
    // A folder with folders below it still has items in its group.
    std::vector<std::string> folders = model.folderPaths.toVector();
    // With "a/" gone and "a/b/" still listed, "a/" is taken back out of gone.
    for (const std::string& other : folders)
        for (auto it = gone.begin(); it != gone.end();)
            if (other.size() > it->size() && other.starts_with(*it) && !gone.count(other)) it = gone.erase(it);
            else ++it;
    if (gone.empty()) return 0;
    std::erase_if(folders, [&](const std::string& f) { return gone.count(f) != 0; });
    for (const std::string& f : gone) model.fileFolders.erase(f);
    FolderStructure structure;
    // The tree is rebuilt from the surviving paths, and the folder information is recomputed from
    // the remaining entries before it replaces the model's structure.
    structure.buildFromLines(treeLines(folders), folders);
    structure.recomputeFolderInformation(model.pages(), model.resources());
    structure.storeIn(model);
    return gone.size();
}

void recount(SiteModel& model) {
    long long total = 0, unmeasured = 0;
    auto count = [&](const std::string& size) {
        if (isWholeNumber(size)) total += std::stoll(size);
        if (size == "??" || size == "0" || size.empty()) ++unmeasured;
    };
    for (const PageEntry& p : model.pages()) count(p.size);
    for (const ResourceEntry& r : model.resources()) count(r.size);
    model.identity.totalSize = total;
    model.identity.unmeasured = unmeasured;
}


}  // namespace

std::vector<std::size_t> chooseRefreshEntries(const SiteModel& model, RefreshList list, RefreshChoice choice,
                                              const std::vector<std::size_t>& selected) {
    const std::size_t n = list == RefreshList::Pages ? model.pages().size() : model.resources().size();
    std::vector<std::size_t> out;
    if (choice == RefreshChoice::Selected) {
        for (std::size_t i : selected)
            if (i < n) out.push_back(i);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (choice == RefreshChoice::Unexamined &&
            (list == RefreshList::Pages ? examinedPage(model.pages()[i]) : model.resources()[i].size != "??"))
            continue;
        out.push_back(i);
    }
    return out;
}

// requests is fixed before any worker starts; next, outcomes and finished change only under lock,
// and arrived is signalled after each slot finishes. A finished slot with no outcome means its
// answer was dropped by a stop.
struct RefreshRun::Shared {
    std::vector<RefreshRequest> requests;
    std::vector<std::optional<RefreshOutcome>> outcomes;
    std::vector<char> finished;
    std::mutex lock;
    std::condition_variable arrived;
    std::size_t next = 0;
};

// Each chosen index must lie inside the list, because the copies below index it unchecked. The
// window is clamped to 1 through 16: 0 gives one worker, and 40 gives sixteen.
RefreshRun::RefreshRun(SiteModel& model, RefreshList list, std::vector<std::size_t> chosen, ClientFactory openClient,
                       FetchSettings settings, int window, const std::atomic<bool>& stop)
    : model_(model),
      chosen_(std::move(chosen)),
      openClient_(std::move(openClient)),
      settings_(std::move(settings)),
      window_(std::clamp(window, 1, 16)),
      stop_(stop),
      shared_(std::make_unique<Shared>()) {
    report_.list = list;
    const bool pages = list == RefreshList::Pages;
    total_ = pages ? model.pages().size() : model.resources().size();
    // The requests, copied before the workers start: they never read the model.
    for (std::size_t i : chosen_) {
        if (pages) shared_->requests.push_back({list, model.pages()[i].address, model.pages()[i].referrer});
        else shared_->requests.push_back({list, model.resources()[i].address, model.resources()[i].referrer});
    }
    shared_->outcomes.resize(shared_->requests.size());
    shared_->finished.assign(shared_->requests.size(), 0);
    // Existing errors seed the key set, so an address and text pair already listed is not added
    // again; the NUL byte keeps address and text apart in the key.
    for (const CrawlError& e : model.errors) errorKeys_.insert(e.address + '\0' + e.message);
    // gone_ is indexed by list position, not by request number, to match removePages and
    // removeResources.
    gone_.assign(total_, false);
}

RefreshRun::~RefreshRun() {
    {
        std::lock_guard guard(shared_->lock);
        shared_->next = shared_->requests.size();  // no more taken
    }
    // Joining here, before the members are destroyed, keeps Shared alive for as long as any worker
    // can touch it; a worker in the middle of a request finishes that request first.
    for (auto& t : workers_) t.join();
}

void RefreshRun::start(std::function<void()> answered) {
    Shared& sh = *shared_;
    // Each worker opens its own client on its first request and keeps it for the rest; the stop
    // flag reaches the factory as a callback.
    auto worker = [this, &sh, answered] {
        std::unique_ptr<HttpClient> client;
        auto stopped = [this] { return stop_.load(); };
        for (;;) {
            std::size_t k;
            {
                std::lock_guard guard(sh.lock);
                if (sh.next >= sh.requests.size() || stop_) break;
                k = sh.next++;
            }
            std::optional<RefreshOutcome> outcome;
            try {
                if (!client) client = openClient_(stopped);
                outcome = refreshEntry(client.get(), settings_, sh.requests[k], &stop_);
            } catch (const std::exception&) {
                // A thrown error counts as no answer, so the entry is moved with the no-response
                // text.
                outcome = RefreshOutcome{};
                outcome->moved = true;
                outcome->errorText = kNoResponse;
            }
            {
                std::lock_guard guard(sh.lock);
                // An answer cut short by a stop is no answer: the entry keeps its values.
                if (!stop_) sh.outcomes[k] = std::move(outcome);
                sh.finished[k] = 1;
            }
            sh.arrived.notify_all();
            if (answered) answered();
        }
        // answered also runs once when the worker leaves the loop, including on a stop.
        if (answered) answered();
    };
    for (int i = 0; i < window_ && static_cast<std::size_t>(i) < sh.requests.size(); ++i) workers_.emplace_back(worker);
}

bool RefreshRun::applyReady(RefreshObserver& observer, bool wait) {
    Shared& sh = *shared_;
    const bool pages = report_.list == RefreshList::Pages;
    // applied_ survives between calls, so each call resumes at the first outcome not yet written.
    for (; applied_ < sh.requests.size(); ++applied_) {
        const std::size_t k = applied_;
        std::optional<RefreshOutcome> outcome;
        {
            std::unique_lock guard(sh.lock);
            // A stop is a flag, not a notice: look again now and then.
            while (wait && !sh.finished[k] && !(stop_ && sh.next <= k))
                sh.arrived.wait_for(guard, std::chrono::milliseconds(50));
            if (!sh.finished[k]) {
                // Request k was never handed out and now never will be, so it and every later
                // request are abandoned and the run counts as fully applied.
                if (stop_ && sh.next <= k) {
                    applied_ = sh.requests.size();
                    return true;
                }
                // Without wait, an unfinished slot ends this call, and later slots wait their turn
                // even when they are already finished, which keeps list order.
                return false;
            }
            outcome = std::move(sh.outcomes[k]);
        }
        const std::size_t index = chosen_[k];
        // number is index + 1, the entry's position in the whole list, not among the chosen ones.
        observer.refreshing(index, index + 1, total_);
        if (!outcome) continue;  // abandoned by a stop
        const RefreshRequest& request = sh.requests[k];
        if (outcome->moved) {
            // The error is added only once per address and text, but the entry is still marked
            // gone and counted.
            if (errorKeys_.insert(request.address + '\0' + outcome->errorText).second)
                model_.errors.push_back(CrawlError{request.address, outcome->errorText, request.referrer});
            gone_[index] = true;
            movedAddresses_.push_back(request.address);
            ++report_.filesMoved;
            observer.moved(request.address, outcome->errorText);
            continue;
        }
        const auto icon = static_cast<std::int32_t>(model_.iconNames.findOrAppend(outcome->imageKey));
        if (pages) {
            PageEntry entry = model_.pages()[index];
            writeDate(entry, outcome->dateField);
            entry.size = outcome->size;
            // Title and metadata change only when the page was analysed; both page paths in
            // refreshEntry set that flag.
            if (outcome->analysed) {
                entry.title = outcome->analysis.title;
                entry.description = outcome->analysis.description;
                entry.keywords = outcome->analysis.keywords;
                entry.heading = outcome->analysis.h1;
            }
            entry.icon = icon;
            model_.replacePage(index, std::move(entry));
        } else {
            ResourceEntry entry = model_.resources()[index];
            writeDate(entry, outcome->dateField);
            entry.size = outcome->size;
            entry.type = outcome->type;
            entry.icon = icon;
            model_.replaceResource(index, std::move(entry));
        }
        observer.refreshed(index);
    }
    return true;
}

RefreshReport RefreshRun::finish(RefreshObserver& observer) {
    // stopped is read before the join, so it records whether stop was set by the time finish
    // began.
    report_.stopped = stop_.load();
    for (auto& t : workers_) t.join();
    workers_.clear();
    observer.endPhase(1);
    // Moved entries go first, so the folder check below sees only the entries that remain.
    if (report_.list == RefreshList::Pages) model_.removePages(gone_);
    else model_.removeResources(gone_);
    observer.endPhase(2);
    report_.foldersRemoved = removeEmptiedFolders(model_, movedAddresses_);
    observer.endPhase(3);
    recount(model_);
    return report_;
}

RefreshReport runRefresh(SiteModel& model, RefreshList list, const std::vector<std::size_t>& chosen,
                         const ClientFactory& openClient, const FetchSettings& settings, int window,
                         const std::atomic<bool>& stop, RefreshObserver& observer) {
    RefreshRun run(model, list, chosen, openClient, settings, window, stop);
    run.start();
    // With wait, this returns only when every slot is written or abandoned by a stop.
    run.applyReady(observer, true);
    return run.finish(observer);
}

ChangeSet refreshChanges(const RefreshReport& report) {
    ChangeSet changes{report.list == RefreshList::Pages ? Change::Pages : Change::Resources};
    // Example: 3 files moved with no folder removed gives the list change plus Errors. Any folder
    // removed gives Folders instead, which storeRefresh also treats as a change of the error list.
    if (report.filesMoved > 0) changes.insert(report.foldersRemoved > 0 ? Change::Folders : Change::Errors);
    return changes;
}

void storeRefresh(const fs::path& programFolder, SiteModel& model, const RefreshReport& report, ChangeSet& changeLog,
                  const DataFolderLock* held) {
    const ChangeSet changes = refreshChanges(report);
    if (!model.identity.temporary) {
        changeLog.merge(changes);
        return;
    }
    const LastRunFiles files(programFolder, held);
    if (changes.contains(Change::Pages)) files.write(datafile::kList, pageListBytes(model));
    if (changes.contains(Change::Resources)) files.write(datafile::kBinList, resourceListBytes(model));
    if (changes.contains(Change::Errors) || changes.contains(Change::Folders))
        files.write(datafile::kError, errorListBytes(model));
    // The image list is written every time, since applyReady may have appended new keys.
    files.write(datafile::kIcons, lineFileBytes(model.iconNames.toVector()));
    if (changes.contains(Change::Folders)) {
        const std::vector<std::string> folders = model.folderPaths.toVector();
        files.write(datafile::kPath, lineFileBytes(folders));
        files.write(datafile::kTree, lineFileBytes(treeLines(folders)));
        // One "0" per folder keeps the image-index file the same length as the path list.
        files.write(datafile::kImageIndexes, lineFileBytes(std::vector<std::string>(folders.size(), "0")));
        files.write(datafile::kFolders, lineFileBytes(model.folderInfos));
        files.remove(datafile::kNodes);
    }
    files.describe({{std::string(kDescriptionSection), "totalsize", std::to_string(model.identity.totalSize)},
                    {std::string(kDescriptionSection), "unmeasured", std::to_string(model.identity.unmeasured)}});
}

}  // namespace corvane
