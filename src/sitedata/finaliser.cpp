#include "sitedata/finaliser.h"

#include <optional>

#include "common/error.h"
#include "common/linefile.h"
#include "sitedata/folder_structure.h"
#include "sitedata/folder_tree.h"
#include "sitedata/checked_lines.h"
#include "sitedata/data_folder_lock.h"
#include "sitedata/data_files.h"
#include "sitedata/folder_lines.h"
#include "sitedata/folder_order.h"
#include "sitedata/load_texts.h"
#include "sitedata/record_file.h"
#include "sitedata/run_checkpoint.h"
#include "sitedata/run_description.h"
#include "sitedata/sorted_set.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSteps = 8;

bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

void removeFile(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

// Pth.cvx → Path.cvx, ImgIdx.cvx and Tree.cvx. The folder order is the one
// the folder step numbered its totals in, so Folders lines stay aligned.
std::size_t writeFolderFiles(const fs::path& dir, SiteDataProgress& progress) {
    progress.text(loadtext::finaliseStep(2, kSteps));
    SortedStringSet folders(folderLess);
    for (auto& line : readWholeLines(dir / datafile::kFolderWork))
        if (!line.empty()) folders.insert(std::move(line));
    const auto& sorted = folders.sorted();
    writeFolderList(dir / datafile::kPath, sorted);

    progress.text(loadtext::finaliseStep(3, kSteps));
    writeImageIndexes(dir / datafile::kImageIndexes, sorted.size());
    std::vector<std::string> tree;
    tree.reserve(sorted.size());
    // Every entry has its text, but a window is not redrawn for each.
    const std::size_t stride = sorted.size() > 200 ? sorted.size() / 200 : 1;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        tree.push_back(treeLine(sorted[i]));
        if ((i + 1) % stride == 0 || i + 1 == sorted.size()) {
            progress.text(loadtext::finaliseStep(i + 1, sorted.size()));
            progress.gauge(i + 1, sorted.size());
        }
    }
    writeTreeLines(dir / datafile::kTree, tree);
    return sorted.size();
}

// Fdrs.cvx → Folders.cvx: the last total written for each folder index.
void writeFolderTotals(const fs::path& dir, std::optional<std::size_t> folderCount, SiteDataProgress& progress) {
    const fs::path log = dir / datafile::kFolderLog;
    const auto lines = readWholeLines(log);
    const auto settled = settleFolderLog(lines);
    // A run cut off before its folder step logs nothing; the totals on
    // file are then all there is.
    if (!settled.empty()) {
        if (!folderCount && isFile(dir / datafile::kPath)) folderCount = readWholeLines(dir / datafile::kPath).size();
        std::vector<std::string> info;
        if (folderCount) {
            // Line i must stay the line of folder i: an index without a line
            // counts as empty, one past the folder list names no folder.
            info.assign(*folderCount, std::string(kEmptyFolderInfo));
            for (auto& [index, entry] : settled)
                if (index < info.size()) info[index] = entry;
        } else {
            for (auto& [index, entry] : settled) info.push_back(entry);
        }
        progress.text(loadtext::finaliseStep(5, kSteps));
        writeFolderInfo(dir / datafile::kFolders, info);
    }
    removeFile(log);
}

void settleQueue(const fs::path& dir, SiteDataProgress& progress) {
    const fs::path requests = dir / datafile::kRequests;
    const fs::path dequeued = dir / datafile::kDequeued;
    if (!isFile(dequeued)) return;
    if (isFile(requests)) {
        const auto queue = remainingQueue(readWholeLines(requests), readWholeLines(dequeued));
        progress.text(loadtext::finaliseStep(6, kSteps));
        DescriptionFile description(dir / datafile::kDescription);
        description.writeCounts(description.read().finished.value_or(0), static_cast<long long>(queue.size()));
        if (queue.empty()) {
            removeFile(requests);
            removeFile(dir / datafile::kChecked);
        } else {
            writeCp932Lines(requests, queue);
        }
    }
    removeFile(dequeued);
}

void settleErrors(const fs::path& dir) {
    const fs::path errata = dir / datafile::kErrata;
    if (isFile(errata)) {
        std::error_code ec;
        fs::rename(errata, dir / datafile::kError, ec);
        if (ec) throw Error("cannot rename " + errata.string());
    }
    removeFile(dir / datafile::kFolderWork);
    const fs::path redirects = dir / datafile::kRedirect;
    std::error_code ec;
    if (isFile(redirects) && fs::file_size(redirects, ec) == 0 && !ec) removeFile(redirects);
}

}  // namespace

void finaliseTemporaryData(const fs::path& dir, SiteDataProgress& progress) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    struct Close {
        SiteDataProgress& p;
        ~Close() { p.close(); }
    } close{progress};

    // Not under a run that still writes the files.
    const auto lock = DataFolderLock::take(dir);
    if (!lock) throw DataFolderBusy(dataFolderBusyText(dir));

    // A killed run's files go back to one moment first; what follows
    // changes them, so their checkpoint goes.
    if (const auto finished = settleInterruptedRun(dir, false))
        DescriptionFile(dir / datafile::kDescription).writeFinished(*finished);
    removeCheckpoint(dir);

    progress.text(loadtext::finaliseStep(1, kSteps));
    std::optional<std::size_t> folderCount;
    if (isFile(dir / datafile::kFolderWork)) folderCount = writeFolderFiles(dir, progress);

    progress.text(loadtext::finaliseStep(4, kSteps));
    if (isFile(dir / datafile::kFolderLog)) writeFolderTotals(dir, folderCount, progress);

    settleQueue(dir, progress);

    progress.text(loadtext::finaliseStep(7, kSteps));
    settleErrors(dir);

    progress.text(loadtext::finaliseStep(8, kSteps));
}

}  // namespace corvane
