#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sitedata/folder_structure.h"
#include "views/folder_listing.h"

// What the folder tree and the file list show: node texts, icons and
// hints, item texts and hints, captions, the order of the columns, the
// selection status and the file bar's state.
namespace corvane {

namespace folderview {
inline constexpr std::string_view kListTitle = "ファイルリスト";
inline constexpr std::string_view kTreeTitle = "ディレクトリ";
inline constexpr std::string_view kNothingSelected = " ファイルが選択されていません";
inline constexpr std::string_view kNoData = "該当するデータを表示できません。";
inline constexpr std::string_view kErrorCaption = "エラー";
inline constexpr std::string_view kBack = "戻る";
inline constexpr std::string_view kForward = "進む";
inline constexpr std::string_view kSaveAs = "名前を付けて保存";
inline constexpr std::string_view kDownloadAll = "まとめてダウンロード";
inline constexpr std::string_view kSpacingHint = "項目の間隔を調整します";
inline constexpr std::string_view kDefault = "[default]";
}  // namespace folderview

// Icon indexes of the shared image list.
namespace foldericon {
inline constexpr int kFolder = 0;
inline constexpr int kWebRoot = 1;
inline constexpr int kFixedDrive = 2;
inline constexpr int kSecureWebRoot = 3;
inline constexpr int kServer = 12;
inline constexpr int kOpenFolder = 7;
inline constexpr int kGenericFile = 6;
inline constexpr int kFirstFileType = 13;
}  // namespace foldericon

// A file item has the generic file icon or a file-type icon; every other
// item (folder, server) is a folder item.
inline bool isFileItemIcon(int icon) { return icon == foldericon::kGenericFile || icon >= foldericon::kFirstFileType; }

// --- Tree --------------------------------------------------------------

// The name in display form; a host below a web root is decoded as part of
// its whole address.
std::string treeNodeText(const FolderListing& listing, std::size_t node);
int treeNodeIcon(const FolderListing& listing, std::size_t node, bool focused);
// The start folder: the start address without query, file name and
// trailing separator.
bool isStartFolder(std::string_view folderAddress, std::string_view startAddress);
// index + 1, "/", count, " 【", name, "】", CR LF, path.
std::string treeNodeHint(std::size_t folderIndex, std::size_t folderCount, std::string_view name,
                         std::string_view path);
// "１つ上のフォルダ「" parent "」へ" LF "(Ctrl + ↑)"; empty for a root.
std::string upFolderHint(const FolderListing& listing, std::size_t node);

// The list's caption over a folder's group, by caption mode (0 Japanese,
// 1 English, 2 none).
enum class FolderCaptionMode { Japanese = 0, English = 1, None = 2 };
std::string folderCaption(FolderCaptionMode mode, std::string_view name, std::size_t folders, std::size_t files);

// --- Items -------------------------------------------------------------

// Details columns: 0 name, 1 size, 2 type, 3 date, 4 supplement.
inline constexpr int kFileListColumns = 5;
std::string_view fileListHeader(int column);
int fileListColumnWidth(int column);
// The text of a column in details view (the caption without "#%" and
// what follows; "不明" for missing types and dates; "フォルダ" for folders).
std::string fileListText(const FileListItem& item, int column);
std::string typeText(std::string_view type);
std::string dateText(std::string_view date);
bool isMissingDate(std::string_view date);

enum class CaptionColour { Normal, Red, Grey };
CaptionColour captionColour(std::string_view caption);
// The item of the start address (compared without "[default]" and what
// follows) is drawn bold.
bool isStartItem(const FileListItem& item, std::string_view startAddress);
// Address without anything from "[default]" on.
std::string withoutDefault(std::string_view address);

// "1,234 バイト (1.21KB)", "不明" when the size is not a number.
std::string sizeHintText(std::string_view size);
// The pop-up of an item; plain text with CR LF line breaks.
std::string fileItemHint(const FileListItem& item);

// --- Order -------------------------------------------------------------

// Locale-aware, case-sensitive text comparison: <0, 0, >0.
using TextCompare = std::function<int(const std::string&, const std::string&)>;
int localeCompare(const std::string& a, const std::string& b);
// The order of a column with its flag false; the flag true reverses it.
int compareFileItems(const FileListItem& a, const FileListItem& b, int column,
                     const TextCompare& compare = localeCompare);
// A group's positions in the order of a column; stable for equal items.
std::vector<std::size_t> sortedGroup(const FolderListing& listing, std::size_t folderIndex, int column,
                                     bool reversed, const TextCompare& compare = localeCompare);

// --- Selection ---------------------------------------------------------

// " フォルダ x", " ホスト x" or " ファイル x (1,234バイト)".
std::string singleSelectionStatus(const FileListItem& item);
// " N 個のファイルを選択".
std::string multiSelectionStatus(std::size_t count);

enum class FileBarButton { Open, NewOpen, Download, Source, LinkTargets, LinkSources, Properties };
inline constexpr int kFileBarButtons = 7;
struct FileBarState {
    bool enabled[kFileBarButtons] = {};
    int downloadImage = 13;  // 13 one file, 14 several
    std::string downloadHint;
    bool on(FileBarButton b) const { return enabled[static_cast<int>(b)]; }
    bool operator==(const FileBarState&) const = default;
};
// The buttons for the selected items (nothing selected: all off).
FileBarState fileBarState(const std::vector<FileListItem>& selected, bool crawlRunning);

// What opening an item does.
struct OpenRequest {
    enum class Kind { None, StyleSheet, Flash, Preview, Folder };
    Kind kind = Kind::None;
    std::string address;   // Preview: without "[default]" and " (red."...
    std::string referrer;  // Preview: sub-item 7
    std::size_t folderIndex = 0;
    bool operator==(const OpenRequest&) const = default;
};
OpenRequest openRequest(const FolderListing& listing, const FileListItem& item);

// --- Menus -------------------------------------------------------------

// The file list's menu over items.
enum class FileMenuItem { Properties, Open, CopyAddress, Download, LinkSources, SourceAndLinks, LinkTargets, OpenWith, NewWindow };
inline constexpr int kFileMenuItems = 9;
struct FileMenuState {
    bool enabled[kFileMenuItems] = {};
    std::string downloadCaption;  // "名前を付けて保存(&V)" or "まとめてダウンロード(&D)"
    bool on(FileMenuItem i) const { return enabled[static_cast<int>(i)]; }
};
// `focused` is the focused item (the first selected when none has the
// focus); `webFolder` tells whether the shown folder is a web folder.
FileMenuState fileMenuState(const std::vector<FileListItem>& selected, const FileListItem* focused, bool webFolder,
                            bool crawlRunning);

// The tree's menu.
struct TreeMenuState {
    std::string toggleCaption;  // "展開(&A)" or "折りたたみ(&A)"
    bool toggle = false;        // the node has children
    bool folderDownload = false;
    bool properties = false;
    bool treeMap = false;
    bool operator==(const TreeMenuState&) const = default;
};
TreeMenuState treeMenuState(const FolderListing& listing, std::optional<std::size_t> node, bool expanded,
                            bool crawlRunning);

// The addresses a drag out of the list offers, without "[default]".
std::vector<std::string> draggedAddresses(const std::vector<FileListItem>& selected);

}  // namespace corvane
