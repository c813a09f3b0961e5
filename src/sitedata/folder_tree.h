#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sitedata/folder_lines.h"
#include "sitedata/site_records.h"

// The folder structure rebuilt from the folders of the crawled files.
namespace corvane {

// "http://" or "https://" (the scheme up to "//") for a web folder, "/"
// for a local one; empty when the text has neither.
std::string folderRoot(std::string_view folder);
// The folder one level up: the root for a host or a top local folder;
// empty for a root and for a text without a root.
std::string_view parentFolder(std::string_view folder);
// 0 for a root, else the number of segments after the root.
int folderDepth(std::string_view folder);

// Where the long folder steps report; the texts are shown as they are.
class FolderProgress {
public:
    virtual ~FolderProgress() = default;
    // A status bar text.
    virtual void status(std::string_view text) { (void)text; }
    // A progress window text with a bar running from 0 to `total`.
    virtual void begin(std::string_view text, std::size_t total) { (void)text, (void)total; }
    virtual void advance(std::size_t done) { (void)done; }
    virtual void end() {}
};

namespace foldertext {
inline constexpr std::string_view kCollecting = "フォルダ生成の準備をしています...";
inline constexpr std::string_view kMakingLines = "フォルダを生成しています...";
inline constexpr std::string_view kDirectoryInit = "ディレクトリ情報を初期化しています...";
inline constexpr std::string_view kDirectoryPrepare = "ディレクトリ情報を準備しています...";
inline constexpr std::string_view kDirectoryMake = "ディレクトリ情報を作成しています...";
inline constexpr std::string_view kFolderInfoInit = "フォルダ情報を初期化しています...";
inline constexpr std::string_view kFolderInfoMake = "フォルダ情報を作成しています...";
}  // namespace foldertext

// Every folder with all its ancestors up to its root, each once, in folder
// order (each folder followed by its whole subtree): the folder list.
std::vector<std::string> collectFolders(const std::vector<std::string>& fileFolders,
                                        FolderProgress* progress = nullptr);

// The work lines of Pth.cvx for folders that hold files: per folder its
// root, itself, then its ancestors from the nearest up.
std::vector<std::string> folderWorkLines(const std::vector<std::string>& fileFolders);

// Depth times one blank and the last segment; a root is its own text.
std::string treeLine(std::string_view folder);
std::vector<std::string> treeLines(const std::vector<std::string>& folders, FolderProgress* progress = nullptr);

// One node per tree line, at the line's position (= folder index).
struct FolderNode {
    FolderEntry data;  // name, address, stored icon, folder index
    int depth = 0;
    int parent = -1;                    // folder index; -1 for a root
    std::vector<std::size_t> children;  // folder indexes, ascending
    bool placed = false;                // false: the line was dropped
};

// Places each line below the nearest earlier line one level up; a line
// whose level cannot be placed is kept unplaced. With a folder list there
// is one node per entry: line i takes entry i as its address, lines past
// its end are left out and entries without a line stay unplaced.
std::vector<FolderNode> buildTreeFromLines(const std::vector<std::string>& lines,
                                           const std::vector<std::string>* folders = nullptr);

// What one file adds to its folder.
struct FolderFile {
    std::size_t folder = 0;         // folder index
    std::string size;               // counted only when a whole number
    std::optional<double> dayCount; // the file's date, when known
};

// The day count of a date value: "*" and a number, or a bare number.
// Digests ("$..."), "??" and empty texts carry no date.
std::optional<double> fileDayCount(std::string_view dateValue);
// Adds one file of `size` (counted when a whole number) and date.
void addFile(FolderInfo& info, std::string_view size, std::optional<double> dayCount);
// Adds a finished subtree's totals.
void addTotals(FolderInfo& into, const FolderInfo& from);

// Totals per folder over its whole subtree: files of each folder first,
// then every folder rolled into its parent from the last index to the
// first. `parents` gives each folder's parent index, -1 for a root.
std::vector<FolderInfo> folderTotals(std::size_t folderCount, const std::vector<int>& parents,
                                     const std::vector<FolderFile>& files);

// The icon a folder node is drawn with.
int folderNodeIcon(const std::vector<FolderNode>& nodes, std::size_t index, bool focused);

// "ディレクトリ (" + count + ")".
std::string directoryCaption(std::size_t folderCount);

}  // namespace corvane
