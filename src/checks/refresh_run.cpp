#include "checks/refresh_run.h"

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

#include "common/error.h"
#include "common/ini.h"
#include "sitedata/data_files.h"
#include "sitedata/finaliser.h"
#include "sitedata/folder_structure.h"
#include "sitedata/folder_tree.h"
#include "sitedata/load_rows.h"
#include "sitedata/run_description.h"
#include "sitedata/saved_data_records.h"
#include "url/url_parts.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

bool examinedPage(const PageEntry& p) { return p.description != " - " && p.description != "dscr: - "; }

template <class Entry>
void writeDate(Entry& entry, const std::string& field) {
    DateColumns date = dateColumns(field);
    entry.date = std::move(date.text);
    entry.dateValue = std::move(date.value);
}

bool isDecimal(const std::string& s) {
    return !s.empty() && s.size() <= 18 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// End phase 2: folders whose last file went, with no folder below them.
std::size_t removeEmptiedFolders(SiteModel& model, const std::vector<std::string>& movedAddresses) {
    std::unordered_set<std::string> holding;
    for (const PageEntry& p : model.pages()) holding.insert(folderOf(p.address));
    for (const ResourceEntry& r : model.resources()) holding.insert(folderOf(r.address));
    std::unordered_set<std::string> gone;
    for (const std::string& address : movedAddresses) {
        const std::string folder = folderOf(address);
        if (gone.count(folder) || holding.count(folder) || !model.folderPaths.contains(folder)) continue;
        gone.insert(folder);
    }
    if (gone.empty()) return 0;
    // A folder with folders below it still has items in its group.
    std::vector<std::string> folders = model.folderPaths.toVector();
    for (const std::string& other : folders)
        for (auto it = gone.begin(); it != gone.end();)
            if (other.size() > it->size() && other.starts_with(*it) && !gone.count(other)) it = gone.erase(it);
            else ++it;
    if (gone.empty()) return 0;
    std::erase_if(folders, [&](const std::string& f) { return gone.count(f) != 0; });
    for (const std::string& f : gone) model.fileFolders.erase(f);
    FolderStructure structure;
    structure.buildFromLines(treeLines(folders), folders);
    structure.recomputeFolderInformation(model.pages(), model.resources());
    structure.storeIn(model);
    return gone.size();
}

void recount(SiteModel& model) {
    long long total = 0, unmeasured = 0;
    auto count = [&](const std::string& size) {
        if (isDecimal(size)) total += std::stoll(size);
        if (size == "??" || size == "0" || size.empty()) ++unmeasured;
    };
    for (const PageEntry& p : model.pages()) count(p.size);
    for (const ResourceEntry& r : model.resources()) count(r.size);
    model.identity.totalSize = total;
    model.identity.unmeasured = unmeasured;
}

void replaceFile(const fs::path& file, const std::string& bytes) {
    fs::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(part, ec);
            throw Error("cannot write " + part.string());
        }
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        throw Error("cannot replace " + file.string());
    }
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

RefreshReport runRefresh(SiteModel& model, RefreshList list, const std::vector<std::size_t>& chosen,
                         const ClientFactory& openClient, const FetchSettings& settings, int window,
                         const std::atomic<bool>& stop, RefreshObserver& observer) {
    RefreshReport report;
    report.list = list;
    const bool pages = list == RefreshList::Pages;
    const std::size_t total = pages ? model.pages().size() : model.resources().size();

    // The requests, copied before the workers start: they never read the model.
    std::vector<RefreshRequest> requests;
    for (std::size_t i : chosen) {
        if (pages) requests.push_back({list, model.pages()[i].address, model.pages()[i].referrer});
        else requests.push_back({list, model.resources()[i].address, model.resources()[i].referrer});
    }
    std::vector<std::optional<RefreshOutcome>> outcomes(requests.size());
    std::vector<char> finished(requests.size(), 0);
    std::mutex lock;
    std::condition_variable arrived;
    std::size_t next = 0;
    auto stopped = [&stop] { return stop.load(); };
    auto worker = [&] {
        std::unique_ptr<HttpClient> client;
        for (;;) {
            std::size_t k;
            {
                std::lock_guard guard(lock);
                if (next >= requests.size() || stop) return;
                k = next++;
            }
            std::optional<RefreshOutcome> outcome;
            try {
                if (!client) client = openClient(stopped);
                outcome = refreshEntry(client.get(), settings, requests[k], &stop);
            } catch (const std::exception&) {
                outcome = RefreshOutcome{};
                outcome->moved = true;
                outcome->errorText = kNoResponse;
            }
            {
                std::lock_guard guard(lock);
                // An answer cut short by a stop is no answer: the entry keeps its values.
                if (!stop) outcomes[k] = std::move(outcome);
                finished[k] = 1;
            }
            arrived.notify_all();
        }
    };
    std::vector<std::thread> workers;
    const int threads = std::clamp(window, 1, 16);
    for (int i = 0; i < threads && static_cast<std::size_t>(i) < requests.size(); ++i) workers.emplace_back(worker);

    std::unordered_set<std::string> errorKeys;
    for (const CrawlError& e : model.errors) errorKeys.insert(e.address + '\0' + e.message);
    std::vector<bool> gone(total, false);
    std::vector<std::string> movedAddresses;
    for (std::size_t k = 0; k < requests.size(); ++k) {
        const std::size_t index = chosen[k];
        observer.refreshing(index, index + 1, total);
        std::optional<RefreshOutcome> outcome;
        {
            std::unique_lock guard(lock);
            // A stop is a flag, not a notice: look again now and then.
            while (!finished[k] && !(stop && next <= k))
                arrived.wait_for(guard, std::chrono::milliseconds(50));
            outcome = std::move(outcomes[k]);
        }
        if (!outcome) {
            if (stop) break;
            continue;
        }
        const std::string& address = requests[k].address;
        if (outcome->moved) {
            const std::string& referrer = requests[k].referrer;
            if (errorKeys.insert(address + '\0' + outcome->errorText).second)
                model.errors.push_back(CrawlError{address, outcome->errorText, referrer});
            gone[index] = true;
            movedAddresses.push_back(address);
            ++report.filesMoved;
            observer.moved(address, outcome->errorText);
            continue;
        }
        const auto icon = static_cast<std::int32_t>(model.iconNames.findOrAppend(outcome->imageKey));
        if (pages) {
            PageEntry entry = model.pages()[index];
            writeDate(entry, outcome->dateField);
            entry.size = outcome->size;
            if (outcome->analysed) {
                entry.title = outcome->analysis.title;
                entry.description = outcome->analysis.description;
                entry.keywords = outcome->analysis.keywords;
                entry.heading = outcome->analysis.h1;
            }
            entry.icon = icon;
            model.replacePage(index, std::move(entry));
        } else {
            ResourceEntry entry = model.resources()[index];
            writeDate(entry, outcome->dateField);
            entry.size = outcome->size;
            entry.type = outcome->type;
            entry.icon = icon;
            model.replaceResource(index, std::move(entry));
        }
    }
    report.stopped = stop.load();
    for (auto& t : workers) t.join();

    observer.endPhase(1);
    if (pages) model.removePages(gone);
    else model.removeResources(gone);
    observer.endPhase(2);
    report.foldersRemoved = removeEmptiedFolders(model, movedAddresses);
    observer.endPhase(3);
    recount(model);
    return report;
}

ChangeSet refreshChanges(const RefreshReport& report) {
    ChangeSet changes{report.list == RefreshList::Pages ? Change::Pages : Change::Resources};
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
    // Plain files only, after the run's own are final (see storeLinkChecks).
    const fs::path temp = programFolder / datafile::kTemporaryFolder;
    std::unique_ptr<DataFolderLock> own;
    if (!held) {
        finaliseTemporaryData(temp);
        own = DataFolderLock::take(temp);
        if (!own) throw DataFolderBusy(dataFolderBusyText(temp));
    }
    if (changes.contains(Change::Pages)) replaceFile(temp / datafile::kList, pageListBytes(model));
    if (changes.contains(Change::Resources)) replaceFile(temp / datafile::kBinList, resourceListBytes(model));
    if (changes.contains(Change::Errors) || changes.contains(Change::Folders))
        replaceFile(temp / datafile::kError, errorListBytes(model));
    replaceFile(temp / datafile::kIcons, lineFileBytes(model.iconNames.toVector()));
    if (changes.contains(Change::Folders)) {
        const std::vector<std::string> folders = model.folderPaths.toVector();
        replaceFile(temp / datafile::kPath, lineFileBytes(folders));
        replaceFile(temp / datafile::kTree, lineFileBytes(treeLines(folders)));
        replaceFile(temp / datafile::kImageIndexes, lineFileBytes(std::vector<std::string>(folders.size(), "0")));
        replaceFile(temp / datafile::kFolders, lineFileBytes(model.folderInfos));
        std::error_code ec;
        fs::remove(temp / datafile::kNodes, ec);
    }
    std::vector<IniUpdate> updates = {
        {std::string(kDescriptionSection), "totalsize", std::to_string(model.identity.totalSize)},
        {std::string(kDescriptionSection), "unmeasured", std::to_string(model.identity.unmeasured)}};
    if (!DescriptionFile(temp / datafile::kDescription).read().dataName.empty())
        updates.push_back({std::string(kDescriptionSection), "registered", "0"});
    IniFile(temp / datafile::kDescription).write(updates);
}

}  // namespace corvane
