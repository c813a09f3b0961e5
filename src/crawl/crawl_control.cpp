/*
 * Builds the control, reads the per-address values, and runs or interrupts the prepared job. The
 * constructor opens CORVX.ini in the program folder and loads the settings from it. runHere and
 * runOnThread hand job_ to runCrawler. The stop and skip requests only set atomic flags of the
 * job, which the crawler reads.
 */
#include "crawl/crawl_control.h"

#include "crawl/crawler.h"
#include "sitedata/data_files.h"
#include "sitedata/data_folder_lock.h"
#include "url/url_encoding.h"

namespace corvane {

namespace fs = std::filesystem;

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
        // terminate makes the crawler leave at once, so the join does not wait for the run to
        // reach its end.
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

RunSummary CrawlControl::runHere() {
    if (!job_) return {};
    runCrawler(*job_);
    return finish();
}

void CrawlControl::runOnThread() {
    // A second call while a thread exists is ignored: assigning to a joinable std::thread would
    // end the program.
    if (!job_ || thread_.joinable()) return;
    thread_ = std::thread([this] {
        runCrawler(*job_);
        observer_.crawlThreadEnded();
    });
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
    // The control must be idle, and the run must have both finished and left addresses. The typed
    // address may match the start in its display form or as stored.
    if (!ready_ || finishedCount_ < 1 || remainingCount_ < 1) return false;
    return requestedAddress == displayAddress(startAddress_) || requestedAddress == startAddress_;
}

}  // namespace corvane
