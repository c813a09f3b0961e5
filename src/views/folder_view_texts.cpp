/*
 * Produces what the folder views show and enable, using a FolderListing built beforehand: tree
 * node texts, icons and hints, file list column texts, tooltips and captions, the sort order of a
 * group, selection status texts, toolbar, menu and context states, and the request made when an
 * item is opened. The functions keep no state. File items are read through FileListItem::subItem;
 * the slots used are 1 size, 2 type, 3 date, 4 title, 5 address, 6 day count and 7 referrer.
 */
#include "views/folder_view_texts.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "common/ascii.h"
#include "common/numbers.h"
#include "sitedata/folder_tree.h"
#include "html/html_entities.h"
#include "url/url_encoding.h"
#include "url/url_parts.h"

namespace corvane {
namespace {

// Line breaks inside the hint texts.
constexpr std::string_view kCrLf = "\r\n";

// Cuts the text at the first "#%"; a text without the marker is returned whole.
std::string_view beforeMarker(std::string_view text) { return text.substr(0, text.find("#%")); }

// Only non-empty strings of ASCII digits pass, so signs, separators and spaces fail.
bool isNumber(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A size as a number; anything else counts 0.
double sizeValue(std::string_view s) {
    // The value is accumulated in a double, so a long digit string does not overflow an integer.
    if (!isNumber(s)) return 0;
    double v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

double dateValue(const FileListItem& item) {
    // A missing date and an unparsable day count both give 0, which makes such items sort last in
    // the newest-first date order.
    if (isMissingDate(item.subItem(3))) return 0;
    return fileDayCount(item.subItem(6)).value_or(0);
}

int threeWay(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool isFolderIcon(int icon) { return icon == foldericon::kFolder; }

std::string hintType(std::string_view type) {
    if (type == foldertext::kFolderType) return "フォルダ";
    return std::string(beforeMarker(type));
}

std::string hintDate(std::string_view date) {
    // Unlike isMissingDate, this passes an empty date through as an empty text.
    if (date == "??" || date.starts_with('$')) return "不明";
    return std::string(date);
}

// True when the node's parent is a root whose address starts with "http".
bool hasWebRootParent(const FolderListing& listing, std::size_t node) {
    const int p = listing.nodes()[node].parent;
    return p >= 0 && listing.nodes()[static_cast<std::size_t>(p)].parent < 0 &&
           listing.data(static_cast<std::size_t>(p)).address.starts_with("http");
}

}  // namespace

// Below a web root the text is the decoded address without its folderRoot prefix, as subFolderItem
// does for captions.
std::string treeNodeText(const FolderListing& listing, std::size_t node) {
    const FolderEntry& d = listing.data(node);
    if (hasWebRootParent(listing, node)) {
        const std::string shown = displayAddress(d.address);
        return shown.substr(folderRoot(shown).size());
    }
    return displayAddress(d.name);
}

int treeNodeIcon(const FolderListing& listing, std::size_t node, bool focused) {
    const FolderTreeNode& n = listing.nodes().at(node);
    const FolderEntry& d = listing.data(node);
    int icon = d.icon;
    // Roots take a drive or web-root icon and the roots' children take a server or folder icon;
    // deeper nodes keep the icon of their record.
    if (n.parent < 0) {
        if (d.address.starts_with("http"))
            icon = d.address.starts_with("https://") ? foldericon::kSecureWebRoot : foldericon::kWebRoot;
        else
            icon = foldericon::kFixedDrive;  // the file system's root
    } else if (listing.nodes()[static_cast<std::size_t>(n.parent)].parent < 0) {
        icon = d.address.starts_with("http") ? foldericon::kServer : foldericon::kFolder;
    }
    // Only the plain folder icon has an open form; other icons look the same when focused.
    if (icon == foldericon::kFolder && focused) return foldericon::kOpenFolder;
    return icon;
}

bool isStartFolder(std::string_view folderAddress, std::string_view startAddress) {
    // An empty start address never matches, not even a folder whose address equals folderOf of an
    // empty string.
    if (startAddress.empty()) return false;
    return folderAddress == folderOf(startAddress);
}

std::string treeNodeHint(std::size_t folderIndex, std::size_t folderCount, std::string_view name,
                         std::string_view path) {
    // The folder number is 1-based. Example: folder index 2 of 10 named "img" gives "3/10 【img】",
    // a line break, then the decoded path.
    return std::to_string(folderIndex + 1) + "/" + std::to_string(folderCount) + " 【" + std::string(name) + "】" +
           std::string(kCrLf) + displayAddress(path);
}

std::string upFolderHint(const FolderListing& listing, std::size_t node) {
    const int p = listing.nodes().at(node).parent;
    // A root has no folder above it, so its hint is empty.
    if (p < 0) return {};
    return "１つ上のフォルダ「" + treeNodeText(listing, static_cast<std::size_t>(p)) + "」へ\n(Ctrl + ↑)";
}

std::string folderCaption(FolderCaptionMode mode, std::string_view name, std::size_t folders, std::size_t files) {
    const std::string n(name);
    const std::string fo = groupThousands(static_cast<std::int64_t>(folders));
    const std::string fi = groupThousands(static_cast<std::int64_t>(files));
    switch (mode) {
    case FolderCaptionMode::Japanese:
        // The folder count is left out when there are no sub-folders.
        if (folders > 0) return "【" + n + "】  - " + fo + "個のフォルダ、" + fi + "個のファイル -";
        return "【" + n + "】  - " + fi + "個のファイル -";
    case FolderCaptionMode::English:
        if (folders > 0) return "[ " + n + " ]  - " + fo + " folders  " + fi + " files -";
        return "[ " + n + " ]  - " + fi + " files -";
    case FolderCaptionMode::None: break;
    }
    return {};
}

std::string_view fileListHeader(int column) {
    static constexpr std::string_view headers[] = {"名前", "サイズ", "ファイルの種類", "更新日時", "補足情報"};
    // Out-of-range columns give an empty header; fileListColumnWidth gives 0 for them.
    return column >= 0 && column < kFileListColumns ? headers[column] : std::string_view{};
}

int fileListColumnWidth(int column) {
    static constexpr int widths[] = {250, 110, 140, 220, 224};
    return column >= 0 && column < kFileListColumns ? widths[column] : 0;
}

bool isMissingDate(std::string_view date) { return date.empty() || date == "??" || date.starts_with('$'); }

std::string typeText(std::string_view type) {
    if (type == "??") return "不明";
    if (type == foldertext::kFolderType) return "フォルダ";
    return std::string(beforeMarker(type));
}

std::string dateText(std::string_view date) { return isMissingDate(date) ? "不明" : std::string(date); }

// Column 0 shows the caption up to its marker; column i shows subItem(i), where type and date are
// turned into readable words and size and column 4 are shown as they are.
std::string fileListText(const FileListItem& item, int column) {
    switch (column) {
    case 0: return std::string(beforeMarker(item.caption));
    case 1: return item.subItem(1);
    case 2: return typeText(item.subItem(2));
    case 3: return dateText(item.subItem(3));
    case 4: return item.subItem(4);
    default: return {};
    }
}

CaptionColour captionColour(std::string_view caption) {
    if (caption == folderview::kDefault) return CaptionColour::Red;
    // An exact default caption is red; a caption that begins with "[default]." is grey.
    if (caption.starts_with("[default].")) return CaptionColour::Grey;
    return CaptionColour::Normal;
}

std::string withoutDefault(std::string_view address) {
    // Cuts at the first default marker; an address without one is returned whole.
    return std::string(address.substr(0, address.find(folderview::kDefault)));
}

bool isStartItem(const FileListItem& item, std::string_view startAddress) {
    return !startAddress.empty() && withoutDefault(item.subItem(5)) == startAddress;
}

// Example: "1536" divided by 1024 gives 1.5, which is rounded and shown in a KB suffix after the
// grouped byte count. Sizes from 1048576 up use MB, and sizes below 1024 get no suffix.
std::string sizeHintText(std::string_view size) {
    if (!isNumber(size)) return "不明";
    std::string text = groupThousands(size) + " バイト";
    const double bytes = sizeValue(size);
    if (bytes >= 1048576)
        text += " (" + shortestDecimal(roundTwoStage(bytes / 1048576)) + "MB)";
    else if (bytes >= 1024)
        text += " (" + shortestDecimal(roundTwoStage(bytes / 1024)) + "KB)";
    return text;
}

std::string fileItemHint(const FileListItem& item) {
    const std::string caption(beforeMarker(item.caption));
    std::string hint = "【" + caption + "】" + std::string(kCrLf);
    // For file items the hint adds a title line, and its last line is the decoded address without
    // the default marker. Other items end with subItem(4) as it stands.
    const bool file = isFileItemIcon(item.icon);
    if (file) {
        const std::string title = decodeEntitiesForDisplay(item.subItem(4));
        // A resource has no title; no empty line stands for it.
        if (!title.empty() && title != caption) hint += title + std::string(kCrLf);
    }
    hint += "ファイルの種類：" + hintType(item.subItem(2)) + std::string(kCrLf);
    hint += "更新日時：" + hintDate(item.subItem(3)) + std::string(kCrLf);
    hint += "サイズ：" + sizeHintText(item.subItem(1)) + std::string(kCrLf);
    hint += file ? displayAddress(withoutDefault(item.subItem(5))) : item.subItem(4);
    return hint;
}

int localeCompare(const std::string& a, const std::string& b) {
    // The result follows the C library's current collation locale and is reduced to -1, 0 or 1.
    const int c = std::strcoll(a.c_str(), b.c_str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareFileItems(const FileListItem& a, const FileListItem& b, int column, const TextCompare& compare) {
    // Ordering by kind comes before the column's own ordering.
    const auto kindFirst = [&](bool aFirst, bool bFirst) { return aFirst == bFirst ? 0 : (aFirst ? -1 : 1); };
    switch (column) {
    case 0:
        if (int k = kindFirst(isFolderIcon(a.icon), isFolderIcon(b.icon))) return k;
        return compare(a.caption, b.caption);
    case 1:
        // Folders follow every file, whatever the file's size.
        if (int k = kindFirst(isFileItemIcon(a.icon), isFileItemIcon(b.icon))) return k;
        return threeWay(sizeValue(a.subItem(1)), sizeValue(b.subItem(1)));
    case 2:
        if (int k = kindFirst(isFolderIcon(a.icon), isFolderIcon(b.icon))) return k;
        if (int t = compare(a.subItem(2), b.subItem(2))) return t;
        return compare(a.caption, b.caption);
    case 3:
        // Non-file items come before files here. Files are ordered newest first, because the
        // arguments are swapped: day 200 sorts before day 100.
        if (int k = kindFirst(!isFileItemIcon(a.icon), !isFileItemIcon(b.icon))) return k;
        return threeWay(dateValue(b), dateValue(a));
    case 4:
        if (int k = kindFirst(isFolderIcon(a.icon), isFolderIcon(b.icon))) return k;
        return compare(a.subItem(4), b.subItem(4));
    default: return 0;
    }
}

std::vector<std::size_t> sortedGroup(const FolderListing& listing, std::size_t folderIndex, int column,
                                     bool reversed, const TextCompare& compare) {
    const auto& group = listing.group(folderIndex);
    std::vector<FileListItem> items;
    items.reserve(group.size());
    // Each item is built once before sorting, not on every comparison.
    for (const auto& ref : group) items.push_back(listing.item(ref));
    // The result holds positions in the group, not items; stable_sort keeps equal items in group
    // order.
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return compareFileItems(items[x], items[y], column, compare) < 0;
    });
    // Exactly reversed, equal items included.
    if (reversed) std::reverse(order.begin(), order.end());
    return order;
}

std::string singleSelectionStatus(const FileListItem& item) {
    const std::string caption(beforeMarker(item.caption));
    if (item.icon == foldericon::kFolder) return " フォルダ " + caption;
    if (item.icon == foldericon::kServer) return " ホスト " + caption;
    // Any icon other than folder or server is treated as a file, and its size is shown grouped.
    return " ファイル " + caption + " (" + groupThousands(item.subItem(1)) + "バイト)";
}

std::string multiSelectionStatus(std::size_t count) { return " " + std::to_string(count) + " 個のファイルを選択"; }

FileBarState fileBarState(const std::vector<FileListItem>& selected, bool crawlRunning) {
    FileBarState s;
    // An empty selection leaves every button in its default state.
    if (selected.empty()) return s;
    const FileListItem& first = selected.front();
    const bool typed = first.icon >= foldericon::kFirstFileType;
    // Download needs an "http" address on the first selected item, a typed icon, and no crawl
    // running.
    const bool downloadable = first.subItem(5).find("http") != std::string::npos && typed && !crawlRunning;
    auto set = [&](FileBarButton b, bool on) { s.enabled[static_cast<int>(b)] = on; };
    // With several items selected, only Download is set, judged by the first item, together with
    // the download-all image and hint.
    if (selected.size() > 1) {
        set(FileBarButton::Download, downloadable);
        s.downloadImage = 14;
        s.downloadHint = folderview::kDownloadAll;
        return s;
    }
    const bool html = first.subItem(2).find("htm") != std::string::npos;
    set(FileBarButton::Source, html);
    set(FileBarButton::LinkSources, typed && !crawlRunning);
    set(FileBarButton::Properties, true);
    set(FileBarButton::Open, true);
    set(FileBarButton::NewOpen, typed);
    set(FileBarButton::Download, downloadable);
    s.downloadImage = 13;
    s.downloadHint = folderview::kSaveAs;
    set(FileBarButton::LinkTargets, s.on(FileBarButton::LinkSources) && html);
    return s;
}

OpenRequest openRequest(const FolderListing& listing, const FileListItem& item) {
    OpenRequest r;
    const std::string& address = item.subItem(5);
    if (isFileItemIcon(item.icon)) {
        // The lower-case caption picks the viewer: ".css" opens a style sheet, ".swf" opens Flash,
        // and anything else opens a preview. For a preview the default marker and anything from "
        // (red." on are cut from the address, and the referrer is passed along.
        const std::string name = asciiLowerCopy(beforeMarker(item.caption));
        r.address = address;
        if (name.ends_with(".css")) {
            r.kind = OpenRequest::Kind::StyleSheet;
        } else if (name.ends_with(".swf")) {
            r.kind = OpenRequest::Kind::Flash;
        } else {
            r.kind = OpenRequest::Kind::Preview;
            std::string a = withoutDefault(address);
            r.address = a.substr(0, a.find(" (red."));
            r.referrer = item.subItem(7);
        }
        return r;
    }
    // A folder item is looked up by its address in the folder list first, then among the nodes; if
    // neither finds it, the request keeps its default kind.
    if (auto i = listing.folderIndexOf(address)) {
        r.kind = OpenRequest::Kind::Folder;
        r.folderIndex = *i;
        return r;
    }
    for (std::size_t n = 0; n < listing.nodes().size(); ++n)
        if (listing.data(n).address == address) {
            r.kind = OpenRequest::Kind::Folder;
            r.folderIndex = listing.nodes()[n].folderIndex;
            return r;
        }
    return r;
}

FileMenuState fileMenuState(const std::vector<FileListItem>& selected, const FileListItem* focused, bool webFolder,
                            bool crawlRunning) {
    FileMenuState m;
    const bool one = selected.size() == 1;
    // The caption is set before the empty check, so it is filled even with nothing selected.
    m.downloadCaption = selected.size() > 1 ? "まとめてダウンロード(&D)" : "名前を付けて保存(&V)";
    if (selected.empty()) return m;
    // Without a focused item the first selected one stands in. Download and NewWindow follow the
    // focused item, while the type and the other typed checks use the first selected item.
    if (!focused) focused = &selected.front();
    auto set = [&](FileMenuItem i, bool on) { m.enabled[static_cast<int>(i)] = on; };
    const bool typed = focused->icon >= foldericon::kFirstFileType;
    const std::string& type = selected.front().subItem(2);
    const bool readable = type.find("htm") != std::string::npos || type.find("css") != std::string::npos ||
                          type.find("xml") != std::string::npos;
    const bool oneTyped = one && selected.front().icon >= foldericon::kFirstFileType;
    set(FileMenuItem::Properties, one);
    set(FileMenuItem::Open, one);
    set(FileMenuItem::CopyAddress, one);
    set(FileMenuItem::Download, typed && webFolder && !crawlRunning);
    set(FileMenuItem::LinkSources, oneTyped && !crawlRunning);
    set(FileMenuItem::SourceAndLinks, one && readable);
    set(FileMenuItem::LinkTargets, one && readable && !crawlRunning);
    set(FileMenuItem::OpenWith, oneTyped);
    set(FileMenuItem::NewWindow, typed);
    return m;
}

TreeMenuState treeMenuState(const FolderListing& listing, std::optional<std::size_t> node, bool expanded,
                            bool crawlRunning) {
    TreeMenuState m;
    m.toggleCaption = expanded ? "折りたたみ(&A)" : "展開(&A)";
    // A missing or out-of-range node keeps only the toggle caption; every other entry stays at its
    // default.
    if (!node || *node >= listing.nodes().size()) return m;
    const FolderTreeNode& n = listing.nodes()[*node];
    m.toggle = !n.children.empty();
    m.folderDownload = listing.data(*node).address.starts_with("http") && !crawlRunning;
    m.properties = n.parent >= 0;
    m.treeMap = !crawlRunning;
    return m;
}

std::vector<std::string> draggedAddresses(const std::vector<FileListItem>& selected) {
    std::vector<std::string> out;
    out.reserve(selected.size());
    // One address per selected item, in selection order, each cut at the default marker.
    for (const auto& item : selected) out.push_back(withoutDefault(item.subItem(5)));
    return out;
}

}  // namespace corvane
