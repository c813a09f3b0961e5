/*
 * Gathers a finished crawl into a RunSummary and the control's state. finish waits for the crawl
 * thread, takes the run's site model, counts files and sums their sizes, adds the start address to
 * the address history, updates the data identity and chooses the outcome before telling the
 * observer. Without a job it returns an empty summary and changes nothing else.
 */
#include "crawl/crawl_control.h"

#include <algorithm>

#include "common/error.h"
#include "config/address_history.h"
#include "sitedata/data_files.h"
#include "sitedata/data_folder_lock.h"
#include "url/url_encoding.h"

// The end of a run: counts and sizes, history, identity of the data. The
// link map stays packed; its text is made when a look-up first needs it.
namespace corvane {
namespace {

// A size that is unknown or "0" counts as not measured.
bool addSize(const std::string& size, long long& total) {
    // "1234" adds 1234; text that stoll cannot parse counts as unmeasured, while "12abc" adds 12,
    // since stoll stops at the first non-digit.
    if (size.empty() || size == "??" || size == "0") return false;
    try {
        total += std::stoll(size);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

RunSummary CrawlControl::finish() {
    // The thread writes the job and run model, so they are read only after it has ended.
    if (thread_.joinable()) thread_.join();
    RunSummary summary;
    if (!job_) return summary;
    model_ = std::move(run_);
    // The moved-from model is replaced, so the next run starts from an empty one.
    run_ = SiteModel();
    lock_.reset();
    CrawlJob& job = *job_;
    finishedCount_ = job.finishedCount;
    // A negative remaining count is shown as 0.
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
    // Resuming is offered only when at least one page finished and at least one entry remains.
    summary.resumeOffered = finishedCount_ >= 1 && remainingCount_ >= 1;

    try {
        auto history = readAddressHistory(ini_);
        addToHistory(history, displayAddress(startAddress_));
        writeAddressHistory(ini_, history);
    } catch (const Error&) {
        // An unwritable configuration costs the history, not the run.
    }

    DataIdentity& id = model_.identity;
    // Overwriting is offered only when the run crawled the address of the data that is open.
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
    // A run at another address drops the open data's name and URL, so the new data is not tied to
    // it; resumeSaved below then needs the same address.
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

    summary.sortExternalLinks = !busy.linkCheck;
    // A failure wins over the page limit, which counts only while entries remain; otherwise
    // remaining entries mean Stopped, none mean Completed.
    if (!summary.failure.empty()) summary.outcome = RunOutcome::Failed;
    else if (job.pageLimitReached && remainingCount_ > 0) summary.outcome = RunOutcome::PageLimit;
    else summary.outcome = remainingCount_ > 0 ? RunOutcome::Stopped : RunOutcome::Completed;
    if (summary.outcome == RunOutcome::PageLimit) summary.pageLimit = static_cast<long long>(job.maxPages);

    ready_ = true;
    runInDataFolder_ = true;
    resumeSaved_ = resumeMode_ && !id.currentDataUrl.empty() && id.currentDataUrl == startAddress_ &&
                   !id.currentDataName.empty();
    resumeMode_ = false;
    // Data without any page is still returned, with noPage set and an error shown.
    if (model_.pages().empty()) {
        summary.noPage = true;
        prompter_.ask(controlPrompt(kNoHtmlDataText, kNoHtmlDataCaption, PromptIcon::Error));
    }
    recheckMode_ = false;
    job_.reset();
    observer_.runFinished(summary);
    return summary;
}

}  // namespace corvane
