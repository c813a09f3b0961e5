/*
 * Fills the properties dialog's model, made of a caption, ten labels and an icon key, for a
 * file-list item, a tree folder, a page address or a local file. Each builder starts from
 * designedProperties and overwrites labels by their 1-based number. Server items and host nodes
 * share serverHeader. When a ServerQueries is passed, runServerSteps fills the IP, host-name and
 * software rows through that interface, so NetworkServerQueries does the real resolving and
 * request while other implementations can be substituted. The remaining helpers format sizes,
 * content types, dates and icon keys.
 */
#include "views/properties_view.h"

#include <algorithm>

#include "common/ascii.h"
#include "common/datetime.h"
#include "html/html_entities.h"
#include "platform/name_resolution.h"
#include "sitedata/folder_tree.h"
#include "url/url_encoding.h"
#include "url/file_types.h"
#include "url/url_parts.h"
#include "views/folder_view_texts.h"

namespace corvane {
namespace {

constexpr std::string_view kOwnCaption = "のプロパティ";

// Text without a "#%" marker is returned whole.
std::string_view beforeMarker(std::string_view text) { return text.substr(0, text.find("#%")); }

// Empty text fails this test, so an empty size is kept and suffixed rather than formatted.
bool isDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // Each search resumes after the inserted text, so a replacement containing the searched text
    // is not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The host node's name as stored: its address after "http://".
std::string storedHostName(const std::string& address) {
    // std::min keeps substr in range: if the root is longer than the address, the name is empty
    // instead of substr throwing.
    return address.substr(std::min(address.size(), folderRoot(address).size()));
}

// The stored host name and the one shown differ only for punycode labels.
void serverHeader(PropertiesView& v, const std::string& shown, std::string_view stored) {
    v.icon = propertiesview::kServerIcon;
    v.label(1) = shown;
    // Label2 is set only when the stored name differs from the shown one.
    v.label(2) = shown == stored ? std::string() : std::string(stored);
    v.label(3) = "属性：";
    v.label(4) = "ホスト";
    v.label(5) = "IP アドレス：";
    v.label(7) = "サーバソフト：";
    // Rows 6, 8 and 10 start as unknown; runServerSteps overwrites all three when queries are
    // given.
    v.label(6) = v.label(8) = v.label(10) = std::string(propertiesview::kUnknown);
}

// Date rows of a file: a "$" text is a content digest standing in for a date.
void fileDateRows(PropertiesView& v, std::string_view date, std::string_view missing) {
    // The "$" text itself is shown after the digest caption.
    if (date.starts_with('$')) {
        v.label(9) = "更新日（不明）：";
        v.label(10) = "（ハッシュ値）" + std::string(date);
        return;
    }
    v.label(9) = "更新日：";
    v.label(10) = date.empty() || date == "??" ? std::string(missing) : std::string(date);
}

// Codes 2 to 5 map to drive and network keys; every other code maps to "folder".
std::string shellIconKey(int icon) {
    switch (icon) {
    case 2: return "HD";
    case 3: return "FD";
    case 4: return "CD";
    case 5: return "network";
    default: return "folder";
    }
}

std::string pageTitle(const SiteModel& model, std::string_view address) {
    // Linear scan that returns the first exact address match with its title entity-decoded, or
    // empty when there is none.
    for (const PageEntry& p : model.pages())
        if (p.address == address) return decodeEntitiesForDisplay(p.title);
    return {};
}

}  // namespace

PropertiesView designedProperties() {
    PropertiesView v;
    // Filled in order as Label1..Label10, with Label2 left empty.
    v.labels = {"FileName", "", "ファイルタイプ：", "mime type", "場所：", "file address", "サイズ：", "file size",
                "更新日：", "Last Update"};
    return v;
}

std::string propertiesSizeText(std::string_view size) {
    if (!isDigits(size)) return std::string(size) + " バイト";
    return sizeHintText(size);
}

std::string propertiesTypeText(std::string_view type) {
    std::string text(beforeMarker(type));
    static constexpr std::pair<std::string_view, std::string_view> kFullWidth[] = {
        {"ﾌｫﾙﾀﾞ", "フォルダ"},
        {"ﾛｰｶﾙ ﾃﾞｨｽｸ", "ローカル ディスク"},
        {"ﾘﾑｰﾊﾞﾌﾞﾙ ﾃﾞｨｽｸ", "リムーバブル ディスク"},
        {"CD ﾄﾞﾗｲﾌﾞ", "CD ドライブ"},
        {"ﾈｯﾄﾜｰｸ", "ネットワーク"},
    };
    // Each half-width name is replaced wherever it occurs, in table order.
    for (const auto& [from, to] : kFullWidth) replaceAll(text, from, to);
    return text;
}

std::string fileIconKey(std::string_view name, std::string_view type) {
    std::string_view n = name == folderview::kDefault ? std::string_view("index.html") : name;
    n = n.substr(0, n.find('?'));
    const std::size_t dot = n.rfind('.');
    // A dot needs at least one character after it: "Page.HTM" gives ".htm", while "file." or a
    // name without a dot falls back to the content type.
    if (dot != std::string_view::npos && dot + 1 < n.size()) return asciiLowerCopy(n.substr(dot));
    static constexpr std::pair<std::string_view, std::string_view> kByType[] = {
        {"html", ".html"}, {"plain", ".txt"}, {"javascript", ".js"}, {"jpeg", ".jpg"}, {"gif", ".gif"},
        {"bmp", ".bmp"},   {"png", ".png"},   {"tiff", ".tiff"},     {"wav", ".wav"},  {"xml", ".xml"},
    };
    // The first table entry found in the type wins, so "application/xhtml+xml" matches "html"
    // before "xml"; an unknown type gives empty.
    for (const auto& [part, key] : kByType)
        if (type.find(part) != std::string_view::npos) return std::string(key);
    return {};
}

std::string NetworkServerQueries::ipOf(std::string_view host) { return hostToIp(host); }

std::string NetworkServerQueries::nameOf(std::string_view ip) { return ipToHost(ip); }

std::optional<std::string> NetworkServerQueries::serverSoftware(const std::string& address) {
    // The answer's headers are all that is wanted; the body is never read.
    const auto response = client_.open(HttpRequest{address, {}, std::nullopt});
    // Only the response's Server header is used.
    if (!response) return std::nullopt;
    return response->header("Server");
}

void runServerSteps(PropertiesView& view, const std::string& address, ServerQueries& queries) {
    // The host without its port: "host:port" resolves to nothing.
    const std::string host = hostOf(address);
    // An empty host skips resolving; an empty IP from either path shows unknown.
    const std::string ip = host.empty() ? std::string() : queries.ipOf(host);
    if (ip.empty()) {
        view.label(6) = std::string(propertiesview::kUnknown);
    } else {
        const std::string name = queries.nameOf(ip);
        // An IP with a reverse name shows as "IP (name)", and without one as the IP alone.
        view.label(6) = name.empty() ? ip : ip + " (" + name + ")";
    }
    view.label(10) = "-";
    const auto software = queries.serverSoftware(address);
    // A missing header, or one containing "Error", shows unknown.
    view.label(8) = software && software->find("Error") == std::string::npos ? *software
                                                                            : std::string(propertiesview::kUnknown);
}

PropertiesView itemProperties(const SiteModel& model, const FileListItem& item, std::string_view currentFolder,
                              ServerQueries* queries) {
    PropertiesView v = designedProperties();
    // Any "#%" suffix on the caption is dropped from the name.
    const std::string name(beforeMarker(item.caption));
    // Sub-item 5 is the address used for the server steps and the title lookup.
    const std::string& address = item.subItem(5);
    if (item.icon == foldericon::kServer) {
        // The caption is already the display form of the stored host.
        const std::string shown = displayAddress(name);
        v.caption = shown + std::string(kOwnCaption);
        serverHeader(v, shown, storedHostName(address));
        if (queries) runServerSteps(v, address, *queries);
        return v;
    }
    v.caption = name + std::string(kOwnCaption);
    // An ".ico" anywhere in the name, with an icon index inside the model's list, uses that
    // resource's own picture. Otherwise codes above 5 are keyed by extension and lower codes use
    // the shell keys.
    if (asciiLowerCopy(name).find(".ico") != std::string::npos && item.icon >= 0 &&
        static_cast<std::size_t>(item.icon) < model.iconNames.size())
        v.icon = model.iconNames[static_cast<std::size_t>(item.icon)];
    else if (item.icon > 5)
        v.icon = fileIconKey(name, item.subItem(2));
    else
        v.icon = shellIconKey(item.icon);
    v.label(1) = name;
    // Files get a file-type caption; folders and drives get a kind caption.
    v.label(3) = item.icon > 5 ? "ファイルタイプ：" : "種類：";
    v.label(4) = propertiesTypeText(item.subItem(2));
    v.label(5) = "場所：";
    v.label(6) = displayAddress(currentFolder);
    v.label(7) = "サイズ：";
    v.label(8) = propertiesSizeText(item.subItem(1));
    fileDateRows(v, item.subItem(3), "不明");
    // A plain folder shows sub-item 4 as its second line; an HTML file item shows the page title.
    if (item.icon == foldericon::kFolder && item.subItem(2) == foldertext::kFolderType)
        v.label(2) = item.subItem(4);
    else if (isFileItemIcon(item.icon) && v.label(4).find("html") != std::string::npos)
        v.label(2) = pageTitle(model, address);
    return v;
}

PropertiesView folderProperties(const FolderListing& listing, std::size_t node, ServerQueries* queries) {
    PropertiesView v = designedProperties();
    // at() throws for a node index out of range.
    const FolderTreeNode& n = listing.nodes().at(node);
    const FolderEntry& folder = listing.data(node);
    const std::string shown = treeNodeText(listing, node);
    v.caption = shown + " " + std::string(kOwnCaption);
    // A root node keeps only its caption.
    if (n.parent < 0) return v;
    const auto parent = static_cast<std::size_t>(n.parent);
    // A direct child of a root whose address starts with "http" is treated as a host.
    const bool hostNode = listing.nodes()[parent].parent < 0 && folder.address.starts_with("http");
    if (hostNode) {
        serverHeader(v, shown, storedHostName(folder.address));
        if (queries) runServerSteps(v, folder.address, *queries);
        return v;
    }
    const std::size_t parentFolder = listing.nodes()[parent].folderIndex;
    // The folder is matched by address among its parent's folder items; with no match the view
    // keeps only its caption.
    for (const FileItemRef& ref : listing.group(parentFolder)) {
        if (ref.kind != FileItemRef::Kind::Folder) continue;
        const FileListItem item = listing.item(ref);
        if (item.subItem(5) != folder.address) continue;
        v.icon = "folder";
        v.label(1) = shown;
        v.label(3) = "種類：";
        v.label(4) = "フォルダ";
        v.label(5) = "場所：";
        v.label(6) = listing.data(parent).address;
        v.label(7) = "サイズ：";
        v.label(8) = propertiesSizeText(item.subItem(1));
        v.label(2) = item.subItem(4);
        // A folder's date is the latest of its files; a digest stands for none.
        const std::string& date = item.subItem(3);
        // A digest date leaves Label9 as designed and shows "-".
        if (date.starts_with('$')) {
            v.label(10) = "-";
        } else {
            v.label(9) = "更新日：";
            v.label(10) = date.empty() || date == "??" ? "-" : date;
        }
        return v;
    }
    return v;
}

PagePropertiesResult pageProperties(const SiteModel& model, std::string_view address,
                                    std::optional<std::string_view> documentTitle) {
    PagePropertiesResult result;
    const std::string_view wanted = address.substr(0, address.find('#'));
    struct Row {
        const std::string* type;
        const std::string* size;
        const std::string* date;
        const std::string* title;
    };
    std::optional<Row> row;
    for (const PageEntry& p : model.pages()) {
        // A stored address is compared up to any default-name marker, so a name-less address
        // matches a stored address ending in kDefault. Without the marker, find returns npos and
        // the whole address is compared.
        const std::string_view a = std::string_view(p.address).substr(0, p.address.find(folderview::kDefault));
        if (a == wanted) {
            row = Row{&p.type, &p.size, &p.date, &p.title};
            break;
        }
    }
    // Pages win over resources; a resource row carries no title.
    if (!row) {
        if (const auto r = model.resourceIndexOf(wanted)) {
            const ResourceEntry& e = model.resources()[*r];
            row = Row{&e.type, &e.size, &e.date, nullptr};
        }
    }
    // An address in neither list gets no view, only its external-link row when it has one.
    if (!row) {
        for (std::size_t i = 0; i < model.externalLinks.size(); ++i)
            if (model.externalLinks[i].address == wanted) {
                result.externalLinkRow = i;
                break;
            }
        return result;
    }

    PropertiesView v = designedProperties();
    // A bare host has no path to take a name from.
    const bool folderAddress = wanted.ends_with('/') || (isWebAddress(wanted) && siteRootOf(wanted).empty());
    const std::string_view file = folderAddress ? std::string_view() : fileName(wanted);
    const std::string name = file.empty() || file == folderview::kDefault ? "index.html" : displayAddress(file);
    v.caption = name + std::string(kOwnCaption);
    v.icon = fileIconKey(name, *row->type);
    v.label(1) = name;
    // The preview's title overrides the stored one; Label2 stays empty when neither exists.
    if (documentTitle)
        v.label(2) = std::string(*documentTitle);
    else if (row->title)
        v.label(2) = decodeEntitiesForDisplay(*row->title);
    v.label(4) = std::string(beforeMarker(*row->type));

    std::string_view location = wanted;
    if (!folderAddress) {
        location.remove_suffix(file.size());
        if (location.ends_with('/')) location.remove_suffix(1);
    }
    if (location.starts_with("file://")) location.remove_prefix(7);
    v.label(6) = displayAddress(location);
    v.label(8) = propertiesSizeText(*row->size);

    const std::string_view d = *row->date;
    if (d.starts_with('*')) {
        const auto days = parseDayCount(d.substr(1));
        v.label(9) = "更新日：";
        v.label(10) = days ? formatDateTime(fromDayCount(*days)) : "??";
    } else {
        fileDateRows(v, d, d);
    }
    result.view = std::move(v);
    return result;
}

std::optional<PropertiesView> localFileProperties(const std::filesystem::path& path) {
    std::error_code ec;
    // A path that is not a regular file, or an error while testing it, gives nullopt.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    // An error here does not return early; it is checked when Label10 is filled.
    const auto written = std::filesystem::last_write_time(path, ec);
    PropertiesView v = designedProperties();
    const std::string name = path.filename().string();
    v.caption = name + std::string(kOwnCaption);
    // No content type is passed, so the icon comes from the name alone.
    v.icon = fileIconKey(name, {});
    v.label(1) = name;
    const std::string_view type = systemFileTypes().contentTypeOf(path.extension().string());
    v.label(4) = type.empty() ? "不明" : std::string(type);
    v.label(6) = path.parent_path().string();
    v.label(8) = propertiesSizeText(std::to_string(size));
    v.label(10) = ec ? std::string("不明")
                     : formatDateTime(std::chrono::time_point_cast<TimePoint::duration>(std::chrono::file_clock::to_sys(written)));
    return v;
}

}  // namespace corvane
