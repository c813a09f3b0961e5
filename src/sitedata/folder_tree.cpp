/*
 * Turns the folder texts of crawled files into a folder list, indented tree lines, a tree of nodes
 * and totals per folder. Every step splits a text into a root (the scheme through "://", or "/"
 * for a local path) and the segments after it, split at '/' or '\\'. collectFolders yields the
 * folder list, treeLines writes each folder's depth as leading blanks, and buildTreeFromLines
 * rebuilds parent and child links from those blanks alone, so its lines must come in folder list
 * order. folderTotals only rolls a folder into a parent with a lower index, which that order
 * gives.
 */
#include "sitedata/folder_tree.h"

#include <charconv>

#include "common/datetime.h"
#include "sitedata/folder_progress.h"
#include "sitedata/folder_order.h"
#include "sitedata/sorted_set.h"

namespace corvane {
namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string folderRoot(std::string_view folder) {
    const auto scheme = folder.find("://");
    if (scheme != std::string_view::npos) return std::string(folder.substr(0, scheme + 3));
    if (!folder.empty() && folder.front() == '/') return "/";
    return {};
}

std::string_view parentFolder(std::string_view folder) {
    const std::size_t root = folderRoot(folder).size();
    if (folder.size() <= root) return {};
    const auto cut = folder.substr(root).find_last_of("/\\");
    if (cut == std::string_view::npos) return folder.substr(0, root);
    return folder.substr(0, root + cut);
}

int folderDepth(std::string_view folder) {
    const std::size_t root = folderRoot(folder).size();
    std::string_view rest = folder.substr(root);
    if (rest.empty()) return 0;
    if (isSeparator(rest.back())) rest.remove_suffix(1);
    int separators = 0;
    for (char c : rest) separators += isSeparator(c);
    return separators + 1;
}

std::vector<std::string> collectFolders(const std::vector<std::string>& fileFolders, FolderProgress* progress) {
    // Reports progress once per input folder, not per folder created.
    ProgressTicker ticker(progress, foldertext::kCollecting, fileFolders.size());
    SortedStringSet set(folderLess);
    for (const auto& entry : fileFolders) {
        const std::string root = folderRoot(entry);
        // The root goes in on its own because the walk below stops before reaching it.
        if (!root.empty()) set.insert(root);
        std::string_view f = entry;
        // Once an ancestor is known, all of its own ancestors are too.
        while (f.size() > root.size() && set.insert(std::string(f))) {
            const auto rest = f.substr(root.size());
            const auto cut = rest.find_last_of("/\\");
            if (cut == std::string_view::npos) break;
            f = f.substr(0, root.size() + cut);
        }
        ticker.tick();
    }
    ticker.finish();
    return set.sorted();
}

std::vector<std::string> folderWorkLines(const std::vector<std::string>& fileFolders) {
    std::vector<std::string> lines;
    for (const auto& entry : fileFolders) {
        const std::string root = folderRoot(entry);
        if (!root.empty()) lines.push_back(root);
        // Unlike collectFolders, nothing is deduplicated: two files' folders under one host repeat
        // the root and any shared ancestors.
        for (std::string_view f = entry; f.size() > root.size(); f = parentFolder(f)) lines.emplace_back(f);
    }
    return lines;
}

std::string treeLine(std::string_view folder) {
    const std::string root = folderRoot(folder);
    std::string_view rest = folder.substr(root.size());
    if (rest.empty()) return std::string(folder);
    if (isSeparator(rest.back())) rest.remove_suffix(1);
    std::size_t separators = 0;
    for (char c : rest) separators += isSeparator(c);
    const auto last = rest.find_last_of("/\\");
    return std::string(separators + 1, ' ') + std::string(last == std::string_view::npos ? rest : rest.substr(last + 1));
}

std::vector<std::string> treeLines(const std::vector<std::string>& folders, FolderProgress* progress) {
    ProgressTicker ticker(progress, foldertext::kMakingLines, folders.size());
    std::vector<std::string> lines;
    lines.reserve(folders.size());
    for (const auto& f : folders) {
        lines.push_back(treeLine(f));
        ticker.tick();
    }
    ticker.finish();
    return lines;
}

std::vector<FolderNode> buildTreeFromLines(const std::vector<std::string>& lines,
                                           const std::vector<std::string>* folders) {
    // With a folder list its size sets the node count, so lines past its end are never read and
    // its extra entries see an empty line.
    const std::size_t n = folders ? folders->size() : lines.size();
    std::vector<FolderNode> nodes(n);
    const std::string none;
    // lastAt[d]: the latest placed node of level d since the last node of a
    // lower level, which is exactly where the backward walk would stop.
    std::vector<std::size_t> lastAt;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& line = i < lines.size() ? lines[i] : none;
        FolderNode& node = nodes[i];
        node.data.index = static_cast<std::int32_t>(i);
        if (folders) node.data.address = (*folders)[i];
        const auto start = line.find_first_not_of(' ');
        // A blank or empty line leaves the node unplaced but still at index i with its address,
        // and it does not touch lastAt, so later lines attach as if it were absent.
        if (start == std::string::npos) continue;
        node.depth = static_cast<int>(start);
        node.data.name = line.substr(start);
        while (!node.data.name.empty() && node.data.name.back() == ' ') node.data.name.pop_back();
        const auto d = static_cast<std::size_t>(node.depth);
        if (d > 0) {
            // No open node one level up, for example a depth-3 line right after a depth-1 one: the
            // node keeps its name and depth but gets no parent and stays unplaced.
            if (lastAt.size() < d) continue;
            node.parent = static_cast<int>(lastAt[d - 1]);
            nodes[lastAt[d - 1]].children.push_back(i);
        }
        node.placed = true;
        lastAt.resize(d);
        lastAt.push_back(i);
    }
    return nodes;
}

std::optional<double> fileDayCount(std::string_view dateValue) {
    // A lone "*" leaves an empty text and so gives no date.
    if (!dateValue.empty() && dateValue.front() == '*') dateValue.remove_prefix(1);
    if (dateValue.empty() || dateValue.front() == '$' || dateValue == "??") return std::nullopt;
    return parseDayCount(dateValue);
}

void addFile(FolderInfo& info, std::string_view size, std::optional<double> dayCount) {
    ++info.count;
    std::uint64_t bytes = 0;
    const char* end = size.data() + size.size();
    auto [ptr, ec] = std::from_chars(size.data(), end, bytes);
    // Only a text parsed to its end as an unsigned number adds bytes: "12k", "-5" or "" still
    // count as a file but add no size.
    if (!size.empty() && ec == std::errc() && ptr == end) info.size += bytes;
    if (dayCount) {
        const std::uint32_t dos = toDosDateTime(fromDayCount(*dayCount));
        // The larger packed date-time value is kept, so the folder date is the latest file's.
        if (dos > info.date) info.date = dos;
    }
}

void addTotals(FolderInfo& into, const FolderInfo& from) {
    into.size += from.size;
    into.count += from.count;
    if (from.date > into.date) into.date = from.date;
}

std::vector<FolderInfo> folderTotals(std::size_t folderCount, const std::vector<int>& parents,
                                     const std::vector<FolderFile>& files) {
    std::vector<FolderInfo> info(folderCount);
    for (const auto& f : files)
        if (f.folder < folderCount) addFile(info[f.folder], f.size, f.dayCount);
    // Children come after their parents, so walking backwards finishes
    // every subtree before it is added upwards.
    for (std::size_t i = folderCount; i-- > 0;) {
        const int p = i < parents.size() ? parents[i] : -1;
        // Only a parent with a lower index is used; a missing, negative or later parent leaves the
        // folder's totals at its own level. For 0 ← 1 ← 2, index 2 is added into 1 first, then 1,
        // now holding 2, into 0.
        if (p < 0 || static_cast<std::size_t>(p) >= i) continue;
        addTotals(info[static_cast<std::size_t>(p)], info[i]);
    }
    return info;
}

int folderNodeIcon(const std::vector<FolderNode>& nodes, std::size_t index, bool focused) {
    if (index >= nodes.size()) return 0;
    const FolderNode& node = nodes[index];
    // A node without an address falls back to its name, which for a root line is the root text
    // itself.
    const std::string_view address = node.data.address.empty() ? node.data.name : node.data.address;
    if (node.depth == 0) {
        if (address.starts_with("https://")) return 3;
        if (address.find("://") != std::string_view::npos) return 1;
        return 2;  // the local root is a fixed disk
    }
    // Only a first-level node under a web root gets 12, whatever icon is stored.
    if (node.depth == 1 && node.parent >= 0) {
        const FolderNode& root = nodes[static_cast<std::size_t>(node.parent)];
        const std::string_view rootText = root.data.address.empty() ? root.data.name : root.data.address;
        if (rootText.find("://") != std::string_view::npos) return 12;
    }
    if (node.data.icon == 0 && focused) return 7;
    return node.data.icon;
}

std::string directoryCaption(std::size_t folderCount) {
    return "ディレクトリ (" + std::to_string(folderCount) + ")";
}

}  // namespace corvane
