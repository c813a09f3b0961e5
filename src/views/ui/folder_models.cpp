/*
 * Provides the folder view's Qt models over a FolderListing, with icons from FolderIcons: a tree
 * of folder nodes and a table of one folder's files. The tree keeps its root nodes and each node's
 * row under its parent, rebuilt by reset, and uses the node index as each QModelIndex's internal
 * id, so parent and data read the listing directly. The file table shows one group of the listing
 * through order_, which maps a displayed row to a group position, and rowOf_, its inverse;
 * showFolder, sortBy and removeRows keep both in step. Both models hold references to the listing
 * and the icons, so these must outlive them.
 */
#include "views/ui/folder_models.h"

#include <QBrush>
#include <QColor>
#include <QFileIconProvider>
#include <QFont>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>
#include <algorithm>
#include <set>

#include "views/folder_view_texts.h"

namespace corvane {
namespace {

// The explicit length keeps every byte of the string, embedded nulls included.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

const QFileIconProvider& provider() {
    // One provider, built on first use, serves every icon lookup.
    static const QFileIconProvider p;
    return p;
}

}  // namespace

QIcon FolderIcons::icon(int index) const {
    switch (index) {
    case foldericon::kFolder: return provider().icon(QFileIconProvider::Folder);
    // A themed icon is preferred, with the provider's icon as the fallback when the theme lacks
    // it.
    case foldericon::kOpenFolder: return QIcon::fromTheme("folder-open", provider().icon(QFileIconProvider::Folder));
    case foldericon::kWebRoot:
    case foldericon::kSecureWebRoot: return QIcon::fromTheme("network-workgroup", provider().icon(QFileIconProvider::Network));
    case foldericon::kFixedDrive: return provider().icon(QFileIconProvider::Drive);
    case 4: return QIcon::fromTheme("drive-removable-media", provider().icon(QFileIconProvider::Drive));
    case 5: return QIcon::fromTheme("folder-remote", provider().icon(QFileIconProvider::Network));
    case foldericon::kServer: return QIcon::fromTheme("network-server", provider().icon(QFileIconProvider::Computer));
    default: return provider().icon(QFileIconProvider::File);
    }
}

QIcon FolderIcons::fileIcon(int index, std::string_view contentType) const {
    // Only a file item's icon index is looked up by content type; any other index gets its fixed
    // icon.
    if (!isFileItemIcon(index)) return icon(index);
    // The content type is cut at the first "#%" and trimmed and lowered, which also makes the
    // cache key: "Text/HTML; charset=utf-8" becomes "text/html; charset=utf-8".
    const QString type = q(std::string(contentType.substr(0, contentType.find("#%")))).trimmed().toLower();
    // byType_ holds one icon per normalised type and is filled from this const method, so the MIME
    // database is asked once per type.
    if (auto it = byType_.constFind(type); it != byType_.constEnd()) return *it;
    QIcon result = provider().icon(QFileIconProvider::File);
    static const QMimeDatabase db;
    // The parameters after ";" are dropped for the lookup, so the example asks for "text/html"; an
    // unknown type keeps the plain file icon.
    const QMimeType mime = db.mimeTypeForName(type.section(';', 0, 0).trimmed());
    // The theme is tried with the type's own icon name, then its generic name, then the file icon
    // is kept.
    if (mime.isValid()) result = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), result));
    byType_.insert(type, result);
    return result;
}

QString plainToolTip(const std::string& text) {
    QString t = q(text);
    // CRs go first so that CRLF becomes one break; the text is HTML-escaped before LF becomes
    // "<br>", so its own markup shows literally while the added tags work, and white-space:pre
    // keeps runs of spaces and stops wrapping.
    t.remove(QLatin1Char('\r'));
    t = t.toHtmlEscaped();
    t.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p style='white-space:pre'>") + t + QStringLiteral("</p>");
}

// --- Tree ---------------------------------------------------------------

FolderTreeModel::FolderTreeModel(const FolderListing& listing, const FolderIcons& icons, QObject* parent)
    : QAbstractItemModel(parent), listing_(listing), icons_(icons) {}

void FolderTreeModel::reset() {
    beginResetModel();
    roots_.clear();
    // The focus and the check marks are cleared together with the structure.
    focused_.reset();
    const auto& nodes = listing_.nodes();
    rowInParent_.assign(nodes.size(), 0);
    checks_.reset(nodes.size());
    // Each root gets its row among roots_ and each child its position in its parent's children, so
    // indexOfNode can build an index for any node without a search.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].parent < 0) {
            rowInParent_[i] = static_cast<int>(roots_.size());
            roots_.push_back(i);
        }
        const auto& children = nodes[i].children;
        for (std::size_t r = 0; r < children.size(); ++r) rowInParent_[children[r]] = static_cast<int>(r);
    }
    endResetModel();
}

void FolderTreeModel::setFocusedNode(std::optional<std::size_t> node) {
    // Setting the same node again does nothing; otherwise the old and the new node are both
    // repainted, since treeNodeIcon is given whether a node is the focused one.
    if (node == focused_) return;
    const auto old = focused_;
    focused_ = node;
    for (auto n : {old, node})
        if (n) {
            const QModelIndex i = indexOfNode(*n);
            emit dataChanged(i, i, {Qt::DecorationRole});
        }
}

void FolderTreeModel::setCheckable(bool on) {
    if (on == checkable_) return;
    // A full reset, because every item's flags and check role change at once.
    beginResetModel();
    checkable_ = on;
    checks_.reset(listing_.nodes().size());
    endResetModel();
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    if (checkable_ && index.isValid()) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool FolderTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const auto node = nodeOf(index);
    if (!checkable_ || role != Qt::CheckStateRole || !node) return false;
    // The value may arrive as a Qt::CheckState or as an int; either way only Checked counts as on.
    const bool on = value.value<Qt::CheckState>() == Qt::Checked || value.toInt() == Qt::Checked;
    // checks_.set returns the nodes it reports as changed, which may include others than the one
    // set; each is repainted.
    for (std::size_t n : checks_.set(listing_, *node, on)) {
        const QModelIndex i = indexOfNode(n);
        emit dataChanged(i, i, {Qt::CheckStateRole});
    }
    return true;
}

QModelIndex FolderTreeModel::indexOfNode(std::size_t node) const {
    // A node outside the listing gives an invalid index.
    if (node >= listing_.nodes().size()) return {};
    return createIndex(rowInParent_[node], 0, static_cast<quintptr>(node));
}

std::optional<std::size_t> FolderTreeModel::nodeOf(const QModelIndex& index) const {
    // An index from another model, whose internal id would mean nothing here, gives nullopt.
    if (!index.isValid() || index.model() != this) return std::nullopt;
    return static_cast<std::size_t>(index.internalId());
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // The tree has only column 0.
    if (row < 0 || column != 0) return {};
    if (!parent.isValid()) {
        if (static_cast<std::size_t>(row) >= roots_.size()) return {};
        return createIndex(row, 0, static_cast<quintptr>(roots_[static_cast<std::size_t>(row)]));
    }
    // The parent's internal id is its node index, so its children come straight from the listing.
    const auto& children = listing_.nodes()[parent.internalId()].children;
    if (static_cast<std::size_t>(row) >= children.size()) return {};
    return createIndex(row, 0, static_cast<quintptr>(children[static_cast<std::size_t>(row)]));
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    // A negative parent marks a root, whose parent is the invalid index.
    const int p = listing_.nodes()[child.internalId()].parent;
    if (p < 0) return {};
    return indexOfNode(static_cast<std::size_t>(p));
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(roots_.size());
    if (parent.column() != 0) return 0;
    return static_cast<int>(listing_.nodes()[parent.internalId()].children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    const auto node = nodeOf(index);
    if (!node || *node >= listing_.nodes().size()) return {};
    switch (role) {
    case Qt::DisplayRole: return q(treeNodeText(listing_, *node));
    case Qt::DecorationRole: return icons_.icon(treeNodeIcon(listing_, *node, focused_ == node));
    case Qt::FontRole:
        // The node whose address is the start address is shown bold.
        if (isStartFolder(listing_.data(*node).address, startAddress_)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ToolTipRole:
        return plainToolTip(treeNodeHint(listing_.nodes()[*node].folderIndex, listing_.folderCount(),
                                         treeNodeText(listing_, *node), listing_.data(*node).address));
    case Qt::CheckStateRole:
        if (!checkable_) return {};
        // Without the checkable mode no check state is given, so no check boxes appear.
        return checks_.checked(*node) ? Qt::Checked : Qt::Unchecked;
    // The custom roles hand callers the raw address, folder index and icon index.
    case folderrole::kAddress: return q(listing_.data(*node).address);
    case folderrole::kFolderIndex: return static_cast<qulonglong>(listing_.nodes()[*node].folderIndex);
    case folderrole::kIconIndex: return treeNodeIcon(listing_, *node, focused_ == node);
    default: return {};
    }
}

// --- File list ----------------------------------------------------------

FileListModel::FileListModel(const FolderListing& listing, const FolderIcons& icons, QObject* parent)
    : QAbstractTableModel(parent), listing_(listing), icons_(icons) {}

void FileListModel::showFolder(std::optional<std::size_t> folderIndex) {
    beginResetModel();
    folder_ = folderIndex;
    // No folder gives an empty table.
    const std::size_t n = folder_ ? listing_.group(*folder_).size() : 0;
    order_.resize(n);
    rowOf_.resize(n);
    // Row i shows group position i until sortBy reorders them.
    for (std::size_t i = 0; i < n; ++i) {
        order_[i] = i;
        rowOf_[i] = static_cast<int>(i);
    }
    endResetModel();
}

void FileListModel::removeRows(std::vector<int> rows, FolderListing& listing) {
    if (!folder_ || rows.empty()) return;
    std::vector<std::size_t> positions;
    // Rows outside the table are skipped; positions holds the group positions the remaining rows
    // show.
    for (int r : rows)
        if (r >= 0 && static_cast<std::size_t>(r) < order_.size()) positions.push_back(order_[static_cast<std::size_t>(r)]);
    // The rows left keep their order; group positions above a removed one move up.
    std::vector<std::size_t> kept;
    std::vector<std::size_t> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t p : order_) {
        if (std::binary_search(sorted.begin(), sorted.end(), p)) continue;
        // For example, order_ {3,0,2,1} with the rows showing 0 and 2 removed keeps 3 and 1: 3 has
        // two removed positions below it and becomes 1, 1 has one and becomes 0, so the new order
        // is {1,0}.
        kept.push_back(p - static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), p) - sorted.begin()));
    }
    beginResetModel();
    // The listing changes between beginResetModel and endResetModel, so no view reads a row
    // through the old maps after its item is gone.
    listing.removeItems(*folder_, positions);
    order_ = std::move(kept);
    rowOf_.assign(order_.size(), 0);
    // rowOf_ is rebuilt as the inverse of the new order.
    for (std::size_t r = 0; r < order_.size(); ++r) rowOf_[order_[r]] = static_cast<int>(r);
    endResetModel();
}

void FileListModel::sortBy(int column, bool reversed) {
    if (!folder_) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The persistent indexes, such as the selection and current item, are noted by group position
    // before the order changes and moved to the rows those positions hold afterwards, so they
    // follow their items through the sort.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> positions;
    positions.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& i : before) positions.push_back(order_[static_cast<std::size_t>(i.row())]);
    order_ = sortedGroup(listing_, *folder_, column, reversed);
    for (std::size_t r = 0; r < order_.size(); ++r) rowOf_[order_[r]] = static_cast<int>(r);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k)
        after.push_back(index(rowOf_[positions[static_cast<std::size_t>(k)]], before[k].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

FileListItem FileListModel::item(int row) const {
    // No folder or a row outside the table gives a default item.
    if (!folder_ || row < 0 || static_cast<std::size_t>(row) >= order_.size()) return {};
    return listing_.item(*folder_, order_[static_cast<std::size_t>(row)]);
}

int FileListModel::groupPosition(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= order_.size()) return -1;
    return static_cast<int>(order_[static_cast<std::size_t>(row)]);
}

int FileListModel::rowOfGroupPosition(int position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= rowOf_.size()) return -1;
    return rowOf_[static_cast<std::size_t>(position)];
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kFileListColumns; }

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !folder_) return {};
    const int row = index.row();
    if (row < 0 || static_cast<std::size_t>(row) >= order_.size()) return {};
    switch (role) {
    case Qt::DisplayRole: return q(fileListText(item(row), index.column()));
    case Qt::DecorationRole: {
        if (index.column() != 0) return {};
        const FileListItem it = item(row);
        // Sub-item 2 is passed as the content type for the icon lookup.
        return icons_.fileIcon(it.icon, it.subItem(2));
    }
    case Qt::ForegroundRole: {
        if (index.column() != 0) return {};
        // captionColour decides the first column's colour; Normal leaves the view's own.
        switch (captionColour(item(row).caption)) {
        case CaptionColour::Red: return QBrush(Qt::red);
        case CaptionColour::Grey: return QBrush(Qt::gray);
        case CaptionColour::Normal: return {};
        }
        return {};
    }
    case Qt::FontRole:
        if (index.column() == 0 && isStartItem(item(row), startAddress_)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ToolTipRole: return plainToolTip(fileItemHint(item(row)));
    case Qt::TextAlignmentRole:
        // The second column is right-aligned.
        if (index.column() == 1) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    // The address role reads sub-item 5.
    case folderrole::kAddress: return q(item(row).subItem(5));
    case folderrole::kIconIndex: return item(row).icon;
    case folderrole::kGroupPosition: return groupPosition(row);
    default: return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return q(std::string(fileListHeader(section)));
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Every valid item can be dragged.
    if (index.isValid()) f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList FileListModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

Qt::DropActions FileListModel::supportedDragActions() const { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }

QMimeData* FileListModel::mimeData(const QModelIndexList& indexes) const {
    std::set<int> rows;
    // The set gives each row once and in ascending order, though the selection holds one index per
    // column.
    for (const QModelIndex& i : indexes) rows.insert(i.row());
    std::vector<FileListItem> items;
    for (int r : rows) items.push_back(item(r));
    QList<QUrl> urls;
    for (const std::string& a : draggedAddresses(items)) {
        const QString text = q(a);
        // An address starting with "/" is a local path and becomes a file URL; anything else is
        // parsed tolerantly as a URL.
        urls << (text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(text) : QUrl(text, QUrl::TolerantMode));
    }
    // The returned QMimeData is handed to Qt, which takes ownership of it for the drag.
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

}  // namespace corvane
