#include "sitedata/site_data_writer.h"

#include <optional>

#include "common/error.h"
#include "sitedata/checked_lines.h"
#include "sitedata/data_files.h"
#include "sitedata/folder_lines.h"

namespace corvane {
namespace {

using Mode = RecordWriter::Mode;

std::unique_ptr<RecordWriter> open(const SiteDataFolder& folder, std::string_view name, Mode mode) {
    return std::make_unique<RecordWriter>(folder.file(name), mode);
}

bool emptyOrMissing(const SiteDataFolder& folder, std::string_view name) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(folder.file(name), ec);
    return ec || size == 0;
}

}  // namespace

SiteDataWriter::SiteDataWriter(const SiteDataFolder& folder, RunFiles mode) {
    const Mode keep = mode.resume ? Mode::Append : Mode::Create;
    // A file that a resumed run expects but cannot find is simply begun
    // anew; appending creates it.
    links_ = open(folder, datafile::kLinks, keep);
    links4_ = open(folder, datafile::kLinks4, keep);
    links2_ = open(folder, datafile::kLinks2, keep);
    links3_ = open(folder, datafile::kLinks3, keep);
    mail_ = open(folder, datafile::kMail, keep);
    list_ = open(folder, datafile::kList, keep);
    outerList_ = open(folder, datafile::kOuterList, keep);
    errata_ = open(folder, datafile::kErrata, keep);
    binList_ = open(folder, datafile::kBinList, keep);
    redirect_ = open(folder, datafile::kRedirect, keep);
    requests_ = open(folder, datafile::kRequests, keep);
    checked_ = open(folder, datafile::kChecked, keep);
    dequeued_ = open(folder, datafile::kDequeued, keep);
    // Icon keys are image positions: a list that lacks the initial keys
    // would shift every later icon, so an empty one gets them first.
    const bool startIcons = !mode.resume || emptyOrMissing(folder, datafile::kIcons);
    icons_ = open(folder, datafile::kIcons, keep);
    if (startIcons)
        for (auto key : datafile::kInitialIconKeys) icons_->writeLine(key);
    folderWork_ = open(folder, datafile::kFolderWork, mode.recheck ? Mode::Append : Mode::Create);
    folderLog_ = open(folder, datafile::kFolderLog, Mode::Create);
    checkpoint_ = std::make_unique<CheckpointWriter>(folder.path());
    folder_ = folder.path();
}

SiteDataWriter::~SiteDataWriter() = default;

void SiteDataWriter::addDeletedCheck(std::string_view address) {
    checked_->writeLine(deletedCheckLine(address));
}

void SiteDataWriter::addFolderLog(std::size_t index, std::string_view entry) {
    folderLog_->writeLine(folderLogLine(index, entry));
}

template <class Step>
void SiteDataWriter::forEachFile(Step step) {
    std::string firstFailure;
    for (auto* w : {&links_, &links2_, &links3_, &links4_, &mail_, &list_, &binList_, &outerList_,
                    &redirect_, &errata_, &requests_, &dequeued_, &checked_, &icons_, &folderWork_,
                    &folderLog_}) {
        try {
            if (*w) step(**w);
        } catch (const Error& e) {
            if (firstFailure.empty()) firstFailure = e.what();
        }
    }
    if (!firstFailure.empty()) throw WriteError(firstFailure);
}

void SiteDataWriter::writeCheckpoint() {
    std::vector<std::pair<std::string, std::uint64_t>> sizes;
    for (auto* w : {&links_, &links2_, &links3_, &links4_, &mail_, &list_, &binList_, &outerList_,
                    &redirect_, &errata_, &requests_, &dequeued_, &checked_, &icons_, &folderWork_,
                    &folderLog_}) {
        if (!*w) continue;
        // A file that lost records no longer matches the others: the last
        // checkpoint stays the moment to go back to.
        if ((*w)->failed()) return;
        sizes.emplace_back((*w)->path().filename().string(), (*w)->size());
    }
    checkpoint_->write(finished_, sizes);
}

void SiteDataWriter::collectRecords(std::chrono::milliseconds interval) {
    if (collecting_) return;
    collecting_ = true;
    interval_ = interval;
    lastFlush_ = std::chrono::steady_clock::now();
    forEachFile([](RecordWriter& w) { w.hold(); });
    // The files as the run found them: a kill before the first flush goes back here.
    writeCheckpoint();
}

void SiteDataWriter::flushIfDue() {
    if (!collecting_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFlush_ < interval_) return;
    lastFlush_ = now;
    forEachFile([](RecordWriter& w) {
        w.release();
        w.hold();
    });
    writeCheckpoint();
}

void SiteDataWriter::close() {
    std::optional<WriteError> failure;
    try {
        forEachFile([](RecordWriter& w) { w.close(); });
    } catch (const Error& e) {
        failure.emplace(e.what());
    }
    // Files closed whole agree with each other, and a checkpoint left behind
    // would cut off what other commands add to them later. After a failure
    // it stays: a resume goes back to it.
    if (failure) throw *failure;
    checkpoint_.reset();
    removeCheckpoint(folder_);
}

}  // namespace corvane
