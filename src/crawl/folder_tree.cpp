/*
 * Rebuilds the folder tree from the folders in which crawled files were found. collectFolders
 * expands each folder into itself and its ancestors up to the root and returns them sorted.
 * treeLine turns one folder into an indented line showing only its last segment.
 * buildTreeFromLines parses such lines back into nodes linked to their parents. folderTotals sums
 * the file counts, sizes and newest dates of each folder, then rolls them up into the parents.
 */
#include "crawl/folder_tree.h"

#include <charconv>

#include "common/datetime.h"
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

std::vector<std::string> collectFolders(const std::vector<std::string>& fileFolders) {
    // Folders shared by several files collapse into one entry in the set, and folderLess decides
    // the order.
    SortedStringSet set(folderLess);
    for (const auto& entry : fileFolders) {
        const std::string root = folderRoot(entry);
        if (!root.empty()) set.insert(root);
        std::string_view f = entry;
        while (f.size() > root.size()) {
            set.insert(std::string(f));
            const auto rest = f.substr(root.size());
            const auto cut = rest.find_last_of("/\\");
            if (cut == std::string_view::npos) break;
            f = f.substr(0, root.size() + cut);
        }
    }
    return set.sorted();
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

std::vector<FolderNode> buildTreeFromLines(const std::vector<std::string>& lines,
                                           const std::vector<std::string>* folders) {
    std::vector<FolderNode> nodes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (folders && i >= folders->size()) break;
        const std::string& line = lines[i];
        const auto start = line.find_first_not_of(' ');
        // A blank line yields no node but still uses up its index i, so node indices stay aligned
        // with the folder list.
        if (start == std::string::npos) continue;
        FolderNode node;
        node.depth = static_cast<int>(start);
        node.name = line.substr(start);
        while (!node.name.empty() && node.name.back() == ' ') node.name.pop_back();
        node.index = i;
        if (folders) node.address = (*folders)[i];
        if (node.depth > 0) {
            // The nearest earlier node one level up is the parent.
            int parent = -1;
            // Meeting a node shallower than one level up means this line skips a level, for
            // example depth 3 right after depth 1. It then finds no parent and is dropped.
            for (std::size_t k = nodes.size(); k-- > 0;) {
                if (nodes[k].depth == node.depth - 1) {
                    parent = static_cast<int>(k);
                    break;
                }
                if (nodes[k].depth < node.depth - 1) break;
            }
            if (parent < 0) continue;
            node.parent = parent;
            // The new child's position is nodes.size() before the push, which is exactly where it
            // lands.
            nodes[static_cast<std::size_t>(parent)].children.push_back(nodes.size());
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

std::vector<FolderInfo> folderTotals(std::size_t folderCount, const std::vector<int>& parents,
                                     const std::vector<FolderFile>& files) {
    std::vector<FolderInfo> info(folderCount);
    for (const auto& f : files) {
        // Files whose folder index is out of range add nothing.
        if (f.folder >= folderCount) continue;
        auto& e = info[f.folder];
        ++e.count;
        std::uint64_t size = 0;
        const char* end = f.size.data() + f.size.size();
        auto [ptr, ec] = std::from_chars(f.size.data(), end, size);
        // The size counts only when the whole text parses as an unsigned decimal. "12k" or "" adds
        // no bytes, but the file is still counted.
        if (!f.size.empty() && ec == std::errc() && ptr == end) e.size += size;
        if (f.dayCount) {
            const std::uint32_t dos = toDosDateTime(fromDayCount(*f.dayCount));
            // The newest date wins by numeric comparison of the packed value.
            if (dos > e.date) e.date = dos;
        }
    }
    // Children come after their parents, so walking backwards finishes
    // every subtree before it is added upwards.
    for (std::size_t i = folderCount; i-- > 0;) {
        const int p = i < parents.size() ? parents[i] : -1;
        // A missing parents entry is treated as a root. A parent at an index not below the child
        // is skipped, which keeps every roll-up moving toward lower indices.
        if (p < 0 || static_cast<std::size_t>(p) >= i) continue;
        auto& parent = info[static_cast<std::size_t>(p)];
        parent.size += info[i].size;
        parent.count += info[i].count;
        if (info[i].date > parent.date) parent.date = info[i].date;
    }
    return info;
}

}  // namespace corvane
