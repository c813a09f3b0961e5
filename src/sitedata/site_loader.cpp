/*
 * Loads one site data folder into a fresh SiteModel and reports to the window what to do next.
 * loadSiteData first asks its questions: a running link check, unsaved changes, or the same data
 * already open. It then finalises temporary data, finds the load source and lets a Loader read it.
 * The Loader reads in a fixed order, the record lists before the folders, because the folder
 * totals and file items are counted from the loaded pages and resources. A failure the user has
 * already seen is thrown as Failed, and any other exception carries its text out in
 * result.failure. The caller's model is replaced only after a complete load.
 */
#include "sitedata/site_loader.h"

#include <array>

#include "common/ascii.h"
#include "common/error.h"
#include "common/ini.h"
#include "sitedata/folder_structure.h"
#include "url/url_parts.h"
#include "sitedata/checked_lines.h"
#include "sitedata/data_file_store.h"
#include "sitedata/data_files.h"
#include "sitedata/finaliser.h"
#include "sitedata/folder_lines.h"
#include "sitedata/load_links.h"
#include "sitedata/load_lists.h"
#include "sitedata/load_texts.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// A folder missing any of these eight files is refused with the name of the first one found
// missing.
constexpr std::array<std::string_view, 8> kRequired = {datafile::kPath,  datafile::kIcons, datafile::kTree,
                                                       datafile::kLinks, datafile::kLinks2, datafile::kLinks3,
                                                       datafile::kLinks4, datafile::kList};

// Carries no text because the message was already shown; loadSiteData turns it into Failed with an
// empty failure string.
struct Failed {};  // the message was shown; the load ends

// Every confirmation shares the confirm caption and the question icon; only the text, the buttons
// and the preselected answer vary.
PromptAnswer question(Prompter& prompter, std::string text, PromptButtons buttons, PromptAnswer preselected) {
    return prompter.ask(PromptRequest{std::move(text), std::string(loadtext::kConfirmCaption), PromptIcon::Question,
                                      buttons, preselected, true});
}

// Holds the file store and the list-load context that the per-list loaders share for one load;
// checkRequiredFiles is meant to run before run.
class Loader {
public:
    // context_ takes a reference to files_, which is valid only because files_ is declared, and so
    // built, before context_; its totals pointer starts null and run may set it.
    Loader(const LoadSource& source, Prompter& prompter, SiteDataProgress& progress, const LoadOptions& options)
        : source_(source),
          prompter_(prompter),
          progress_(progress),
          files_(source.folder, !source.temporary(), progress, options.expansionLimit),
          context_{files_, source_, options.environment, progress, prompter, nullptr} {}

    void checkRequiredFiles() {
        for (auto name : kRequired)
            if (!files_.exists(name)) fail(loadtext::requiredMissing(stemOf(name)));
        std::error_code ec;
        // When the size cannot be read, file_size returns -1 with ec set, not 0, so only a plain
        // list that really has zero bytes fails here; a compressed list is not measured at all.
        if (!files_.hasCompressed(datafile::kList) && fs::file_size(files_.plainPath(datafile::kList), ec) == 0)
            fail(std::string(loadtext::kEmptyList));
    }

    void run(SiteModel& model, LoadResult& result) {
        const RunDescription& d = source_.description;
        progress_.text(loadtext::kLoading);
        model.identity.startAddress = d.url;
        model.identity.startFolder = startFolderOf(d.url);

        // The link files are the largest: they expand on the other core
        // while the lists are read.
        files_.expandAhead({datafile::kLinks3, datafile::kLinks4});
        // The path lines are required, and an unreadable file ends the load; they are used later,
        // when the folders are built.
        const std::vector<std::string> folderList = readOrFail(datafile::kPath);

        SizeTotals totals;
        // Only a description without a saved total size makes the loaders add up sizes;
        // fillIdentity then takes total and unmeasured from these counts instead of from the
        // description.
        if (d.totalSize == 0) context_.totals = &totals;
        // A false result ends the load as Failed, with no failure text for the caller.
        if (!loadPages(context_, model)) throw Failed{};
        loadResources(context_, model);
        loadExternalLinks(context_, model);
        loadRedirects(context_, model);
        loadErrors(context_, model);
        loadMailLinks(context_, model);

        std::optional<std::vector<std::string>> folderInfo;
        // A missing folders file leaves folderInfo empty, so the totals are counted again; a
        // present but unreadable one gives an empty line list, not a missing one.
        if (files_.exists(datafile::kFolders)) folderInfo = readOrEmpty(datafile::kFolders);

        result.folders = buildFolders(model, folderList, std::move(folderInfo));

        // These gauge steps continue the 10 to 40 that buildFolders reports.
        progress_.gauge(50, 100);
        model.queue.assign(readOrEmpty(datafile::kRequests));
        progress_.gauge(60, 100);
        model.checked.assign(replayCheckedLines(readOrEmpty(datafile::kChecked)));

        loadLinkData(context_, model);
        loadSearchData(context_, model);

        fillIdentity(model, totals);
    }

private:
    // Being [[noreturn]], it lets the catch blocks that call it end without a return value.
    [[noreturn]] void fail(std::string message) {
        showLoadError(prompter_, std::move(message));
        throw Failed{};
    }

    std::vector<std::string> readOrFail(std::string_view name, std::string message = {}) {
        try {
            return files_.readLines(name);
        } catch (const Error&) {
            // An empty message means the generic read-failed text, naming the file by its
            // compressed name.
            fail(message.empty() ? loadtext::readFailed(compressedName(name)) : std::move(message));
        }
    }

    // Files that only speed up or complete the load: a damaged one shows
    // its message and counts as empty.
    std::vector<std::string> readOrEmpty(std::string_view name) {
        try {
            return files_.readLines(name);
        } catch (const Error&) {
            showLoadError(prompter_, loadtext::readFailed(compressedName(name)));
            return {};
        }
    }

    void writeBackQuietly(std::string_view name, const std::vector<std::string>& lines) {
        try {
            files_.writeBack(name, lines);
        } catch (const Error&) {
            // Only worked-out folder lines are written here, and a load that
            // misses them works them out again: a folder that cannot be
            // written still opens.
        }
    }

    std::shared_ptr<FolderStructure> buildFolders(SiteModel& model, const std::vector<std::string>& folderList,
                                                  std::optional<std::vector<std::string>> folderInfo) {
        progress_.text(loadtext::kDataFlow);
        progress_.gauge(10, 100);
        std::vector<std::string> icons = readOrEmpty(datafile::kIcons);
        // An icon list that is missing, damaged or empty falls back to the same initial keys a new
        // run starts its icon file with.
        if (icons.empty())
            for (auto key : datafile::kInitialIconKeys) icons.emplace_back(key);
        model.iconNames.assign(icons);
        progress_.gauge(20, 100);

        auto folders = std::make_shared<FolderStructure>();
        // The tree is required, and its failure shows the tree-specific message instead of the
        // generic one.
        folders->buildFromLines(readOrFail(datafile::kTree, std::string(loadtext::kTreeFailed)), folderList);
        progress_.gauge(30, 100);

        if (folderInfo) {
            folders->setFolderInfoLines(*folderInfo);
        } else {
            // No totals were saved: counted from the lists and kept.
            folders->recomputeFolderInformation(model.pages(), model.resources());
            writeBackQuietly(datafile::kFolders, folders->infoLines());
        }
        folders->makeGroups();
        folders->addFileItems(model.pages(), model.resources());
        progress_.gauge(40, 100);

        // On a mismatch, the nodes file is rewritten with one line per folder, in the order
        // childLists gives.
        if (!cachedChildListsMatch(*folders)) {
            std::vector<std::string> lines;
            for (const auto& children : folders->childLists()) lines.push_back(nodesLine(children));
            writeBackQuietly(datafile::kNodes, lines);
        }
        folders->addSubFolderItems();
        folders->storeIn(model);
        return folders;
    }

    // Nodes.cvx is a cache of the tree's child lists: kept while it still
    // describes the tree, written anew otherwise.
    bool cachedChildListsMatch(const FolderStructure& folders) {
        // Any doubt about the cache makes it stale: a missing or unreadable file, a wrong line
        // count or a line that cannot be parsed all return false, so the caller rewrites it.
        if (!files_.exists(datafile::kNodes)) return false;
        std::vector<std::string> lines;
        try {
            lines = files_.readLines(datafile::kNodes);
        } catch (const Error&) {
            return false;
        }
        // The file holds one line per folder, so a tree of 5 folders read against 4 lines is stale
        // before any line is parsed.
        if (lines.size() != folders.size()) return false;
        std::vector<std::vector<std::size_t>> lists;
        lists.reserve(lines.size());
        for (const auto& line : lines) {
            auto children = parseNodesLine(line);
            if (!children) return false;
            lists.push_back(std::move(*children));
        }
        return folders.matchesChildLists(lists);
    }

    void fillIdentity(SiteModel& model, const SizeTotals& totals) {
        const RunDescription& d = source_.description;
        DataIdentity& id = model.identity;
        id.temporary = source_.temporary();
        std::string folder = source_.folder.string();
        // The stored folder always ends in '/': "/data/site" becomes "/data/site/", and
        // "/data/site/" stays as it is.
        if (!folder.ends_with('/')) folder += '/';
        id.currentDataFolder = folder;
        if (source_.temporary()) {
            // The temporary data belongs to saved data when a run started
            // from it; it is that data that an overwrite replaces.
            id.currentDataName = d.dataName;
            // Temporary data that did not start from saved data gets an empty name and an empty
            // address, so nothing is named for an overwrite.
            id.currentDataUrl = d.dataName.empty() ? std::string() : d.url;
        } else {
            id.currentDataName = source_.name;
            id.currentDataUrl = d.url;
        }
        id.checked = d.checked;
        id.unchecked = d.unchecked;
        id.requests = d.requests;
        // A saved total of 0 means the total was not saved, so the sums counted during this load
        // are used; see run, where context_.totals was set for this case.
        id.totalSize = d.totalSize == 0 ? totals.total : d.totalSize;
        id.unmeasured = d.totalSize == 0 ? totals.unmeasured : d.unmeasured;
        id.uncheckedExternalLinks = d.uncheckedExternalLinks;
    }

    const LoadSource& source_;
    Prompter& prompter_;
    SiteDataProgress& progress_;
    DataFileStore files_;
    ListLoadContext context_;
};

}  // namespace

// Tries three spellings in turn: the address as given, the address with "[default]" appended, and
// the address with a trailing "[default]" removed. So "site/dir/" also finds "site/dir/[default]",
// and "site/dir/[default]" also finds "site/dir/".
std::optional<std::size_t> startPageIndex(const SiteModel& model, std::string_view startAddress) {
    if (auto i = model.pageIndexOf(startAddress)) return i;
    if (auto i = model.pageIndexOf(std::string(startAddress) + "[default]")) return i;
    constexpr std::string_view kDefault = "[default]";
    if (startAddress.ends_with(kDefault)) return model.pageIndexOf(startAddress.substr(0, startAddress.size() - kDefault.size()));
    return std::nullopt;
}

LoadResult loadSiteData(std::string_view name, SiteModel& model, Prompter& prompter, SiteDataProgress& progress,
                        const LoadOptions& options) {
    LoadResult result;
    // Returns with the default Declined outcome, and the flag tells the window why.
    if (options.externalLinkCheckRunning) {
        prompter.ask(PromptRequest{std::string(loadtext::kCheckRunning), std::string(loadtext::kInformationCaption),
                                   PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok, true});
        result.declinedForLinkCheck = true;
        return result;
    }
    const DataIdentity& open = model.identity;
    // Cancel declines. Yes runs saveOpenData when one is set and declines if it returns false. No,
    // or Yes without a save function, goes on without saving.
    if (options.overwriteEnabled && !open.currentDataName.empty()) {
        const PromptAnswer a = question(prompter, loadtext::unsavedChanges(open.currentDataName),
                                        PromptButtons::YesNoCancel, PromptAnswer::Yes);
        if (a == PromptAnswer::Cancel) return result;
        if (a == PromptAnswer::Yes && options.saveOpenData && !options.saveOpenData()) return result;
    }
    // Reopening the saved data already open, by a case-insensitive name match, needs an explicit
    // Yes; the preselected No declines.
    if (!open.currentDataName.empty() && !open.temporary && equalsNoCase(name, open.currentDataName) &&
        question(prompter, loadtext::alreadyOpen(name), PromptButtons::YesNo, PromptAnswer::No) != PromptAnswer::Yes)
        return result;

    // The crawler's working files (Pth, Errata, Dele) become the files read
    // below, and the description gets the counts the resume offer needs.
    if (isTemporaryDataName(name)) {
        try {
            // A finalise failure shows no message: the outcome is Failed and the exception text
            // goes back in result.failure.
            finaliseTemporaryData(options.environment.temporaryFolder(), progress);
        } catch (const std::exception& e) {
            result.outcome = LoadResult::Outcome::Failed;
            result.failure = e.what();
            return result;
        }
    }

    LoadSourceResult found = findLoadSource(name, options.environment);
    if (!found.source) {
        // The source lookup's own message is shown, so failure stays empty.
        showLoadError(prompter, found.message);
        result.outcome = LoadResult::Outcome::Failed;
        return result;
    }
    const LoadSource& source = *found.source;

    // Everything is read into this separate model, so a failed load leaves the caller's model as
    // it was.
    SiteModel next;
    try {
        Loader loader(source, prompter, progress, options);
        loader.checkRequiredFiles();
        // The guard closes the progress whether run returns or throws; it is built only after the
        // required files have passed.
        struct Close {
            SiteDataProgress& p;
            ~Close() { p.close(); }
        } close{progress};
        loader.run(next, result);
    } catch (const Failed&) {
        result.outcome = LoadResult::Outcome::Failed;
        // A folder structure that is partly built is dropped, so a failed result carries no
        // folders.
        result.folders.reset();
        return result;
    } catch (const std::exception& e) {
        // Nothing the user was told of: the caller may report it.
        result.outcome = LoadResult::Outcome::Failed;
        result.failure = e.what();
        result.folders.reset();
        return result;
    }

    const RunDescription& d = source.description;
    result.outcome = LoadResult::Outcome::Loaded;
    result.description = d;
    result.startPage = startPageIndex(next, d.url);
    // An overwrite is offered only for temporary data that names saved data and whose description
    // is not marked registered.
    result.overwriteEnabled = source.temporary() && !d.dataName.empty() && !d.registered;
    // Both counts must be above 0: a run with 10 checked and 0 unchecked offers no resume.
    result.resumeOffered = d.checked > 0 && d.unchecked > 0;
    result.checkedStatus = std::string(loadtext::kCheckedCount) + std::to_string(d.checked);
    result.uncheckedStatus = std::string(loadtext::kUncheckedCount) + std::to_string(d.unchecked);
    try {
        // When the configuration cannot be read, siteValues keeps its default value and the load
        // still succeeds.
        result.siteValues = readSiteValues(IniFile(options.environment.configFile), d.url);
    } catch (const Error&) {
        // The site's keyword, sign-in and form data are kept beside the
        // data, not in it: unreadable, the data opens as for a site never
        // set up, and they can be entered again.
    }
    // The only point where the caller's model changes, after every step has succeeded.
    model = std::move(next);
    return result;
}

}  // namespace corvane
