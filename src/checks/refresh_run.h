#pragma once
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_set>
#include <string>
#include <vector>

#include "checks/link_check_run.h"
#include "checks/refresh_entry.h"
#include "sitedata/change_set.h"
#include "sitedata/data_folder_lock.h"
#include "sitedata/site_model.h"

// Refreshing the pages or the resources of the open data: every chosen
// entry asked again, the answers written over the old values, the entries
// without one moved to the error list, and folders left empty removed.
namespace corvane {

enum class RefreshChoice {
    All,
    Unexamined,  // pages without description yet, resources without size
    Selected,
};

std::vector<std::size_t> chooseRefreshEntries(const SiteModel& model, RefreshList list, RefreshChoice choice,
                                              const std::vector<std::size_t>& selected = {});

class RefreshObserver {
public:
    virtual ~RefreshObserver() = default;
    // Entry `index` (the `number`th of `total` in the list) is being asked for.
    virtual void refreshing(std::size_t /*index*/, std::size_t /*number*/, std::size_t /*total*/) {}
    // An entry's new values are written.
    virtual void refreshed(std::size_t /*index*/) {}
    // An entry went to the error list with this text.
    virtual void moved(const std::string& /*address*/, const std::string& /*text*/) {}
    // End phase 1 to 3 begins.
    virtual void endPhase(int /*phase*/) {}
};

struct RefreshReport {
    RefreshList list = RefreshList::Pages;
    std::size_t filesMoved = 0;
    std::size_t foldersRemoved = 0;
    bool stopped = false;
};

// A refresh taken in steps by the thread that owns the model: requests go
// out up to `window` at a time on threads of their own; the answers are
// written in list order when that thread asks; the end phases come last.
class RefreshRun {
public:
    RefreshRun(SiteModel& model, RefreshList list, std::vector<std::size_t> chosen, ClientFactory openClient,
               FetchSettings settings, int window, const std::atomic<bool>& stop);
    // Lets no more requests go out and waits for the threads.
    ~RefreshRun();
    RefreshRun(const RefreshRun&) = delete;
    RefreshRun& operator=(const RefreshRun&) = delete;

    // `answered`, when given, is called on a request thread after each answer.
    void start(std::function<void()> answered = {});
    // Writes the answers ready in list order (with `wait`, all of them); true
    // when nothing is left to write, also after a stop.
    bool applyReady(RefreshObserver& observer, bool wait = false);
    // The end phases; then the report.
    RefreshReport finish(RefreshObserver& observer);

private:
    struct Shared;
    SiteModel& model_;
    std::vector<std::size_t> chosen_;
    ClientFactory openClient_;
    FetchSettings settings_;
    int window_;
    const std::atomic<bool>& stop_;
    std::unique_ptr<Shared> shared_;
    std::vector<std::thread> workers_;
    std::size_t total_ = 0;
    std::size_t applied_ = 0;
    RefreshReport report_;
    std::unordered_set<std::string> errorKeys_;
    std::vector<bool> gone_;
    std::vector<std::string> movedAddresses_;
};

// All in one call on the thread that owns `model`. Stop ends the asking;
// the end phases still run.
RefreshReport runRefresh(SiteModel& model, RefreshList list, const std::vector<std::size_t>& chosen,
                         const ClientFactory& openClient, const FetchSettings& settings, int window,
                         const std::atomic<bool>& stop, RefreshObserver& observer);

// The changes a refresh leaves for the next save: the list, and the error
// list with (files and folders moved) or without the folder files.
ChangeSet refreshChanges(const RefreshReport& report);

// As for link checks: the last run's folder gets the changed lists as plain
// files and its counts; open saved data gets the changes for its next
// overwrite. Throws corvane::Error when a file cannot be written.
void storeRefresh(const std::filesystem::path& programFolder, SiteModel& model, const RefreshReport& report,
                  ChangeSet& changeLog, const DataFolderLock* held = nullptr);

}  // namespace corvane
