/*
 * Saves the site data under a name into a target folder and records it in the registry. From the
 * change log and whether saved data is open, saveSiteData chooses what goes in. It copies the open
 * saved set, compresses the temporary folder in full, and writes the lists the model changed, in
 * that order, so that later writes replace earlier ones. It then carries the resume files and
 * builds the registry section from the data's description plus this save's keys. That section is
 * written to the target's .exp file and to the registry, and the model's identity is then pointed
 * at this saved data. Compression runs as FileTasks on ctx.threads, and ControlsOff keeps the
 * observer's controls disabled for the whole save.
 */
#include "sitedata/saved_data_save.h"

#include "sitedata/data_folder_lock.h"

#include <array>
#include <chrono>
#include <string_view>

#include "common/ascii.h"
#include "common/datetime.h"
#include "common/error.h"
#include "common/ini.h"
#include "sitedata/folder_structure.h"
#include "sitedata/folder_tree.h"
#include "sitedata/compressed_file.h"
#include "sitedata/data_files.h"
#include "sitedata/data_folder_lock.h"
#include "sitedata/finaliser.h"
#include "sitedata/record_file.h"
#include "sitedata/run_description.h"
#include "sitedata/saved_data_names.h"
#include "sitedata/saved_data_records.h"
#include "sitedata/saved_data_registry.h"
#include "sitedata/saved_data_resume.h"
#include "sitedata/saved_data_tasks.h"
#include "sitedata/saved_data_texts.h"

namespace corvane {

namespace fs = std::filesystem;
using namespace savedtext;

namespace {

// The files a full save compresses, in the order of the list.
constexpr std::array<std::string_view, 17> kFullSaveFiles = {
    "Rqsts", "Chkd",  "Path",  "Folders", "Icons",     "ImgIdx",   "Tree",     "Links", "Links2",
    "Links3", "Links4", "MA",   "List",    "BinList",   "OuterList", "Redirect", "Error"};
// The files a copy of saved data takes; Rqsts and Chkd go only together.
constexpr std::array<std::string_view, 15> kCopiedFiles = {
    "Path", "Folders", "Icons", "ImgIdx", "Tree", "Links", "Links2", "Links3",
    "Links4", "MA",    "List",  "BinList", "OuterList", "Redirect", "Error"};

std::string cvz(std::string_view stem) { return std::string(stem) + ".cvz"; }
std::string cvx(std::string_view stem) { return std::string(stem) + ".cvx"; }

void removeQuietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

// A missing or unreadable file reports 0, so below it is treated the same as an empty one.
std::uint64_t fileSize(const fs::path& p) {
    std::error_code ec;
    auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

// Runs the tasks and turns the first failure into the save's failure.
void runOrThrow(SaveContext& ctx, std::vector<FileTask> tasks,
                const std::function<void(const std::string&)>& lead = {}) {
    // Status is shown only when an observer exists; the lead text runs before the generic status
    // line.
    auto failures = runFileTasks(std::move(tasks), [&](const std::string& label) {
        if (!ctx.observer) return;
        if (lead) lead(label);
        ctx.observer->status(label + kMakingSuffix);
    }, ctx.threads);
    // Only the first failure is reported; the others are dropped.
    if (!failures.empty()) throw Error(failures.front().label + ": " + failures.front().message);
}

// The finaliser's texts go to the save's window.
class StatusProgress : public SiteDataProgress {
public:
    explicit StatusProgress(SaveObserver* observer) : observer_(observer) {}
    void text(std::string_view text) override {
        // With no observer, the finaliser's texts are discarded.
        if (observer_) observer_->status(std::string(text));
    }

private:
    SaveObserver* observer_;
};

// Copy of the open saved data into another folder.
void copyOpenSet(SaveContext& ctx, const fs::path& openFolder, const std::string& openName, const std::string& name,
                 const fs::path& target) {
    if (ctx.observer) ctx.observer->status(kCopying);
    // When the target is the open folder, nothing is copied, though the status has already been
    // shown.
    if (sameFolder(openFolder, target)) return;
    // Missing source files are skipped, and existing target files are replaced.
    auto copyIf = [&](const std::string& file) {
        if (fs::is_regular_file(openFolder / file))
            fs::copy_file(openFolder / file, target / file, fs::copy_options::overwrite_existing);
    };
    try {
        for (auto stem : kCopiedFiles) {
            // A list the loader has not compressed yet is taken as it is.
            if (fs::is_regular_file(openFolder / cvz(stem))) copyIf(cvz(stem));
            else copyIf(cvx(stem));
        }
        // Rqsts and Chkd are copied only as a pair, never one without the other.
        if (fs::is_regular_file(openFolder / "Rqsts.cvz") && fs::is_regular_file(openFolder / "Chkd.cvz")) {
            copyIf("Rqsts.cvz");
            copyIf("Chkd.cvz");
        }
        // The compressed search index takes precedence over the plain .dbf.
        if (fs::is_regular_file(openFolder / "Search.cvz")) copyIf("Search.cvz");
        else copyIf("Search.dbf");
        const fs::path description = openFolder / (openName + ".exp");
        // The description is copied under the new name, so the target holds name.exp rather than
        // the open data's old name.
        if (fs::is_regular_file(description))
            fs::copy_file(description, target / (name + ".exp"), fs::copy_options::overwrite_existing);
    } catch (const fs::filesystem_error& e) {
        // Rethrown as corvane Error so that saveSiteData reports its text as the failure.
        throw Error(e.what());
    }
}

// The full save: the temporary folder compressed into the target.
void saveFromTemporary(SaveContext& ctx, const fs::path& temp, const std::string& name, const fs::path& target) {
    try {
        if (ctx.finalise) {
            // A finalise hook in the context replaces the default finaliser.
            ctx.finalise();
        } else {
            StatusProgress progress(ctx.observer);
            finaliseTemporaryData(temp, progress);
        }
    } catch (const DataFolderBusy&) {
        // A run still writes the files: a copy now would not be whole.
        throw;
    } catch (const std::exception&) {
        // The finaliser's failures leave the working files, which still load.
    }
    if (ctx.observer) ctx.observer->status(kPreparing);
    // When temp and target are one folder, nothing is compressed and not even the description is
    // copied.
    if (sameFolder(temp, target)) return;

    std::vector<FileTask> tasks;
    for (auto stem : kFullSaveFiles) {
        const fs::path plain = temp / cvx(stem);
        const fs::path packed = target / cvz(stem);
        // Whatever an earlier save left under these names would outlive this run's data.
        removeQuietly(target / cvx(stem));
        const std::uint64_t size = fileSize(plain);
        // An empty or missing working file deletes the target's old .cvz, so stale data from an
        // earlier save does not remain.
        if (size == 0) {
            removeQuietly(packed);
            continue;
        }
        // Paths are captured by value because the tasks run after this loop, possibly on other
        // threads; the file size is the task's cost.
        tasks.push_back({cvz(stem), size, [plain, packed] { compressFile(plain, packed); }});
    }
    // Cached child lists of an earlier tree would no longer match.
    removeQuietly(target / "Nodes.cvz");
    removeQuietly(target / "Nodes.cvx");

    const fs::path search = temp / "Search.dbf";
    const bool withSearch = fileSize(search) > 0;
    // Without an index, an old Search.cvz is dropped; the plain .dbf is always removed, since only
    // the .cvz is written.
    if (!withSearch) removeQuietly(target / "Search.cvz");
    removeQuietly(target / "Search.dbf");
    if (withSearch)
        tasks.push_back({"Search.cvz", fileSize(search), [search, packed = target / "Search.cvz"] {
                             compressFile(search, packed);
                         }});

    auto failures = runFileTasks(std::move(tasks), [&](const std::string& label) {
        if (ctx.observer) ctx.observer->status(label + kMakingSuffix);
    }, ctx.threads);
    // A failed Search.cvz only warns and the save goes on; the first other failure, in list order,
    // fails the whole save.
    for (auto& f : failures) {
        if (f.label == "Search.cvz") {
            ctx.prompter.message(kSearchCompressFailed, PromptIcon::Error);
            continue;
        }
        throw Error(f.label + ": " + f.message);
    }
    try {
        // The working description becomes name.exp in the target.
        fs::copy_file(temp / datafile::kDescription, target / (name + ".exp"), fs::copy_options::overwrite_existing);
    } catch (const fs::filesystem_error& e) {
        throw Error(e.what());
    }
}

// The changed lists written from the model.
void saveChangedLists(SaveContext& ctx, const ChangeSet& log, const fs::path& target) {
    const SiteModel& model = ctx.model;
    std::vector<FileTask> tasks;
    auto fromModel = [&](std::string file, std::uint64_t cost, std::function<std::string()> bytes) {
        // The bytes are built inside the task, so serialising runs in the task as well; the cost
        // is a rough weight per item, for example 10 per page for List.
        tasks.push_back({file, cost, [bytes = std::move(bytes), to = target / file] {
                             compressBytesToFile(bytes(), to);
                         }});
    };
    // A change of Reserved also rewrites List.
    if (log.contains(Change::Pages) || log.contains(Change::Reserved))
        fromModel("List.cvz", model.pages().size() * 10, [&model] { return pageListBytes(model); });
    if (log.contains(Change::Resources))
        fromModel("BinList.cvz", model.resources().size() * 7, [&model] { return resourceListBytes(model); });
    if (log.contains(Change::ExternalLinks))
        fromModel("OuterList.cvz", model.externalLinks.size() * 6, [&model] { return outerListBytes(model); });
    // A change of folders rewrites Error as well as the folder files.
    if (log.contains(Change::Folders) || log.contains(Change::Errors))
        fromModel("Error.cvz", model.errors.size() * 2, [&model] { return errorListBytes(model); });
    if (log.contains(Change::Folders)) {
        // Tree lines are made from the same list as Path, so line i of
        // both names folder i.
        const std::vector<std::string> folders = model.folderPaths.toVector();
        const std::uint64_t n = folders.size();
        fromModel("Path.cvz", n, [folders] { return lineFileBytes(folders); });
        fromModel("Tree.cvz", n, [folders] { return lineFileBytes(treeLines(folders)); });
        // One "0" line per folder; three folders give three lines.
        fromModel("ImgIdx.cvz", n, [n] { return lineFileBytes(std::vector<std::string>(n, "0")); });
        // Written compressed: the loader prefers a .cvz, so a plain file
        // beside an older one would never be read.
        fromModel("Folders.cvz", n, [folders, &model] {
            FolderStructure structure;
            structure.buildFromLines(treeLines(folders), folders);
            structure.recomputeFolderInformation(model.pages(), model.resources());
            return lineFileBytes(structure.infoLines());
        });
        // Old Folders.cvx and Nodes files are removed, since they would describe the previous
        // folder list.
        removeQuietly(target / "Folders.cvx");
        removeQuietly(target / "Nodes.cvz");
        removeQuietly(target / "Nodes.cvx");
    }
    if (tasks.empty()) return;
    // runOrThrow calls the lead only when an observer exists, so ctx.observer is not null inside
    // it.
    runOrThrow(ctx, std::move(tasks), [&](const std::string& label) {
        if (label == "List.cvz") ctx.observer->status(kSavingPages);
        else if (label == "BinList.cvz") ctx.observer->status(kSavingResources);
        else if (label == "OuterList.cvz") ctx.observer->status(kSavingExternalLinks);
        else if (label == "Error.cvz") ctx.observer->status(kSavingErrors);
    });
}

IniEntries readSiteData(const fs::path& file) {
    std::error_code ec;
    // A missing description gives empty entries rather than an error.
    if (!fs::is_regular_file(file, ec)) return {};
    return IniFile(file).entries(kDescriptionSection);
}

// External links of the temporary data, for a save without the model.
std::size_t savedExternalLinkCount(const fs::path& temp) {
    const fs::path file = temp / datafile::kOuterList;
    if (fileSize(file) == 0) return 0;
    // The division is integer division, so a trailing partial record is not counted.
    return readRecordLines(file, datafile::kOuterLines).size() / datafile::kOuterLines;
}

struct ControlsOff {
    // Disables the observer's controls for the save; the destructor enables them again on every
    // exit, including thrown failures.
    explicit ControlsOff(SaveObserver* o) : observer(o) {
        if (observer) observer->controlsEnabled(false);
    }
    ~ControlsOff() {
        if (observer) observer->controlsEnabled(true);
    }
    SaveObserver* observer;
};

}  // namespace

bool saveSiteData(SaveContext& ctx, const std::string& name, const fs::path& target, std::string& failure) {
    // Cleared first so that it is empty after a successful save.
    failure.clear();
    // The name is checked before the controls are disabled, so a refused name changes nothing.
    if (std::string why = nameRefusal(name); !why.empty()) {
        failure = why;
        return false;
    }
    ControlsOff controls(ctx.observer);
    DataIdentity& id = ctx.model.identity;
    const fs::path temp = ctx.programFolder / datafile::kTemporaryFolder;
    // Saved data counts as open only when the identity is not temporary and has both a name and a
    // folder.
    const bool savedOpen = !id.temporary && !id.currentDataName.empty() && !id.currentDataFolder.empty();
    const fs::path openFolder = savedOpen ? fs::path(id.currentDataFolder) : fs::path();
    SavedDataRegistry registry(ctx.programFolder / "CORVX.ini", ctx.programFolder);

    ChangeSet log = ctx.changeLog;
    bool copyOpen = false;
    // With nothing changed: with no saved data open, the temporary folder is saved in full; with
    // saved data open, the user must confirm replacing it, and it is then copied as a whole.
    if (log.empty()) {
        if (!savedOpen) {
            log.insert(Change::Crawl);
        } else {
            PromptRequest q{"「" + id.currentDataName + kReplaceQuestionSuffix, "", PromptIcon::Question,
                            PromptButtons::YesNo};
            if (ctx.prompter.ask(q) != PromptAnswer::Yes) return false;
            copyOpen = true;
        }
    } else if (!log.contains(Change::Crawl) && !sameFolder(target, openFolder)) {
        // Only the changed lists would reach a new folder: the rest of the
        // set goes there first.
        if (savedOpen) copyOpen = true;
        else log.insert(Change::Crawl);
    }

    try {
        std::error_code ec;
        // A save from the working data needs the temporary folder to exist.
        if (log.contains(Change::Crawl) && !fs::is_directory(temp, ec))
            throw Error(kFolderMissingPrefix + temp.string() + kFolderMissingSuffix);
        // The error from create_directories is ignored; the check on the next line decides.
        fs::create_directories(target, ec);
        if (!fs::is_directory(target)) throw Error("フォルダを作成できません: " + target.string());

        // The description the registry section is made from.
        IniEntries base;
        // The copied set's description comes from the registry, or from its .exp file when the
        // registry has none.
        if (copyOpen) {
            copyOpenSet(ctx, openFolder, id.currentDataName, name, target);
            base = registry.description(id.currentDataName);
            if (base.empty()) base = readSiteData(openFolder / (id.currentDataName + ".exp"));
        }
        if (log.contains(Change::Crawl)) {
            saveFromTemporary(ctx, temp, name, target);
            // The temporary description replaces any base taken from the copy.
            base = readSiteData(temp / datafile::kDescription);
        }
        // Falls back to the section already registered under the new name, then to the open data's
        // section.
        if (base.empty()) base = registry.description(name);
        if (base.empty() && savedOpen) base = registry.description(id.currentDataName);

        // Runs after the copy and the full save so that the model's changed lists overwrite their
        // older files.
        saveChangedLists(ctx, log, target);
        if (ctx.observer) ctx.observer->status(kCompleting);
        // Icons is rebuilt from the model whenever the pages, resources or external links change.
        if (log.contains(Change::Pages) || log.contains(Change::Resources) || log.contains(Change::ExternalLinks)) {
            if (ctx.observer) ctx.observer->status(std::string("Icons.cvz") + kMakingListSuffix);
            compressBytesToFile(lineFileBytes(ctx.model.iconNames.toVector()), target / "Icons.cvz");
        }

        // Resume files come from the open saved folder, or else from the
        // program folder, which gives them up.
        if (ctx.observer) ctx.observer->status(kResumeFiles);
        // Files are moved out of the program folder only when no saved data is open; from an open
        // saved folder they are copied.
        carryResumeFiles(savedOpen ? openFolder : ctx.programFolder, target, !savedOpen);

        // The section: what the data's description holds, then this save's keys.
        const bool modelHolds = !id.startAddress.empty() || !ctx.model.pages().empty();
        const auto found = registry.find(name);
        // An existing entry keeps its registered spelling and section, which the keys below
        // update.
        IniEntries section = found ? registry.description(found->name) : IniEntries{};
        // data_name, registered and finished are not carried into the section.
        for (auto& [key, value] : base)
            if (!equalsNoCase(key, "data_name") && !equalsNoCase(key, "registered") && !equalsNoCase(key, "finished"))
                setEntry(section, key, value);
        const std::string* baseUrl = findEntry(base, "URL");
        // URL precedence is base URL, then start address, then the identity's current URL.
        std::string url = baseUrl && !baseUrl->empty() ? *baseUrl : id.startAddress;
        if (url.empty()) url = id.currentDataUrl;
        setEntry(section, "URL", url);
        setEntry(section, "data_path", folderText(target));
        setEntry(section, "Update", formatDateTime(std::chrono::system_clock::now()));
        if (ctx.siteInformation) {
            const SiteInformation& s = *ctx.siteInformation;
            setEntry(section, "StatusCode", s.statusCode);
            setEntry(section, "HostName", s.hostName);
            setEntry(section, "DNS", s.dns);
            setEntry(section, "Reverse", s.reverse);
            setEntry(section, "LastModified", s.lastModified);
            setEntry(section, "ServerSystem", s.serverSystem);
            if (!s.missionDate.empty()) setEntry(section, "MissionDate", s.missionDate);
        }
        setEntry(section, "check_list_cvx", "1");
        // Without model data, a key missing from base, or not parsing as an integer, gives 0.
        auto number = [&](std::string_view key, long long fromModel) {
            if (modelHolds) return fromModel;
            const std::string* v = findEntry(base, key);
            return v ? parseIniInteger(*v).value_or(0) : 0;
        };
        const long long checked = number("checked", id.checked);
        const long long unchecked = number("unchecked", id.unchecked);
        setEntry(section, "requests", std::to_string(number("requests", id.requests)));
        setEntry(section, "checked", std::to_string(checked));
        setEntry(section, "unchecked", std::to_string(unchecked));
        // Without the model 0 is written: the loader then counts the sizes.
        setEntry(section, "totalsize", std::to_string(number("totalsize", id.totalSize)));
        const long long unmeasured = number("unmeasured", id.unmeasured);
        // unmeasured is kept only when it is at least 1; otherwise any old value is erased.
        if (unmeasured >= 1) setEntry(section, "unmeasured", std::to_string(unmeasured));
        else eraseEntry(section, "unmeasured");
        long long outer = number("unchecked_outerlinks", id.uncheckedExternalLinks);
        // -1 marks the count as missing from base; a negative value is then recounted from the
        // model, or from the temporary OuterList when there is no model data.
        if (!modelHolds && !findEntry(base, "unchecked_outerlinks")) outer = -1;
        if (outer < 0) {
            outer = static_cast<long long>(modelHolds ? ctx.model.externalLinks.size() : savedExternalLinkCount(temp));
        }
        setEntry(section, "unchecked_outerlinks", std::to_string(outer));

        // The description file in the folder carries the same keys, so the
        // folder can be imported elsewhere at once.
        std::vector<IniUpdate> descriptionUpdates;
        for (auto& [key, value] : section)
            descriptionUpdates.push_back({std::string(kDescriptionSection), key, value});
        IniFile(target / (name + ".exp")).write(descriptionUpdates);

        // Both writes use the registered spelling when an entry exists, so a change of case adds
        // no second entry.
        registry.writeDescription(found ? found->name : name, section);
        registry.put(found ? found->name : name, folderText(target), false);

        if (log.contains(Change::Crawl)) {
            // The working description records where and under what name it was saved.
            IniFile description(temp / datafile::kDescription);
            description.write({{std::string(kDescriptionSection), "data_path", folderText(target)},
                               {std::string(kDescriptionSection), "data_name", name},
                               {std::string(kDescriptionSection), "registered", "1"}});
        }
        // The change log and the identity are updated only after everything has succeeded, so a
        // failure leaves the model pointing at its previous data.
        ctx.changeLog.clear();
        id.currentDataFolder = folderText(target) + "/";
        id.currentDataName = name;
        id.currentDataUrl = url;
        id.temporary = false;
        return true;
    } catch (const std::exception& e) {
        // Any std::exception becomes the failure text; ControlsOff still enables the controls
        // again.
        failure = e.what();
        return false;
    }
}

}  // namespace corvane
