#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "common/prompter.h"
#include "sitedata/change_set.h"
#include "sitedata/saved_data_registry.h"
#include "sitedata/site_model.h"

// The save routine: writes the data of the window into a saved folder,
// fully or, by the change log, only the lists that changed.
namespace corvane {

class SaveObserver {
public:
    virtual ~SaveObserver() = default;
    // The loading window's text. Also called from the compressing
    // threads, one call at a time.
    virtual void status(const std::string& text) { (void)text; }
    // The folder tree, the address bar and the tool bar, off while saving.
    virtual void controlsEnabled(bool enabled) { (void)enabled; }
};

// What the site report learnt of the start address.
struct SiteInformation {
    std::string statusCode, hostName, dns, reverse, lastModified, serverSystem;
    // The report's reference date as a day count; empty keeps the stored one.
    std::string missionDate;

    bool operator==(const SiteInformation&) const = default;
};

struct SaveContext {
    SaveContext(std::filesystem::path folder, SiteModel& m, ChangeSet& log, Prompter& p,
                SaveObserver* o = nullptr)
        : programFolder(std::move(folder)), model(m), changeLog(log), prompter(p), observer(o) {}

    std::filesystem::path programFolder;
    SiteModel& model;          // its identity says what data is open
    ChangeSet& changeLog;      // cleared by a successful save
    Prompter& prompter;
    SaveObserver* observer = nullptr;
    // When null, the site information kept in the data's description is kept.
    const SiteInformation* siteInformation = nullptr;
    // Turns the crawler's working files into their final form; its errors
    // are ignored. Unset: the finaliser of the temporary folder.
    std::function<void()> finalise;
    unsigned threads = 2;
};

// Saves the open data under `name` into `target` (created when missing).
// The registry changes only when everything was written; a failure's
// reason is put into `failure` (empty when the user declined). Unusable
// names are refused.
bool saveSiteData(SaveContext& ctx, const std::string& name, const std::filesystem::path& target,
                  std::string& failure);

}  // namespace corvane
