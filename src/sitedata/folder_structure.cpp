/*
 * FolderStructure keeps parallel per-folder arrays that share one index: addresses, tree lines,
 * tree nodes with parent and child indexes, optional totals, and file list groups, plus a map from
 * address to index. The tree is built from file folders or from saved lines.
 * buildDirectoryInformation and recomputeFolderInformation sum each folder's files, then roll the
 * sums from children up into their parents. insertFile adds one file and any folders it is
 * missing, shifting every stored index so all arrays stay aligned. storeIn exports the arrays to a
 * SiteModel, and the free writers at the end store them as line files.
 */
#include "sitedata/folder_structure.h"

#include <algorithm>

#include "common/datetime.h"
#include "common/linefile.h"
#include "sitedata/folder_progress.h"
#include "url/url_encoding.h"
#include "url/url_parts.h"
#include "sitedata/folder_order.h"
#include "sitedata/site_data_writer.h"
#include "sitedata/site_model.h"

namespace corvane {
namespace {

// When the address has no file name, the fallback is shown as given, without decoding. Pages fall
// back to their whole address and resources to their name.
std::string fileCaption(std::string_view address, std::string_view fallback) {
    const std::string_view name = fileName(address);
    return name.empty() ? std::string(fallback) : displayAddress(name);
}

// A folder no longer than its root is returned whole. Otherwise the text after the last "/" or "\"
// is returned. When that separator lies inside the root, the text after the root is returned
// instead.
std::string lastSegment(std::string_view folder) {
    const std::size_t root = folderRoot(folder).size();
    if (folder.size() <= root) return std::string(folder);
    const auto cut = folder.find_last_of("/\\");
    return std::string(cut == std::string_view::npos || cut < root ? folder.substr(root) : folder.substr(cut + 1));
}

}  // namespace

FolderFileEntry fileEntry(const PageEntry& page) {
    return {page.address, fileCaption(page.address, page.address), page.size, page.type, page.date,
            page.title, page.dateValue, page.referrer, page.icon};
}

FolderFileEntry fileEntry(const ResourceEntry& resource) {
    return {resource.address, fileCaption(resource.address, resource.name), resource.size, resource.type,
            resource.date, {}, resource.dateValue, resource.referrer, resource.icon};
}

void FolderStructure::reindex() {
    // The map is rebuilt from folders_ alone. Every change to folders_ other than insertFolder,
    // which shifts the map itself, needs this call afterwards.
    index_.clear();
    index_.reserve(folders_.size());
    // The first of two equal entries wins, as a position look-up would.
    for (std::size_t i = 0; i < folders_.size(); ++i) index_.emplace(folders_[i], i);
}

std::optional<std::size_t> FolderStructure::indexOf(std::string_view folder) const {
    const auto it = index_.find(folder);
    if (it == index_.end()) return std::nullopt;
    return it->second;
}

void FolderStructure::buildFolders(const std::vector<std::string>& fileFolders, FolderProgress* progress,
                                   SiteDataWriter* writer) {
    // The order matters: the tree lines come from the collected folders, the nodes come from those
    // lines, and the map needs folders_ in place. Totals are reset to empty and groups are
    // cleared, so later calls rebuild the groups.
    folders_ = collectFolders(fileFolders, progress);
    lines_ = treeLines(folders_, progress);
    nodes_ = buildTreeFromLines(lines_, &folders_);
    reindex();
    infos_.assign(folders_.size(), FolderInfo{});
    groups_.clear();
    if (writer)
        for (const auto& line : folderWorkLines(fileFolders)) writer->addFolderWork(line);
}

void FolderStructure::buildFromLines(std::vector<std::string> lines, std::vector<std::string> folders) {
    lines_ = std::move(lines);
    folders_ = std::move(folders);
    // With no folder list the nodes are built from the lines alone and the map stays empty, so
    // indexOf finds nothing. Totals are sized by the node count, not by the folder count.
    nodes_ = buildTreeFromLines(lines_, folders_.empty() ? nullptr : &folders_);
    reindex();
    infos_.assign(nodes_.size(), FolderInfo{});
    groups_.clear();
}

void FolderStructure::makeGroups() {
    // Captions come from the folder list where it reaches, and from the node name past it.
    // Sub-folder items are only sized here; addSubFolderItems or refreshSubFolderItem fill them.
    groups_.assign(nodes_.size(), FileListGroup{});
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        groups_[i].caption = i < folders_.size() ? folders_[i] : nodes_[i].data.name;
        groups_[i].subFolders.resize(nodes_[i].children.size());
    }
}

void FolderStructure::addFileItems(const std::vector<PageEntry>& pages, const std::vector<ResourceEntry>& resources) {
    // Groups are built on first use. Files whose folder has no index are skipped without notice.
    if (groups_.size() != nodes_.size()) makeGroups();
    for (std::size_t row = 0; row < pages.size(); ++row)
        if (auto i = indexOf(folderOf(pages[row].address))) addFileItem(*i, {false, static_cast<std::uint32_t>(row)});
    for (std::size_t row = 0; row < resources.size(); ++row)
        if (auto i = indexOf(folderOf(resources[row].address)))
            addFileItem(*i, {true, static_cast<std::uint32_t>(row)});
}

FileListItem FolderStructure::subFolderItem(std::size_t index) const {
    // at() throws for an index past the nodes. Totals that are missing or could not be parsed show
    // as zeros.
    const FolderNode& node = nodes_.at(index);
    const FolderInfo info = index < infos_.size() && infos_[index] ? *infos_[index] : FolderInfo{};
    const std::string& address = node.data.address;
    bool server = false;
    if (node.parent >= 0) {
        const FolderNode& parent = nodes_[static_cast<std::size_t>(node.parent)];
        // A "server" is a node directly below a depth-0 node whose address starts with "http". Its
        // caption is the decoded whole address with the root cut off, so host labels come out
        // decoded. Other nodes show their decoded name.
        server = parent.depth == 0 && parent.data.address.starts_with("http");
    }
    FileListItem item;
    if (server) {
        // Host labels are shown decoded only inside a whole address.
        const std::string shown = displayAddress(address);
        const std::size_t root = folderRoot(shown).size();
        item.caption = shown.substr(root);
    } else {
        item.caption = displayAddress(node.data.name);
    }
    item.icon = server ? 12 : 0;
    const bool dated = info.date != 0;
    item.sub = {std::to_string(info.size),
                std::string(server ? foldertext::kServerType : foldertext::kFolderType),
                dated ? formatDateTime(fromDosDateTime(info.date)) : "??",
                std::string(foldertext::kFileCount) +
                    (info.count ? std::to_string(info.count) : std::string(foldertext::kUnknownCount)),
                address,
                dated ? formatDayCount(toDayCount(fromDosDateTime(info.date))) : std::string(),
                {}};
    return item;
}

void FolderStructure::refreshSubFolderItem(std::size_t index) {
    const int p = nodes_[index].parent;
    // Returns quietly for a root node, when groups are not built, or when the index is not among
    // its parent's children. lower_bound relies on each child list being ascending, and the item
    // slot is the child's position in that list.
    if (p < 0 || groups_.size() != nodes_.size()) return;
    const auto& siblings = nodes_[static_cast<std::size_t>(p)].children;
    const auto it = std::lower_bound(siblings.begin(), siblings.end(), index);
    if (it == siblings.end() || *it != index) return;
    auto& items = groups_[static_cast<std::size_t>(p)].subFolders;
    const auto slot = static_cast<std::size_t>(it - siblings.begin());
    if (slot < items.size()) items[slot] = subFolderItem(index);
}

void FolderStructure::addSubFolderItems() {
    // Every item is rebuilt from the current totals, so the totals must be set before this call
    // for the items to show them.
    if (groups_.size() != nodes_.size()) makeGroups();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        auto& items = groups_[i].subFolders;
        items.clear();
        for (std::size_t c : nodes_[i].children) items.push_back(subFolderItem(c));
    }
}

bool FolderStructure::matchesChildLists(const std::vector<std::vector<std::size_t>>& childLists) const {
    // Both the count and the order of the children must match for every node.
    if (childLists.size() != nodes_.size()) return false;
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (childLists[i] != nodes_[i].children) return false;
    return true;
}

std::vector<std::vector<std::size_t>> FolderStructure::childLists() const {
    std::vector<std::vector<std::size_t>> lists;
    lists.reserve(nodes_.size());
    for (const auto& n : nodes_) lists.push_back(n.children);
    return lists;
}

void FolderStructure::buildDirectoryInformation(const std::vector<PageEntry>& pages,
                                                const std::vector<ResourceEntry>& resources, FolderProgress* progress,
                                                SiteDataWriter* writer) {
    const std::size_t n = nodes_.size();
    if (progress) progress->status(foldertext::kDirectoryInit);
    // Every total starts engaged and empty, so the dereferences below are valid.
    infos_.assign(n, FolderInfo{});
    {
        ProgressTicker prepare(progress, foldertext::kDirectoryPrepare, n);
        groups_.assign(n, FileListGroup{});
        for (std::size_t i = 0; i < n; ++i) {
            groups_[i].caption = i < folders_.size() ? folders_[i] : nodes_[i].data.name;
            groups_[i].subFolders.resize(nodes_[i].children.size());
            prepare.tick();
        }
        prepare.finish();
    }
    ProgressTicker make(progress, foldertext::kDirectoryMake, pages.size() + resources.size() + n);
    auto add = [&](const auto& file, FolderFileRef ref) {
        if (auto i = indexOf(folderOf(file.address))) {
            addFile(*infos_[*i], file.size, fileDayCount(file.dateValue));
            addFileItem(*i, ref);
        }
        make.tick();
    };
    for (std::size_t row = 0; row < pages.size(); ++row) add(pages[row], {false, static_cast<std::uint32_t>(row)});
    for (std::size_t row = 0; row < resources.size(); ++row)
        add(resources[row], {true, static_cast<std::uint32_t>(row)});
    // Each child has a higher index than its parent, so walking downwards finishes a folder's
    // totals before they are added to its parent. Nodes 0, 1 = child of 0, and 2 = child of 1: at
    // i=2 node 2 goes into 1, then at i=1 the sum of 1 and 2 goes into 0. A parent index that is
    // not lower is left out of the roll-up. Each item is refreshed once its totals are complete.
    for (std::size_t i = n; i-- > 0;) {
        const int p = nodes_[i].parent;
        if (p >= 0 && static_cast<std::size_t>(p) < i) {
            addTotals(*infos_[static_cast<std::size_t>(p)], *infos_[i]);
            refreshSubFolderItem(i);
        }
        make.tick();
    }
    make.finish();
    // Logs one settled line per folder, the same lines Folders is later built from.
    if (writer) logTotals(*writer);
}

void FolderStructure::logTotals(SiteDataWriter& writer) const {
    // Only the last line per folder counts, so one settled line each is
    // what the per-update log would leave.
    for (std::size_t i = 0; i < infos_.size(); ++i)
        writer.addFolderLog(i, infos_[i] ? infos_[i]->format() : std::string(kEmptyFolderInfo));
}

void FolderStructure::recomputeFolderInformation(const std::vector<PageEntry>& pages,
                                                 const std::vector<ResourceEntry>& resources, FolderProgress* progress) {
    const std::size_t n = nodes_.size();
    if (progress) progress->status(foldertext::kFolderInfoInit);
    // The same roll-up as buildDirectoryInformation, but groups and their items are not touched,
    // so shown items keep their old totals.
    infos_.assign(n, FolderInfo{});
    ProgressTicker make(progress, foldertext::kFolderInfoMake, pages.size() + resources.size() + n);
    auto add = [&](const std::string& address, const std::string& size, const std::string& dateValue) {
        if (auto i = indexOf(folderOf(address))) addFile(*infos_[*i], size, fileDayCount(dateValue));
        make.tick();
    };
    for (const auto& p : pages) add(p.address, p.size, p.dateValue);
    for (const auto& r : resources) add(r.address, r.size, r.dateValue);
    for (std::size_t i = n; i-- > 0;) {
        const int p = nodes_[i].parent;
        if (p >= 0 && static_cast<std::size_t>(p) < i) addTotals(*infos_[static_cast<std::size_t>(p)], *infos_[i]);
        make.tick();
    }
    make.finish();
}

void FolderStructure::setFolderInfoLines(const std::vector<std::string>& lines) {
    infos_.assign(nodes_.size(), FolderInfo{});
    // Line i belongs to folder i, and extra lines are ignored. Folders with no line keep empty
    // totals. An unparsable line leaves that folder's totals disengaged; infoLines writes those
    // back as "0,0,0" and insertFile skips them when adding.
    for (std::size_t i = 0; i < infos_.size() && i < lines.size(); ++i) infos_[i] = parseFolderInfo(lines[i]);
}

std::vector<std::string> FolderStructure::infoLines() const {
    std::vector<std::string> lines;
    lines.reserve(infos_.size());
    for (const auto& info : infos_) lines.push_back(info ? info->format() : std::string(kEmptyFolderInfo));
    return lines;
}

std::size_t FolderStructure::insertFolder(std::string folder, int parent) {
    // The place folder order gives it: before the first later sibling, or
    // after the parent's whole subtree. Siblings in folder order put the
    // tree's pre-order and the sorted folder list in step.
    std::size_t pos = nodes_.size();
    if (parent >= 0) {
        // With a parent, the default place is just after the parent's last descendant, found by
        // following the last child down. It takes the first child that sorts after the new folder
        // instead. Nodes 0 "a" and 1 "a/c": inserting "a/b" under 0 gives last=1 and pos=2, then
        // "a/b" sorts before "a/c", so pos=1.
        std::size_t last = static_cast<std::size_t>(parent);
        while (!nodes_[last].children.empty()) last = nodes_[last].children.back();
        pos = last + 1;
        for (std::size_t c : nodes_[static_cast<std::size_t>(parent)].children)
            if (folderLess(folder, nodes_[c].data.address)) {
                pos = c;
                break;
            }
    } else {
        // A new root goes before the first placed depth-0 node that sorts after it, or else at the
        // end.
        for (std::size_t i = 0; i < nodes_.size(); ++i)
            if (nodes_[i].placed && nodes_[i].depth == 0 && folderLess(folder, nodes_[i].data.address)) {
                pos = i;
                break;
            }
    }
    // Every stored index at or after pos moves up by one before the node is inserted. In the
    // example, "a/c" becomes 2.
    auto shift = [pos](std::size_t x) { return x >= pos ? x + 1 : x; };
    for (auto& node : nodes_) {
        if (node.parent >= 0) node.parent = static_cast<int>(shift(static_cast<std::size_t>(node.parent)));
        for (auto& c : node.children) c = shift(c);
    }
    for (auto& [key, value] : index_) value = shift(value);

    FolderNode node;
    node.data.name = lastSegment(folder);
    node.data.address = folder;
    node.depth = folderDepth(folder);
    node.parent = parent;
    node.placed = true;
    nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(node));
    // Only nodes from pos onward moved, so only their own index fields need rewriting.
    for (std::size_t i = pos; i < nodes_.size(); ++i) nodes_[i].data.index = static_cast<std::int32_t>(i);
    // The tree lines may be fewer than the nodes, so the position is clamped to their end.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(std::min(pos, lines_.size())), treeLine(folder));
    infos_.insert(infos_.begin() + static_cast<std::ptrdiff_t>(pos), FolderInfo{});
    FileListGroup group;
    group.caption = folder;
    groups_.insert(groups_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(group));
    index_.emplace(folder, pos);
    folders_.insert(folders_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(folder));

    if (parent >= 0) {
        auto& siblings = nodes_[static_cast<std::size_t>(parent)].children;
        // The child lists were already shifted and stay ascending, so lower_bound finds the new
        // child's slot; in the example 0's children go from {2} to {1,2}. An empty item is
        // inserted at the same slot so the sub-folder items stay aligned with the children. It is
        // filled only after the child is in the list, because refreshSubFolderItem looks the slot
        // up there.
        const auto it = std::lower_bound(siblings.begin(), siblings.end(), pos);
        auto& items = groups_[static_cast<std::size_t>(parent)].subFolders;
        items.insert(items.begin() + (it - siblings.begin()), FileListItem{});
        siblings.insert(it, pos);
        refreshSubFolderItem(pos);
    }
    return pos;
}

std::optional<FolderStructure::Insertion> FolderStructure::insertFile(const FolderFileEntry& file, FolderFileRef ref,
                                                                     SiteDataWriter* writer) {
    const std::string folder = folderOf(file.address);
    const std::size_t root = folderRoot(folder).size();
    // A file whose folder has no root changes nothing.
    if (root == 0) return std::nullopt;
    // Loaded data may lack totals or groups; both are kept one per folder.
    if (infos_.size() != nodes_.size()) infos_.resize(nodes_.size(), FolderInfo{});
    if (groups_.size() != nodes_.size()) addSubFolderItems();

    Insertion result;
    if (!indexOf(folder)) {
        std::vector<std::string_view> missing;
        std::string_view f = folder;
        // The walk goes up until it reaches a folder that has an index, and stops at the root,
        // which is collected too when it has none. With only "R" indexed, "R/a/b" collects "R/a/b"
        // and "R/a".
        while (!indexOf(f)) {
            missing.push_back(f);
            if (f.size() <= root) break;
            f = parentFolder(f);
        }
        int parent = -1;
        if (auto found = indexOf(f)) parent = static_cast<int>(*found);
        // The folders are inserted from the top down, each under the one before. A child always
        // lands after its parent, so the parent index returned by the previous call stays valid.
        for (auto it = missing.rbegin(); it != missing.rend(); ++it)
            parent = static_cast<int>(insertFolder(std::string(*it), parent));
        result.newFolders = missing.size();
        // Only the file's own folder is passed to folderWorkLines.
        if (writer)
            for (const auto& line : folderWorkLines({folder})) writer->addFolderWork(line);
    }
    result.folder = *indexOf(folder);
    addFileItem(result.folder, ref);
    FolderInfo added;
    // The totals of this one file are added to its folder and to each ancestor with engaged
    // totals, and each of their items is refreshed.
    addFile(added, file.size, fileDayCount(file.dateValue));
    // The root is counted too, so the totals stay what a fresh count gives.
    for (int k = static_cast<int>(result.folder); k >= 0; k = nodes_[static_cast<std::size_t>(k)].parent) {
        const auto i = static_cast<std::size_t>(k);
        if (infos_[i]) addTotals(*infos_[i], added);
        refreshSubFolderItem(i);
    }
    return result;
}

void FolderStructure::storeIn(SiteModel& model) const {
    model.folderPaths.assign(folders_);
    model.folderInfos = infoLines();
    model.folders.clear();
    std::vector<std::size_t> stack;
    // Roots are pushed in reverse and children in reverse, so pops come out in ascending order and
    // the result is a depth-first pre-order. Only placed roots start a walk. Folder paths and
    // totals stay in index order.
    for (std::size_t i = nodes_.size(); i-- > 0;)
        if (nodes_[i].placed && nodes_[i].parent < 0) stack.push_back(i);
    while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        model.folders.push_back(nodes_[i].data);
        const auto& children = nodes_[i].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

void writeFolderList(const std::filesystem::path& file, const std::vector<std::string>& folders) {
    writeCp932Lines(file, folders);
}

void writeTreeLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    writeCp932Lines(file, lines);
}

void writeImageIndexes(const std::filesystem::path& file, std::size_t folderCount) {
    // One "0" line per folder.
    writeCp932Lines(file, std::vector<std::string>(folderCount, "0"));
}

void writeFolderInfo(const std::filesystem::path& file, const std::vector<std::string>& infoLines) {
    writeCp932Lines(file, infoLines);
}

void writeNodes(const std::filesystem::path& file, const std::vector<std::vector<std::size_t>>& childLists) {
    std::vector<std::string> lines;
    lines.reserve(childLists.size());
    // One Nodes line per folder, in index order.
    for (const auto& c : childLists) lines.push_back(nodesLine(c));
    writeCp932Lines(file, lines);
}

}  // namespace corvane
