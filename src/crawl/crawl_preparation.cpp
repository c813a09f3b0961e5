#include "crawl/crawl_control.h"

#include <system_error>

#include "crawl/stopped_run.h"
#include "sitedata/data_files.h"
#include "sitedata/data_folder_lock.h"
#include "sitedata/folder_structure.h"
#include "sitedata/run_preparation.h"
#include "sitedata/saved_data_restore.h"
#include "sitedata/site_loader.h"
#include "url/url_encoding.h"
#include "url/url_parts.h"
#include "url/url_resolve.h"

// Getting a run ready: the model and data folder, the start address, the
// job; and taking over a run stopped earlier or data just loaded.
namespace corvane {
namespace {

namespace fs = std::filesystem;

CrawlSettings crawlSettingsFrom(const Settings& s) {
    CrawlSettings c;
    c.includeHostname = s.includeHostname;
    c.getKeyword = s.getKeyword;
    c.keyword = s.keyword;
    c.getQuery = s.getQuery;
    c.checkResources = s.checkResources;
    c.checkCgi = s.checkCgi;
    c.neglectOnEvents = s.neglectOnEvents;
    c.includePageResources = s.includePageResources;
    c.setPageFilter = s.setPageFilter;
    c.filterFolderLevel = s.filterFolderLevel;
    c.filterPageSelect = s.filterPageSelect;
    c.filterPageText = s.filterPageText;
    c.confinePageText = s.confinePageText;
    c.setFolderFilter = s.setFolderFilter;
    c.filterFolderText = s.filterFolderText;
    c.setFolderConfine = s.setFolderConfine;
    c.confineFolderText = s.confineFolderText;
    c.setOuterExclusion = s.setOuterExclusion;
    c.excludedExternalLinks = s.excludedExternalLinks;
    c.localIndex = s.localIndex;
    c.fetchWindow = clampFetchWindow(s.fetchWindow);
    return c;
}

}  // namespace

bool CrawlControl::takeDataFolder() {
    if (lock_) return true;
    try {
        lock_ = DataFolderLock::take(dataFolder());
    } catch (const std::exception& e) {
        prompter_.ask(controlPrompt(e.what(), kCannotStartCaption, PromptIcon::Error));
        return false;
    }
    if (!lock_) prompter_.ask(controlPrompt(dataFolderBusyText(dataFolder()), kCannotStartCaption, PromptIcon::Error));
    return lock_ != nullptr;
}

bool CrawlControl::prepare() {
    job_.reset();
    if (!takeDataFolder()) {
        resumeMode_ = false;
        recheckMode_ = false;
        return false;
    }
    ready_ = false;
    observer_.runPreparing(resumeMode_, recheckMode_);
    // The run's data is prepared apart, so that a failure leaves the shown
    // data as it was.
    handOverToRun();
    try {
        if (resumeMode_) restoreOpenedSavedData();
        if (!resumeMode_) clearForNewRun(run_, programFolder_, dataFolder());
        else if (!recheckMode_) clearFolders(run_);
        if (resumeMode_) takeLoadedLinkMap(run_);
        // Done here rather than before the start, so a refused start
        // leaves the lists as they were.
        if (recheckMode_) prepareErrorRecheck(run_, dataFolder());
    } catch (const std::exception& e) {
        takeBackFromRun();
        lock_.reset();
        ready_ = true;
        resumeMode_ = false;
        recheckMode_ = false;
        observer_.runNotStarted();
        prompter_.ask(controlPrompt(e.what(), kCannotStartCaption, PromptIcon::Error));
        return false;
    }

    observer_.activity({.kind = CrawlActivity::Kind::Starting, .address = requestedAddress});
    if (resumeMode_) {
        setRequestedAddress(displayAddress(startAddress_));
        requestedEncoded_ = startAddress_;
    } else {
        std::string s = requestedAddress == displayAddress(requestedEncoded_) ? requestedEncoded_ : requestedAddress;
        if (size_t hash = s.find('#', 1); hash != std::string::npos) s.resize(hash);
        s = withDefaultDocument(s, settings.localIndex);
        startAddress_ = encodeAddress(s);
    }
    startFolder_ = startFolderOf(startAddress_);
    startDepth_ = depthOf(startAddress_);

    const ListCounts counts = resumeMode_ ? listCounts(run_) : ListCounts{};
    for (std::size_t i = 0; i < counts.size(); ++i) observer_.countChanged(static_cast<CountedList>(i), counts[i]);
    // A resumed run's gauge goes on from where the stop left it.
    if (resumeMode_ && !recheckMode_) {
        const auto queued = static_cast<long long>(run_.queue.size());
        observer_.progress({finishedCount_, queued, crawlPercent(finishedCount_, queued), false});
    }
    observer_.addressNote({});

    const DataIdentity& id = run_.identity;
    resumeSaved_ = resumeMode_ && !id.currentDataUrl.empty() && id.currentDataUrl == startAddress_ &&
                   !id.currentDataName.empty();
    crawlRunning_ = true;
    job_ = makeJob();
    return true;
}

void CrawlControl::handOverToRun() {
    if (recheckMode_) {
        // The tree and the file list stay on screen during a re-check.
        run_ = model_;
        return;
    }
    run_ = std::move(model_);
    model_ = SiteModel();
    model_.identity = run_.identity;
}

void CrawlControl::takeBackFromRun() {
    if (!recheckMode_) model_ = std::move(run_);
    run_ = SiteModel();
}

std::unique_ptr<CrawlJob> CrawlControl::makeJob() {
    auto job = std::make_unique<CrawlJob>(run_, observer_);
    job->settings = crawlSettingsFrom(settings);
    job->settings.startAddress = startAddress_;
    job->settings.startFolder = startFolder_;
    job->settings.startDepth = startDepth_;
    job->quick.loadFrom(job->settings);
    job->fetch = makeFetchSettings(settings, site, startAddress_, offline);
    job->checkExternalLinks = settings.checkExternalLinks && !recheckMode_;
    job->dataFolder = dataFolder();
    job->resume = resumeMode_;
    job->recheck = recheckMode_;
    job->resumeSaved = resumeSaved_;
    job->maxPages = settings.maxPages > 0 ? static_cast<std::size_t>(settings.maxPages) : 0;
    if (recheckMode_) job->folders = folders_;
    job->opened = {run_.identity.currentDataUrl, run_.identity.currentDataName, run_.identity.currentDataFolder};
    return job;
}

bool CrawlControl::restoreStoppedRun() {
    // Reading a stopped run cuts a killed one's files back: not under a run.
    if (!takeDataFolder()) return false;
    std::optional<StoppedRun> run = loadStoppedRun(dataFolder(), model_);
    if (!run) return false;
    const RunDescription& d = run->description;
    // A run continued from saved data still belongs to it; the data folder
    // then holds the newer state unless it was saved since.
    DataIdentity& id = model_.identity;
    id.currentDataName = d.dataName;
    id.currentDataUrl = d.dataName.empty() ? std::string() : d.url;
    id.currentDataFolder.clear();
    if (!d.dataName.empty() && !d.dataPath.empty()) id.currentDataFolder = d.dataPath + "/";
    overwriteSaveEnabled = !d.dataName.empty() && !d.registered;
    changeLog_.clear();
    adoptRun(run->startAddress, d, run->finished);
    id.temporary = true;
    runInDataFolder_ = true;
    // A re-check hangs what it finds into the tree of the files already known.
    folders_ = std::make_shared<FolderStructure>();
    folders_->buildFolders(model_.fileFolders.sorted());
    folders_->buildDirectoryInformation(model_.pages(), model_.resources());
    folders_->storeIn(model_);
    return true;
}

void CrawlControl::adoptLoadedData(const LoadResult& loaded) {
    if (!loaded.loaded() || !ready_) return;
    overwriteSaveEnabled = loaded.overwriteEnabled;
    changeLog_.clear();
    runInDataFolder_ = false;
    adoptRun(model_.identity.startAddress, loaded.description, loaded.description.checked);
    folders_ = loaded.folders;
}

void CrawlControl::adoptRun(const std::string& startAddress, const RunDescription& d, long long finished) {
    startAddress_ = startAddress;
    // The run goes on with the options it was started with.
    settings.includeHostname = d.includeHostname;
    settings.getKeyword = d.getKeyword;
    settings.keyword = d.keyword;
    settings.checkResources = d.checkResources;
    settings.checkCgi = d.checkCgi;
    settings.getQuery = d.getQuery;
    startFolder_ = startFolderOf(startAddress_);
    startDepth_ = depthOf(startAddress_);
    finishedCount_ = finished;
    remainingCount_ = static_cast<long long>(model_.queue.size());
    model_.identity.startAddress = startAddress_;
    model_.identity.startFolder = startFolder_;
    setRequestedAddress(displayAddress(startAddress_));
    requestedEncoded_ = startAddress_;
}

void CrawlControl::restoreOpenedSavedData() {
    const DataIdentity& id = run_.identity;
    // With unsaved changes the data folder is newer than the saved copy.
    if (runInDataFolder_ || overwriteSaveEnabled || id.currentDataName.empty() || id.currentDataUrl.empty() ||
        id.currentDataUrl != startAddress_ || id.currentDataFolder.empty())
        return;
    std::error_code ec;
    if (fs::equivalent(id.currentDataFolder, dataFolder(), ec)) return;
    restoreSavedData(id.currentDataFolder, id.currentDataName, dataFolder());
    run_.identity.temporary = true;
}

}  // namespace corvane
