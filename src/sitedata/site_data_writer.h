#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string_view>

#include "sitedata/error_record.h"
#include "sitedata/link_lines.h"
#include "sitedata/external_link_record.h"
#include "sitedata/page_record.h"
#include "sitedata/record_file.h"
#include "sitedata/run_checkpoint.h"
#include "sitedata/redirect_record.h"
#include "sitedata/resource_record.h"
#include "sitedata/site_data_folder.h"

// The data files a crawl run keeps open and appends to as it finds things.
namespace corvane {

struct RunFiles {
    bool resume = false;   // continue a stopped run
    bool recheck = false;  // re-check the errors of a finished run
};

class SiteDataWriter {
public:
    // Opens every file as the run needs it: a new run creates them all
    // empty and starts Icons.cvx with the initial keys; a resumed run
    // appends. Pth.cvx is appended to only when re-checking, Fdrs.cvx is
    // always new. Throws corvane::Error when a file cannot be opened.
    SiteDataWriter(const SiteDataFolder& folder, RunFiles mode);
    ~SiteDataWriter();

    void addLinkTarget(std::string_view address) { links_->writeLine(address); }
    void addLinkSource(std::string_view address) { links2_->writeLine(address); }
    void addLinkPair(std::string_view line) { links3_->writeLine(line); }
    void addLinkMap(std::string_view line) { links4_->writeLine(line); }
    void addMailLink(const MailLink& link) { mail_->writeLine(link.encodedLine()); }
    void addPage(const PageRecord& r) { list_->write(r.toLines()); }
    void addResource(const ResourceRecord& r) { binList_->write(r.toLines()); }
    void addExternalLink(const ExternalLinkRecord& r) { outerList_->write(r.toLines()); }
    void addRedirect(const RedirectRecord& r) { redirect_->write(r.toLines()); }
    void addError(const ErrorRecord& r) { errata_->write(r.toLines()); }
    void addRequest(std::string_view address) { requests_->writeLine(address); }
    void addDequeued(std::string_view address) { dequeued_->writeLine(address); }
    void addChecked(std::string_view address) { checked_->writeLine(address); }
    void addDeletedCheck(std::string_view address);
    void addIconKey(std::string_view key) { icons_->writeLine(key); }
    void addFolderWork(std::string_view folder) { folderWork_->writeLine(folder); }
    void addFolderLog(std::size_t index, std::string_view entry);

    // The link lines of one page are many and small: they go out together
    // when the page is done instead of one system call each.
    void holdLinkLines() {
        links3_->hold();
        links4_->hold();
    }
    void releaseLinkLines() {
        links3_->release();
        links4_->release();
    }

    // From now on every file collects whole records in memory until
    // flushIfDue finds `interval` over, or until close: one write per file
    // and interval instead of one per record. A kill loses at most that
    // interval's records, never part of one.
    void collectRecords(std::chrono::milliseconds interval);
    // Call where the files agree with each other (between queue entries).
    // Throws the first failure after trying every file. A flush that
    // reached every file is noted in the run's checkpoint.
    void flushIfDue();
    // The queue entries dealt with, noted with each checkpoint.
    void setFinished(long long finished) { finished_ = finished; }

    // Closes every file; throws the first failure after trying them all.
    void close();

private:
    // Applies `step` to every open file; throws the first failure after all.
    template <class Step>
    void forEachFile(Step step);

    void writeCheckpoint();

    bool collecting_ = false;
    long long finished_ = 0;
    std::unique_ptr<CheckpointWriter> checkpoint_;
    std::filesystem::path folder_;
    std::chrono::milliseconds interval_{};
    std::chrono::steady_clock::time_point lastFlush_{};
    std::unique_ptr<RecordWriter> links_, links2_, links3_, links4_, mail_, list_, binList_,
        outerList_, redirect_, errata_, requests_, dequeued_, checked_, icons_, folderWork_,
        folderLog_;
};

}  // namespace corvane
