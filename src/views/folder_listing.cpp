/*
 * Indexes a SiteModel for the folder tree and the file list without copying rows. build() lays the
 * folders out as pre-order nodes with parent and child links, then fills one group per folder
 * index with references to pages, resources and child folder nodes. item() turns a reference into
 * display texts only when it is asked for. locate() maps an address back to a folder and a group
 * position. FolderChecks keeps check marks per node position, so it must be reset or resized after
 * each build.
 */
#include "views/folder_listing.h"

#include <algorithm>

#include "common/datetime.h"
#include "sitedata/folder_tree.h"
#include "url/url_encoding.h"
#include "url/url_parts.h"
#include "sitedata/folder_lines.h"

namespace corvane {
namespace {

// The shared empty group returned for unknown folder indexes, so that group() can always return a
// reference.
const std::vector<FileItemRef> kNoItems;

// Moves the record's texts into the sub-item list in this order: size, type, date text, title,
// address, day count, referrer. subFolderItem uses the same slots.
FileListItem fromEntry(FolderFileEntry e) {
    FileListItem item;
    item.icon = e.icon;
    item.caption = std::move(e.caption);
    item.sub = {std::move(e.size),  std::move(e.type),      std::move(e.dateText), std::move(e.title),
                std::move(e.address), std::move(e.dateValue), std::move(e.referrer)};
    return item;
}

// Icon 6 and any icon from 13 up count here; locate only matches items that pass this test.
bool isFileIcon(int icon) { return icon == 6 || icon >= 13; }

}  // namespace

FileListItem subFolderItem(const FolderEntry& folder, bool belowWebRoot, std::string_view infoLine) {
    // An unparsable info line becomes a default FolderInfo, so the item shows a zero date and a
    // zero count.
    const FolderInfo info = parseFolderInfo(infoLine).value_or(FolderInfo{});
    FileListItem item;
    if (belowWebRoot) {
        // Host labels are decoded only inside a whole address.
        const std::string shown = displayAddress(folder.address);
        // Below a web root the caption is the decoded address with its folderRoot prefix cut off,
        // so the host part is not repeated.
        item.caption = shown.substr(folderRoot(shown).size());
    } else {
        item.caption = displayAddress(folder.name);
    }
    item.icon = belowWebRoot ? 12 : 0;
    const bool dated = info.date != 0;
    item.sub = {std::to_string(info.size),
                std::string(belowWebRoot ? foldertext::kServerType : foldertext::kFolderType),
                dated ? formatDateTime(fromDosDateTime(info.date)) : "??",
                std::string(foldertext::kFileCount) +
                    (info.count ? std::to_string(info.count) : std::string(foldertext::kUnknownCount)),
                folder.address,
                dated ? formatDayCount(toDayCount(fromDosDateTime(info.date))) : std::string(),
                {}};
    return item;
}

void FolderListing::clear() {
    model_ = nullptr;
    nodes_.clear();
    nodeOfFolder_.clear();
    groups_.clear();
    subFolders_.clear();
    itemCount_ = 0;
}

// build begins with clear() so no node or group from an earlier model stays behind.
void FolderListing::build(const SiteModel& model) {
    clear();
    model_ = &model;
    const auto& folders = model.folders;
    nodes_.resize(folders.size());
    std::size_t groupCount = model.folderPaths.size();
    // Each folder index gets its own group slot, even when a record's index is beyond the folder
    // path list.
    for (const auto& f : folders) groupCount = std::max(groupCount, static_cast<std::size_t>(f.index) + 1);
    nodeOfFolder_.assign(groupCount, -1);
    groups_.assign(groupCount, {});
    subFolders_.assign(groupCount, 0);

    // The nodes come in pre-order: a node's parent is the nearest open node
    // one level up.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        FolderTreeNode& node = nodes_[i];
        node.modelRow = i;
        // A negative folder index is clamped to 0.
        node.folderIndex = static_cast<std::size_t>(std::max(0, folders[i].index));
        node.depth = folderDepth(folders[i].address.empty() ? folders[i].name : folders[i].address);
        while (!open.empty() && nodes_[open.back()].depth >= node.depth) open.pop_back();
        if (!open.empty()) {
            node.parent = static_cast<int>(open.back());
            nodes_[open.back()].children.push_back(i);
        }
        open.push_back(i);
        // When several nodes share a folder index, the first node in pre-order is the one found by
        // nodeOfFolder.
        if (nodeOfFolder_[node.folderIndex] < 0) nodeOfFolder_[node.folderIndex] = static_cast<int>(i);
    }

    const auto pages = model.pages().size();
    const auto resources = model.resources().size();
    // A page or resource goes into the group of its address's folder; rows whose folder is not
    // found, or whose index is beyond the group slots, appear in no group.
    for (std::size_t i = 0; i < pages; ++i)
        if (auto f = folderIndexOf(folderOf(model.pages()[i].address)); f && *f < groupCount)
            groups_[*f].push_back({FileItemRef::Kind::Page, i});
    for (std::size_t i = 0; i < resources; ++i)
        if (auto f = folderIndexOf(folderOf(model.resources()[i].address)); f && *f < groupCount)
            groups_[*f].push_back({FileItemRef::Kind::Resource, i});
    // Folder items are appended only after every file, which puts files first in each group;
    // subFolders_ counts them so fileCount can subtract them.
    for (const auto& node : nodes_) {
        auto& g = groups_[node.folderIndex];
        for (std::size_t c : node.children) g.push_back({FileItemRef::Kind::Folder, c});
        subFolders_[node.folderIndex] += node.children.size();
    }
    for (const auto& g : groups_) itemCount_ += g.size();
}

// at() throws for a node outside the listing.
const FolderEntry& FolderListing::data(std::size_t node) const { return model_->folders.at(nodes_.at(node).modelRow); }

std::size_t FolderListing::folderCount() const {
    if (nodes_.empty()) return 0;
    // Taken from the last node's folder index, not from the size of the folder path list.
    return static_cast<std::size_t>(std::max(0, model_->folders[nodes_.back().modelRow].index)) + 1;
}

std::optional<std::size_t> FolderListing::nodeOfFolder(std::size_t folderIndex) const {
    if (folderIndex >= nodeOfFolder_.size() || nodeOfFolder_[folderIndex] < 0) return std::nullopt;
    return static_cast<std::size_t>(nodeOfFolder_[folderIndex]);
}

std::optional<std::size_t> FolderListing::folderIndexOf(std::string_view folderAddress) const {
    if (!model_) return std::nullopt;
    // The model's own lookup is tried first; the scan over the nodes is used only when the model
    // has no folder path list, and the first node with that address wins.
    if (auto i = model_->folderIndexOf(folderAddress)) return i;
    // Data without a folder path list still names its folders in the nodes.
    if (model_->folderPaths.empty())
        for (const auto& n : nodes_)
            if (model_->folders[n.modelRow].address == folderAddress) return n.folderIndex;
    return std::nullopt;
}

const std::vector<FileItemRef>& FolderListing::group(std::size_t folderIndex) const {
    return folderIndex < groups_.size() ? groups_[folderIndex] : kNoItems;
}

std::size_t FolderListing::subFolderCount(std::size_t folderIndex) const {
    return folderIndex < subFolders_.size() ? subFolders_[folderIndex] : 0;
}

std::size_t FolderListing::fileCount(std::size_t folderIndex) const {
    // This relies on removeItems lowering subFolders_ whenever it drops a folder item.
    return group(folderIndex).size() - subFolderCount(folderIndex);
}

int FolderListing::itemIcon(const FileItemRef& ref) const {
    if (!valid(ref)) return 0;
    switch (ref.kind) {
    case FileItemRef::Kind::Page: return model_->pages()[ref.index].icon;
    case FileItemRef::Kind::Resource: return model_->resources()[ref.index].icon;
    case FileItemRef::Kind::Folder: {
        const FolderTreeNode& n = nodes_[ref.index];
        if (n.parent < 0) return 0;
        const FolderTreeNode& p = nodes_[static_cast<std::size_t>(n.parent)];
        // A folder item gets icon 12 only when its parent is a depth-0 node whose address starts
        // with "http"; every other folder item gets 0.
        return p.depth == 0 && data(static_cast<std::size_t>(n.parent)).address.starts_with("http") ? 12 : 0;
    }
    }
    return 0;
}

bool FolderListing::valid(const FileItemRef& ref) const {
    if (!model_) return false;
    switch (ref.kind) {
    case FileItemRef::Kind::Page: return ref.index < model_->pages().size();
    case FileItemRef::Kind::Resource: return ref.index < model_->resources().size();
    case FileItemRef::Kind::Folder: return ref.index < nodes_.size();
    }
    return false;
}

FileListItem FolderListing::item(const FileItemRef& ref) const {
    if (!valid(ref)) return {};
    switch (ref.kind) {
    case FileItemRef::Kind::Page: return fromEntry(fileEntry(model_->pages()[ref.index]));
    case FileItemRef::Kind::Resource: return fromEntry(fileEntry(model_->resources()[ref.index]));
    case FileItemRef::Kind::Folder: {
        const FolderEntry& d = data(ref.index);
        const std::size_t fi = nodes_[ref.index].folderIndex;
        // A folder without an info line is given an empty line, which subFolderItem turns into
        // default values.
        const std::string& info = fi < model_->folderInfos.size() ? model_->folderInfos[fi] : std::string();
        // Whether the folder sits below a web root is taken from the icon test in itemIcon.
        return subFolderItem(d, itemIcon(ref) == 12, info);
    }
    }
    return {};
}

FileListItem FolderListing::item(std::size_t folderIndex, std::size_t position) const {
    // at() throws for a position outside the group.
    return item(group(folderIndex).at(position));
}

void FolderListing::removeItems(std::size_t folderIndex, std::vector<std::size_t> positions) {
    if (folderIndex >= groups_.size()) return;
    auto& g = groups_[folderIndex];
    // Positions are sorted, de-duplicated and erased from the highest down, so each erase leaves
    // the lower positions valid. Example: {3, 1, 3} becomes {1, 3}; position 3 is erased first,
    // then 1. Positions past the end are skipped.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        if (*it >= g.size()) continue;
        if (g[*it].kind == FileItemRef::Kind::Folder) --subFolders_[folderIndex];
        g.erase(g.begin() + static_cast<std::ptrdiff_t>(*it));
        --itemCount_;
    }
}

std::optional<FileLocation> FolderListing::locate(std::string_view address) const {
    if (!model_ || nodes_.empty()) return std::nullopt;
    std::string wanted(address);
    // Example: a web address ending in "/" has an empty file name, so "[default]" is added before
    // its folder is looked up. Items are then matched against both the extended address and the
    // given one.
    if (fileName(wanted).empty() && isWebAddress(wanted)) wanted += "[default]";
    const auto folder = folderIndexOf(folderOf(wanted));
    if (!folder) return std::nullopt;
    const auto& g = group(*folder);
    for (std::size_t i = 0; i < g.size(); ++i) {
        const FileItemRef& ref = g[i];
        // Folder items, references the model no longer holds, and items whose icon fails
        // isFileIcon are skipped.
        if (ref.kind == FileItemRef::Kind::Folder || !valid(ref) || !isFileIcon(itemIcon(ref))) continue;
        const std::string& a = ref.kind == FileItemRef::Kind::Page ? model_->pages()[ref.index].address
                                                                   : model_->resources()[ref.index].address;
        // The returned position is in the group as it now stands, after any removeItems.
        if (a == wanted || a == address) return FileLocation{*folder, i};
    }
    return std::nullopt;
}

std::vector<std::size_t> FolderChecks::set(const FolderListing& listing, std::size_t node, bool checked) {
    std::vector<std::size_t> changed;
    const auto& nodes = listing.nodes();
    if (node >= nodes.size()) return changed;
    // The vector is resized only when its size differs from the node count, for example when reset
    // was not called after a rebuild.
    if (checked_.size() != nodes.size()) checked_.resize(nodes.size(), 0);
    const std::uint8_t value = checked ? 1 : 0;
    // The subtree: pre-order keeps it in one run after the node.
    std::vector<std::size_t> stack{node};
    while (!stack.empty()) {
        const std::size_t n = stack.back();
        stack.pop_back();
        if (checked_[n] != value) {
            checked_[n] = value;
            changed.push_back(n);
        }
        // Children are pushed for every visited node, even one whose state did not change, so the
        // whole subtree gets the new state.
        for (std::size_t c : nodes[n].children) stack.push_back(c);
    }
    // Only checking walks up the parents; unchecking leaves every ancestor as it is. Example:
    // checking node 2, whose parent is 1 and grandparent 0, reports 2 and its subtree, then 1 and
    // 0 if they were unchecked.
    if (checked)
        for (int p = nodes[node].parent; p >= 0; p = nodes[static_cast<std::size_t>(p)].parent)
            if (!checked_[static_cast<std::size_t>(p)]) {
                checked_[static_cast<std::size_t>(p)] = 1;
                changed.push_back(static_cast<std::size_t>(p));
            }
    return changed;
}

// Returned in ascending node order.
std::vector<std::size_t> FolderChecks::checkedNodes() const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < checked_.size(); ++i)
        if (checked_[i]) out.push_back(i);
    return out;
}

}  // namespace corvane
