#include "crawl/crawler.h"

#include <chrono>
#include <system_error>

#include "common/datetime.h"
#include "common/error.h"
#include "crawl/crawl_run.h"
#include "sitedata/folder_structure.h"
#include "url/url_parts.h"
#include "sitedata/data_files.h"
#include "sitedata/record_file.h"
#include "sitedata/site_data_folder.h"

namespace corvane {
namespace {

// The folder step reports through the run's observer.
class FolderProgressToObserver : public FolderProgress {
public:
    explicit FolderProgressToObserver(CrawlObserver& o) : observer_(o) {}
    void status(std::string_view text) override {
        observer_.activity({.kind = CrawlActivity::Kind::FolderStep, .text = std::string(text)});
    }
    void begin(std::string_view text, std::size_t total) override {
        text_ = text;
        total_ = total;
        observer_.folderProgress(text_, 0, total_);
    }
    void advance(std::size_t done) override { observer_.folderProgress(text_, done, total_); }
    void end() override { observer_.folderProgressHidden(); }

private:
    CrawlObserver& observer_;
    std::string text_;
    std::size_t total_ = 0;
};

std::string withoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

void runCrawler(CrawlJob& job) {
    CrawlRun run(job);
    run.run();
}

CrawlRun::CrawlRun(CrawlJob& job) : job_(job), model_(job.model), observer_(job.observer) {
    job_.quick.loadFrom(job_.settings);
    live_ = job_.settings;
}

CrawlRun::~CrawlRun() = default;

const CrawlSettings& CrawlRun::settings() {
    job_.quick.applyTo(live_);
    return live_;
}

HttpClient& CrawlRun::client() {
    if (!client_) client_ = openFetchClient(job_.fetch, [&job = job_] { return job.stopping(); });
    return *client_;
}

void CrawlRun::run() {
    job_.failure.clear();
    try {
        openRun();
        mainLoop();
    } catch (const std::exception& e) {
        job_.failure = e.what();
    }
    try {
        finishRun();
    } catch (const std::exception& e) {
        if (job_.failure.empty()) job_.failure = e.what();
    }
    job_.finishedCount = job_.finishedCount < 0 ? 0 : job_.finishedCount;
    job_.remainingCount = static_cast<long long>(model_.queue.size());
    if (files_) {
        try {
            files_->close();
        } catch (const std::exception& e) {
            if (job_.failure.empty()) job_.failure = e.what();
        }
    }
}

void CrawlRun::openRun() {
    const SiteDataFolder folder(job_.dataFolder);
    folder.prepareForRun();
    // A folder of our own, so that two runs never share a work file; those
    // of runs that were killed go first.
    removeStaleWorkFolders();
    scratch_ = std::make_unique<WorkFolder>("crawl");

    description_ = std::make_unique<DescriptionFile>(folder.file(datafile::kDescription));
    const CrawlSettings& s = settings();
    RunStart start;
    start.url = s.startAddress;
    if (job_.opened.url.empty() || s.startAddress != job_.opened.url) {
        // Another site's saved data is not this run's owner: naming it here
        // would tie the new data to it when the data is reopened.
        start.dataPath = withoutTrailingSeparator(job_.dataFolder.string());
    } else {
        start.dataPath = withoutTrailingSeparator(job_.opened.folder);
        start.dataName = job_.opened.name;
        start.registered = false;
    }
    start.missionDate = toDayCount(std::chrono::system_clock::now());
    start.includeHostname = s.includeHostname;
    start.getKeyword = s.getKeyword;
    start.keyword = s.keyword;
    start.checkResources = s.checkResources;
    start.checkCgi = s.checkCgi;
    start.getQuery = s.getQuery;
    description_->writeStart(start);

    files_ = std::make_unique<SiteDataWriter>(folder, RunFiles{job_.resume, job_.recheck});
    // A write a record and file cost a tenth of a fast crawl; the files
    // take whole records at the end of an interval instead.
    if (job_.resume) {
        const auto stored = description_->read().finished;
        files_->setFinished(stored ? *stored : static_cast<long long>(model_.pages().size()));
    }
    files_->collectRecords(job_.recordInterval);
    links_ = std::make_unique<LinkRecorder>(model_, *files_);

    if (model_.iconNames.empty()) {
        // A resumed run whose caller loaded no icon list continues the file's.
        std::vector<std::string> keys;
        if (job_.resume) keys = readWholeLines(folder.file(datafile::kIcons));
        if (keys.size() < datafile::kInitialIconKeys.size()) {
            keys.clear();
            for (auto key : datafile::kInitialIconKeys) keys.emplace_back(key);
        }
        model_.iconNames.assign(keys);
    }
    for (const auto& e : model_.errors) errorKeys_.insert(e.address + '\0' + e.message);
    if (job_.recheck && !job_.folders) {
        // New files are added to the totals of the known ones, so those are
        // counted first; an empty tree would log the new files alone.
        auto folders = std::make_shared<FolderStructure>();
        folders->buildFolders(model_.fileFolders.sorted());
        folders->buildDirectoryInformation(model_.pages(), model_.resources());
        job_.folders = std::move(folders);
    }

    if (s.fetchWindow > 1) {
        window_ = std::make_unique<FetchWindow>(static_cast<std::size_t>(s.fetchWindow));
        resourceWindow_ = std::make_unique<FetchWindow>(static_cast<std::size_t>(s.fetchWindow));
    }
    enqueue(s.startAddress);
}

void CrawlRun::enqueue(const std::string& address) {
    model_.queue.append(address);
    files_->addRequest(address);
}

bool CrawlRun::known(std::string_view address) const {
    return model_.queue.contains(address) || model_.checked.contains(address);
}

void CrawlRun::unsettle(std::string_view address) {
    if (const auto n = model_.linkTargets.indexOf(address); n && *n < targetFacts_.size())
        targetFacts_[*n].settled = false;
}

void CrawlRun::markChecked(const std::string& address) {
    if (model_.checked.contains(address)) return;
    model_.checked.append(address);
    files_->addChecked(address);
}

void CrawlRun::showCount(CountedList list, std::size_t count) { observer_.countChanged(list, count); }

void CrawlRun::mainLoop() {
    long long finished = 0;
    if (job_.resume) {
        const auto stored = description_->read().finished;
        finished = stored ? *stored : static_cast<long long>(model_.pages().size());
    }
    description_->writeFinished(finished);
    job_.finishedCount = finished;

    std::size_t passes = 0;
    auto lastFinishedWrite = std::chrono::steady_clock::now();
    while (!model_.queue.empty() && !job_.stopping()) {
        // Records that cannot be written end the run: going on would report
        // pages that the data does not hold.
        files_->setFinished(finished);
        files_->flushIfDue();
        if (job_.maxPages > 0 && model_.pages().size() >= job_.maxPages) {
            job_.pageLimitReached = true;
            break;
        }
        const std::string entry = model_.queue.front();
        ++passes;
        // An entry dealt with already (a resumed run's, or a page met first
        // under its "/" form) is not fetched a second time.
        if (model_.checked.contains(entry)) {
            if (job_.resume) observer_.activity({.kind = CrawlActivity::Kind::SeekingEntry, .count = static_cast<long long>(passes)});
            model_.queue.removeFirst();
            files_->addDequeued(entry);
            continue;
        }
        interrupted_ = false;
        try {
            fillWindow();
            fetchPage(entry);
        } catch (const WriteError&) {
            throw;
        } catch (const std::exception&) {
            // One page's failure never ends the run.
        }
        response_.reset();
        study_.reset();
        // A page that a stop cut short stays at the head of the queue (no
        // Dele line), so a resume fetches it again instead of losing it.
        if (interrupted_) break;
        model_.queue.removeFirst();
        files_->addDequeued(entry);
        if (!model_.checked.contains(entry)) unsettle(entry);

        ++finished;
        job_.finishedCount = finished;
        // Rewriting the description file safely costs a rename that makes
        // the file system write it out; once a second is enough for a count
        // that the end of the loop writes exactly anyway.
        const auto now = std::chrono::steady_clock::now();
        if (now - lastFinishedWrite >= std::chrono::seconds(1)) {
            description_->writeFinished(finished);
            lastFinishedWrite = now;
        }
        const auto queued = static_cast<long long>(model_.queue.size());
        observer_.progress({finished, queued, crawlPercent(finished, queued), false});
    }
    description_->writeFinished(finished);
    files_->setFinished(finished);
}

void CrawlRun::finishRun() {
    // Answers nobody reached are dropped with their transfers.
    plannedResources_.clear();
    resourceWindow_.reset();
    window_.reset();
    response_.reset();
    client_.reset();
    observer_.activity({});

    // The link map is read sorted once the run is over: it sorts while the
    // folders are built.
    model_.linkMap.sortAhead();
    if (files_) {
        if (job_.recheck) {
            observer_.folderProgressHidden();
            if (job_.folders) {
                job_.folders->storeIn(model_);
                // Added folders move the indexes after them and added files
                // change totals up to the root: without a line for every
                // folder the finaliser keeps the old Folders.cvx.
                job_.folders->logTotals(*files_);
            }
            observer_.folderTreeBuilt();
        } else {
            buildFolders();
        }
        RecordWriter pathList(job_.dataFolder / datafile::kPathList, RecordWriter::Mode::Create);
        for (const auto& folder : model_.fileFolders.sorted()) pathList.writeLine(folder);
        pathList.close();
    }

    const auto remaining = model_.queue.size();
    if (job_.finishedCount < 1 || remaining < 1) {
        std::error_code ec;
        const std::filesystem::path base =
            job_.resumeSaved && !job_.opened.folder.empty() ? std::filesystem::path(job_.opened.folder) : job_.dataFolder;
        std::filesystem::remove(base / "url.tmp", ec);
    }
}

void CrawlRun::buildFolders() {
    FolderProgressToObserver progress(observer_);
    auto structure = std::make_shared<FolderStructure>();
    structure->buildFolders(model_.fileFolders.sorted(), &progress, files_.get());
    structure->buildDirectoryInformation(model_.pages(), model_.resources(), &progress, files_.get());
    structure->storeIn(model_);
    job_.folders = std::move(structure);
    observer_.folderTreeBuilt();
}

}  // namespace corvane
