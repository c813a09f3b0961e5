#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sitedata/folder_structure.h"
#include "sitedata/site_model.h"

// The folder tree and the file list groups as the views read them: an index
// over the site model (tree nodes in pre-order, one group of item
// references per folder). Item texts are made from the records when asked
// for, so nothing of a row is copied.
namespace corvane {

// A node of the tree, at its pre-order position.
struct FolderTreeNode {
    std::size_t folderIndex = 0;        // position in the folder path list
    std::size_t modelRow = 0;           // position in SiteModel::folders
    int parent = -1;                    // node position, -1 for a root
    int depth = 0;
    std::vector<std::size_t> children;  // node positions, in order
};

// An item of a group: a page row, a resource row or a child folder's node.
struct FileItemRef {
    enum class Kind : std::uint8_t { Page, Resource, Folder };
    Kind kind = Kind::Page;
    std::size_t index = 0;
    bool operator==(const FileItemRef&) const = default;
};

// Where an address sits in the views.
struct FileLocation {
    std::size_t folderIndex = 0;
    std::size_t item = 0;  // position in the folder's group
    bool operator==(const FileLocation&) const = default;
};

class FolderListing {
public:
    // Linear in folders plus files. The model must outlive the listing and
    // must not change until the next build.
    void build(const SiteModel& model);
    void clear();

    const SiteModel* model() const { return model_; }
    bool empty() const { return nodes_.empty(); }
    const std::vector<FolderTreeNode>& nodes() const { return nodes_; }
    const FolderEntry& data(std::size_t node) const;
    // Last node's folder index + 1.
    std::size_t folderCount() const;
    std::optional<std::size_t> nodeOfFolder(std::size_t folderIndex) const;
    // The folder of an address in the folder path list.
    std::optional<std::size_t> folderIndexOf(std::string_view folderAddress) const;

    // Files first (pages, then resources, in list order), then one item per
    // child folder: the order the groups are filled in.
    const std::vector<FileItemRef>& group(std::size_t folderIndex) const;
    std::size_t subFolderCount(std::size_t folderIndex) const;
    std::size_t fileCount(std::size_t folderIndex) const;
    // Whether any group holds an item.
    bool hasItems() const { return itemCount_ > 0; }

    // False once the model has lost the row (rebuild after a change).
    bool valid(const FileItemRef& ref) const;
    FileListItem item(const FileItemRef& ref) const;
    FileListItem item(std::size_t folderIndex, std::size_t position) const;
    int itemIcon(const FileItemRef& ref) const;

    // Takes items out of a group, for the view only (the model keeps them).
    void removeItems(std::size_t folderIndex, std::vector<std::size_t> positions);

    // The folder and the group item of a page or resource address: the
    // folder of the address (a name-less page address is looked up with
    // "[default]"), then the file item with that address.
    std::optional<FileLocation> locate(std::string_view address) const;

private:
    const SiteModel* model_ = nullptr;
    std::vector<FolderTreeNode> nodes_;
    std::vector<int> nodeOfFolder_;
    std::vector<std::vector<FileItemRef>> groups_;
    std::vector<std::size_t> subFolders_;
    std::size_t itemCount_ = 0;
};

// Check marks on the tree's nodes (folder download picks folders with
// them). Checking or unchecking a node gives its whole subtree the same
// state; checking also marks every ancestor, without touching the
// ancestors' other children.
class FolderChecks {
public:
    void reset(std::size_t nodes) { checked_.assign(nodes, 0); }
    bool checked(std::size_t node) const { return node < checked_.size() && checked_[node]; }
    // The nodes whose state changed.
    std::vector<std::size_t> set(const FolderListing& listing, std::size_t node, bool checked);
    std::vector<std::size_t> checkedNodes() const;

private:
    std::vector<std::uint8_t> checked_;
};

// The sub-folder item of a folder node: total size, "ﾌｫﾙﾀﾞ" (or "ｻｰﾊﾞ"
// with icon 12 below a web root), latest date, file count.
FileListItem subFolderItem(const FolderEntry& folder, bool belowWebRoot, std::string_view infoLine);

}  // namespace corvane
