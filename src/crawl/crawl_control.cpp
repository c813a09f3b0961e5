#include "crawl/crawl_control.h"

#include <algorithm>
#include <system_error>

#include "config/address_history.h"
#include "config/switchable_message.h"
#include "common/error.h"
#include "common/linefile.h"
#include "crawl/crawler.h"
#include "sitedata/folder_structure.h"
#include "crawl/http_fetch.h"
#include "crawl/start_address_correction.h"
#include "crawl/stopped_run.h"
#include "url/url_encoding.h"
#include "url/url_parts.h"
#include "url/url_resolve.h"
#include "sitedata/data_files.h"
#include "sitedata/saved_data_restore.h"
#include "sitedata/site_loader.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

bool isWeb(std::string_view s) { return s.starts_with("http://") || s.starts_with("https://"); }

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

// A size that is unknown or "0" counts as not measured.
bool addSize(const std::string& size, long long& total) {
    if (size.empty() || size == "??" || size == "0") return false;
    try {
        total += std::stoll(size);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string withoutDefaultMark(const std::string& address) {
    constexpr std::string_view kMark = "[default]";
    if (address.ends_with(kMark)) return address.substr(0, address.size() - kMark.size());
    return address;
}

PromptRequest request(std::string text, std::string caption, PromptIcon icon,
                      PromptButtons buttons = PromptButtons::Ok) {
    PromptRequest r;
    r.text = std::move(text);
    r.caption = std::move(caption);
    r.icon = icon;
    r.buttons = buttons;
    return r;
}

}  // namespace

ListCounts listCounts(const SiteModel& m) {
    return {m.pages().size(), m.resources().size(), m.externalLinks.size(), m.redirects().size(), m.errors.size()};
}

CrawlControl::CrawlControl(fs::path programFolder, SiteModel& model, Prompter& prompter,
                           CrawlControlObserver& observer)
    : programFolder_(std::move(programFolder)),
      model_(model),
      prompter_(prompter),
      observer_(observer),
      ini_(programFolder_ / "CORVX.ini") {
    settings = loadSettings(ini_);
}

CrawlControl::~CrawlControl() {
    if (thread_.joinable()) {
        if (job_) job_->terminate = true;
        thread_.join();
    }
}

fs::path CrawlControl::dataFolder() const { return programFolder_ / datafile::kTemporaryFolder; }

void CrawlControl::loadSiteValues(const std::string& address) {
    site = readSiteValues(ini_, address);
    settings.keyword = site.keyword;
    settings.getKeyword = site.getKeyword;
}

void CrawlControl::setRequestedAddress(std::string text) {
    requestedAddress = std::move(text);
    observer_.addressCorrected(requestedAddress);
}

StartResult CrawlControl::start() {
    if (busy.linkCheck || busy.pageRefresh || busy.resourceRefresh) {
        const char* text = busy.linkCheck     ? kLinkCheckRunningText
                           : busy.pageRefresh ? kPageRefreshRunningText
                                              : kResourceRefreshRunningText;
        prompter_.ask(request(text, kCannotStartCaption, PromptIcon::Error));
        observer_.refusedForOtherWork(busy);
        return StartResult::Busy;
    }
    if (!ready_) return StartResult::NotReady;
    lastResult_ = StartResult::Refused;
    if (!validateAndProbe()) return lastResult_;
    observer_.runStarting();
    if (!prepare()) return StartResult::Failed;
    return StartResult::Started;
}

bool CrawlControl::validateAndProbe() {
    StartAddressCheck check = checkStartAddress(requestedAddress);
    switch (check.verdict) {
    case StartAddressVerdict::Ignore:
        lastResult_ = StartResult::Ignored;
        return false;
    case StartAddressVerdict::RefuseProtocol:
        prompter_.ask(request(kProtocolRefusedText, kProtocolRefusedCaption, PromptIcon::Error));
        return false;
    default:
        break;
    }

    const std::string& dataName = model_.identity.currentDataName;
    if (!dataName.empty() && overwriteSaveEnabled && !resumeMode_) {
        PromptAnswer a = prompter_.ask(request("「" + dataName + "」のデータが更新されています。\n上書きしますか？", "確認",
                                               PromptIcon::Question, PromptButtons::YesNoCancel));
        if (a == PromptAnswer::Cancel) {
            overwriteSaveEnabled = false;
            return false;
        }
        if (a == PromptAnswer::Yes && overwriteSave) overwriteSave();
    }

    std::string address;
    if (check.verdict == StartAddressVerdict::Correct) {
        bool accepted = true;
        if (settings.warnBeforeSpellcheck) {
            PromptRequest q = request(kCorrectionQuestion, kProgramTitle, PromptIcon::Warning, PromptButtons::YesNo);
            accepted = askSwitchable(ini_, settings, SwitchableMessage::AddressCorrection, q, prompter_) ==
                       PromptAnswer::Yes;
        }
        setRequestedAddress(accepted ? check.address : check.uncorrected);
        if (check.endsCommand) {
            if (accepted) lastResult_ = StartResult::Corrected;
            return false;
        }
        if (!accepted) {
            prompter_.ask(request(fileNotFoundText(check.uncorrected), "エラー", PromptIcon::Error));
            return false;
        }
        address = check.address;
    } else if (check.verdict == StartAddressVerdict::NotFound) {
        setRequestedAddress(check.address);
        prompter_.ask(request(fileNotFoundText(check.address), "エラー", PromptIcon::Error));
        return false;
    } else {
        address = check.address;
    }

    // The box shows the display form; the encoded form stays behind it, so
    // an address in a legacy encoding is not re-encoded from its display.
    std::string encoded = encodeAddress(address);
    setRequestedAddress(displayAddress(encoded));
    requestedEncoded_ = encoded;

    if (offline && settings.checkOffline && isWeb(encoded)) {
        PromptRequest q = request(kOfflineQuestion, kProgramTitle, PromptIcon::Warning, PromptButtons::YesNo);
        if (askSwitchable(ini_, settings, SwitchableMessage::Offline, q, prompter_) != PromptAnswer::Yes) return false;
    }

    if (isWeb(encoded)) {
        observer_.activity({.kind = CrawlActivity::Kind::Probing, .address = requestedAddress});
        FetchSettings fetch = makeFetchSettings(settings, site, encoded, offline);
        StartProbe probe;
        try {
            probe = probeStartAddress(fetch, encoded, startAddress_);
        } catch (const std::exception&) {
            probe = {};  // an unreachable server reports nothing
        }
        observer_.activity({});
        if (probe.outcome == StartProbe::Outcome::NotHtml) {
            PromptRequest q = request(requestedAddress + "\n" +
                                          "は有効なHTMLファイルではないため、探査を開始できない可能性があります。続行しますか？" +
                                          "\n" + "FileType: " + probe.contentType,
                                      kNoHtmlCaption, PromptIcon::Warning, PromptButtons::YesNo);
            q.preselected = PromptAnswer::No;
            q.hasPreselected = true;
            if (prompter_.ask(q) != PromptAnswer::Yes) return false;
        } else if (probe.outcome == StartProbe::Outcome::Redirected) {
            const std::string target = displayAddress(probe.target);
            PromptRequest q = request(requestedAddress + "\n" + "は" + "\n" + target + "\n" +
                                          "にリダイレクトされ、ファイル実体がありません。探査先を" + "\n" + target + "\n" +
                                          "に再設定しますか？",
                                      kRedirectCaption, PromptIcon::Question, PromptButtons::YesNo);
            if (prompter_.ask(q) != PromptAnswer::Yes) {
                prompter_.ask(request(kRedirectFailedText, kRedirectFailedCaption, PromptIcon::Error));
                return false;
            }
            setRequestedAddress(target);
            requestedEncoded_ = probe.target;
        }
    }
    return true;
}

bool CrawlControl::prepare() {
    job_.reset();
    ready_ = false;
    observer_.runPreparing(resumeMode_, recheckMode_);
    try {
        if (resumeMode_) restoreOpenedSavedData();
        if (!resumeMode_) {
            DataIdentity identity = model_.identity;
            model_.clear();
            model_.identity = identity;
            fs::remove_all(dataFolder());
            // The search data of the last run goes with it.
            fs::remove_all(programFolder_ / "TMP_");
            fs::remove(programFolder_ / "url.tmp");
            fs::remove(programFolder_ / "Data.dbf");
            for (auto key : datafile::kInitialIconKeys) model_.iconNames.append(std::string(key));
        } else if (!recheckMode_) {
            model_.folderPaths.clear();
            model_.folderInfos.clear();
            model_.folders.clear();
        }
        if (recheckMode_) {
            // Done here rather than before the start, so a refused start
            // leaves the lists as they were.
            model_.queue.clear();
            model_.checked.clear();
            for (auto& p : model_.pages()) model_.checked.append(withoutDefaultMark(p.address));
            for (auto& r : model_.resources()) model_.checked.append(r.address);
            for (auto& o : model_.externalLinks) model_.checked.append(o.address);
            for (auto& r : model_.redirects()) model_.checked.append(r.source);
            for (auto& e : model_.errors) model_.queue.append(e.address);
            model_.errors.clear();
            // The files say the same as the lists, so a stopped re-check
            // can be continued from them.
            const fs::path dir = dataFolder();
            fs::create_directories(dir);
            writeCp932Lines(dir / datafile::kErrata, {});
            fs::remove(dir / datafile::kError);
            writeCp932Lines(dir / datafile::kRequests, model_.queue.toVector());
            writeCp932Lines(dir / datafile::kDequeued, {});
            writeCp932Lines(dir / datafile::kChecked, model_.checked.toVector());
        }
    } catch (const std::exception& e) {
        ready_ = true;
        prompter_.ask(request(e.what(), kCannotStartCaption, PromptIcon::Error));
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

    const ListCounts counts = resumeMode_ ? listCounts(model_) : ListCounts{};
    for (std::size_t i = 0; i < counts.size(); ++i) observer_.countChanged(static_cast<CountedList>(i), counts[i]);
    observer_.addressNote({});

    const DataIdentity& id = model_.identity;
    resumeSaved_ = resumeMode_ && !id.currentDataUrl.empty() && id.currentDataUrl == startAddress_ &&
                   !id.currentDataName.empty();
    crawlRunning_ = true;
    job_ = makeJob();
    return true;
}

std::unique_ptr<CrawlJob> CrawlControl::makeJob() {
    auto job = std::make_unique<CrawlJob>(model_, observer_);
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
    if (recheckMode_) job->folders = folders_;
    job->opened = {model_.identity.currentDataUrl, model_.identity.currentDataName,
                   model_.identity.currentDataFolder};
    return job;
}

StartResult CrawlControl::resume() {
    if (!resumeOffered()) return StartResult::Refused;
    resumeMode_ = true;
    StartResult r = start();
    if (r != StartResult::Started) resumeMode_ = false;
    return r;
}

StartResult CrawlControl::recheckErrors() {
    if (model_.errors.empty() || !ready_) return StartResult::Refused;
    resumeMode_ = true;
    recheckMode_ = true;
    StartResult r = start();
    if (r != StartResult::Started) resumeMode_ = recheckMode_ = false;
    return r;
}

RunSummary CrawlControl::runHere() {
    if (!job_) return {};
    runCrawler(*job_);
    return finish();
}

void CrawlControl::runOnThread() {
    if (!job_ || thread_.joinable()) return;
    thread_ = std::thread([this] {
        runCrawler(*job_);
        observer_.crawlThreadEnded();
    });
}

RunSummary CrawlControl::finish() {
    if (thread_.joinable()) thread_.join();
    RunSummary summary;
    if (!job_) return summary;
    CrawlJob& job = *job_;
    finishedCount_ = job.finishedCount;
    remainingCount_ = std::max(0LL, job.remainingCount);
    // The crawler moves the start address to its "/" form when the server does.
    startAddress_ = job.settings.startAddress;
    startFolder_ = job.settings.startFolder;
    startDepth_ = job.settings.startDepth;
    summary.failure = job.failure;
    if (job.folders) folders_ = job.folders;

    observer_.activity({});
    summary.finished = finishedCount_;
    summary.remaining = remainingCount_;
    summary.counts = listCounts(model_);
    summary.files = model_.pages().size() + model_.resources().size();
    observer_.activity({.kind = CrawlActivity::Kind::FilesFound, .count = static_cast<long long>(summary.files)});
    observer_.progress({finishedCount_, remainingCount_, crawlPercent(finishedCount_, remainingCount_), true});

    observer_.activity({.kind = CrawlActivity::Kind::Finishing});
    for (auto& p : model_.pages())
        if (!addSize(p.size, summary.totalSize)) ++summary.unmeasured;
    for (auto& r : model_.resources())
        if (!addSize(r.size, summary.totalSize)) ++summary.unmeasured;

    crawlRunning_ = false;
    summary.resumeOffered = finishedCount_ >= 1 && remainingCount_ >= 1;

    try {
        auto history = readAddressHistory(ini_);
        addToHistory(history, displayAddress(startAddress_));
        writeAddressHistory(ini_, history);
    } catch (const Error&) {
        // An unwritable configuration costs the history, not the run.
    }

    DataIdentity& id = model_.identity;
    overwriteSaveEnabled = !id.currentDataUrl.empty() && startAddress_ == id.currentDataUrl;
    if (overwriteSaveEnabled) {
        try {
            IniFile description(dataFolder() / datafile::kDescription);
            if (!description.readString("site_data", "data_name").empty())
                description.writeString("site_data", "registered", "0");
        } catch (const Error&) {
            // The run's start wrote the same mark into this file, so an
            // unwritable description still carries it.
        }
    }
    changeLog_.insert(Change::Crawl);
    if (startAddress_ != id.currentDataUrl) {
        id.currentDataName.clear();
        id.currentDataUrl.clear();
    }
    id.startAddress = startAddress_;
    id.startFolder = startFolder_;
    id.checked = finishedCount_;
    id.unchecked = remainingCount_;
    id.requests = finishedCount_ + remainingCount_;
    id.totalSize = summary.totalSize;
    id.unmeasured = summary.unmeasured;
    id.temporary = true;
    if (overwriteSaveEnabled) observer_.activity({.kind = CrawlActivity::Kind::Updating, .address = id.currentDataName});
    observer_.runEnding();

    std::string mapText;
    const auto& mapLines = model_.linkMap.sorted();
    std::size_t mapSize = 0;
    for (const auto& line : mapLines) mapSize += line.size() + 1;
    mapText.reserve(mapSize);
    for (const auto& line : mapLines) mapText.append(line).push_back('\n');
    model_.linkMapText = std::move(mapText);
    summary.sortExternalLinks = !busy.linkCheck;
    summary.outcome = remainingCount_ > 0 ? RunOutcome::Stopped : RunOutcome::Completed;

    ready_ = true;
    runInDataFolder_ = true;
    resumeSaved_ = resumeMode_ && !id.currentDataUrl.empty() && id.currentDataUrl == startAddress_ &&
                   !id.currentDataName.empty();
    resumeMode_ = false;
    if (model_.pages().empty()) {
        summary.noPage = true;
        prompter_.ask(request(kNoHtmlDataText, kNoHtmlDataCaption, PromptIcon::Error));
    }
    recheckMode_ = false;
    job_.reset();
    observer_.runFinished(summary);
    return summary;
}

void CrawlControl::requestStop() {
    if (!job_) return;
    job_->stopRequested = true;
    observer_.activity({.kind = CrawlActivity::Kind::Stopping});
}

void CrawlControl::requestSkip() {
    if (job_) job_->skipRequested = true;
}

std::atomic<bool>* CrawlControl::stopFlag() { return job_ ? &job_->stopRequested : nullptr; }
QuickSettings* CrawlControl::quickSettings() { return job_ ? &job_->quick : nullptr; }

bool CrawlControl::resumeOffered() const {
    if (!ready_ || finishedCount_ < 1 || remainingCount_ < 1) return false;
    return requestedAddress == displayAddress(startAddress_) || requestedAddress == startAddress_;
}

bool CrawlControl::restoreStoppedRun() {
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
    const DataIdentity& id = model_.identity;
    // With unsaved changes the data folder is newer than the saved copy.
    if (runInDataFolder_ || overwriteSaveEnabled || id.currentDataName.empty() || id.currentDataUrl.empty() ||
        id.currentDataUrl != startAddress_ || id.currentDataFolder.empty())
        return;
    std::error_code ec;
    if (fs::equivalent(id.currentDataFolder, dataFolder(), ec)) return;
    restoreSavedData(id.currentDataFolder, id.currentDataName, dataFolder());
    model_.identity.temporary = true;
}

}  // namespace corvane
