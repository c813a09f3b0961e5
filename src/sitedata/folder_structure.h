#pragma once
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/text_hash.h"
#include "sitedata/folder_tree.h"
#include "sitedata/folder_lines.h"
#include "sitedata/site_records.h"

// The folders of a site with everything hung on them: the folder list,
// the tree lines, the tree, the totals per folder and the file list's
// groups. Entry i of each belongs to folder index i.
namespace corvane {

class SiteDataWriter;
class SiteModel;

// An item of a file list group: caption and sub-items 1 to 7.
struct FileListItem {
    int icon = 0;
    std::string caption;
    std::array<std::string, 7> sub;
    const std::string& subItem(int n) const { return sub.at(static_cast<std::size_t>(n - 1)); }
    bool operator==(const FileListItem&) const = default;
};

namespace foldertext {
inline constexpr std::string_view kFolderType = "ﾌｫﾙﾀﾞ";
inline constexpr std::string_view kServerType = "ｻｰﾊﾞ";
inline constexpr std::string_view kFileCount = "含まれるファイル数 ";
inline constexpr std::string_view kUnknownCount = "不明";
}  // namespace foldertext

// A file of a folder: its row in the pages or the resources.
struct FolderFileRef {
    bool resource = false;
    std::uint32_t row = 0;
    bool operator==(const FolderFileRef&) const = default;
};

struct FileListGroup {
    std::string caption;  // the folder address
    bool hidden = true;
    // Rows rather than copies of their texts: a large site has a hundred
    // thousand files, and the lists hold the texts already.
    std::vector<FolderFileRef> files;
    // One per child folder, in the order of the node's children.
    std::vector<FileListItem> subFolders;
    std::size_t childFolders() const { return subFolders.size(); }
};

// A page or resource as the folder steps see it.
struct FolderFileEntry {
    std::string address;
    std::string caption;  // file name in display form
    std::string size;
    std::string type;
    std::string dateText;
    std::string title;
    std::string dateValue;  // "*" and a day count, a bare day count, "$...", "??" or empty
    std::string referrer;
    int icon = 0;
};
FolderFileEntry fileEntry(const PageEntry& page);
FolderFileEntry fileEntry(const ResourceEntry& resource);

class FolderStructure {
public:
    // Crawler, end of a run: folder list, tree lines and tree from the
    // folders that hold files. The work lines go to Pth.cvx when a writer
    // is given.
    void buildFolders(const std::vector<std::string>& fileFolders, FolderProgress* progress = nullptr,
                      SiteDataWriter* writer = nullptr);
    // Loader: the tree from saved lines; `folders` may be empty.
    void buildFromLines(std::vector<std::string> lines, std::vector<std::string> folders);

    // Crawler, right after buildFolders: groups, file items, totals and
    // sub-folder items; the totals go to Fdrs.cvx when a writer is given.
    void buildDirectoryInformation(const std::vector<PageEntry>& pages, const std::vector<ResourceEntry>& resources,
                                   FolderProgress* progress = nullptr, SiteDataWriter* writer = nullptr);
    // One Fdrs.cvx line per folder with its totals, for the finaliser.
    void logTotals(SiteDataWriter& writer) const;
    // Loader, when no saved totals exist: totals only.
    void recomputeFolderInformation(const std::vector<PageEntry>& pages, const std::vector<ResourceEntry>& resources,
                                    FolderProgress* progress = nullptr);

    // Loader: saved totals (a missing line counts as empty, an unreadable
    // one stays unreadable), empty groups, then file and sub-folder items.
    void setFolderInfoLines(const std::vector<std::string>& lines);
    void makeGroups();
    void addFileItems(const std::vector<PageEntry>& pages, const std::vector<ResourceEntry>& resources);
    // Sub-folder items of every group, from the tree.
    void addSubFolderItems();
    // Whether saved child lists (Nodes.cvx) still describe the tree; when
    // not, they are to be written anew from childLists().
    bool matchesChildLists(const std::vector<std::vector<std::size_t>>& childLists) const;

    // Error re-check: hangs the file into its folder, creating the missing
    // folders in folder order, and adds it to the totals up to the root.
    struct Insertion {
        std::size_t folder = 0;  // the file's folder index
        std::size_t newFolders = 0;
    };
    // nullopt when the address has no folder below a root.
    std::optional<Insertion> insertFile(const FolderFileEntry& file, FolderFileRef ref,
                                        SiteDataWriter* writer = nullptr);

    const std::vector<std::string>& folders() const { return folders_; }  // FolderPathList
    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<FolderNode>& nodes() const { return nodes_; }
    const std::vector<FileListGroup>& groups() const { return groups_; }
    // nullopt for an entry that could not be read.
    const std::vector<std::optional<FolderInfo>>& infos() const { return infos_; }
    std::vector<std::string> infoLines() const;  // FolderInfoList
    std::vector<std::vector<std::size_t>> childLists() const;
    std::optional<std::size_t> indexOf(std::string_view folder) const;
    std::size_t size() const { return folders_.size(); }

    // The sub-folder item of a folder below another.
    FileListItem subFolderItem(std::size_t index) const;

    // Copies the folder list, the totals and the placed nodes in pre-order.
    void storeIn(SiteModel& model) const;

private:

    void reindex();
    void addFileItem(std::size_t index, FolderFileRef ref) { groups_[index].files.push_back(ref); }
    std::size_t insertFolder(std::string folder, int parent);
    void refreshSubFolderItem(std::size_t index);

    std::vector<std::string> folders_;
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> index_;
    std::vector<std::string> lines_;
    std::vector<FolderNode> nodes_;
    std::vector<std::optional<FolderInfo>> infos_;
    std::vector<FileListGroup> groups_;
};

// Folder files of a site data folder, one line per folder in folder order.
void writeFolderList(const std::filesystem::path& file, const std::vector<std::string>& folders);  // Path.cvx
void writeTreeLines(const std::filesystem::path& file, const std::vector<std::string>& lines);     // Tree.cvx
void writeImageIndexes(const std::filesystem::path& file, std::size_t folderCount);             // ImgIdx.cvx
void writeFolderInfo(const std::filesystem::path& file, const std::vector<std::string>& infoLines);  // Folders.cvx
void writeNodes(const std::filesystem::path& file, const std::vector<std::vector<std::size_t>>& childLists);

}  // namespace corvane
