#pragma once
#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <optional>
#include <vector>

#include "views/folder_listing.h"

namespace corvane {

// Icons of the shared image list and of file types (by MIME type, from
// the icon theme).
class FolderIcons {
public:
    QIcon icon(int index) const;
    QIcon fileIcon(int index, std::string_view contentType) const;

private:
    mutable QHash<QString, QIcon> byType_;
};

// A plain text as a tool tip: Qt would take a text that looks like markup
// as rich text, so a crawled title could inject markup.
QString plainToolTip(const std::string& text);

// Roles the views read besides the standard ones.
namespace folderrole {
inline constexpr int kAddress = Qt::UserRole + 1;   // sub-item 5
inline constexpr int kIconIndex = Qt::UserRole + 2;
inline constexpr int kFolderIndex = Qt::UserRole + 3;
inline constexpr int kGroupPosition = Qt::UserRole + 4;  // position in the unsorted group
}  // namespace folderrole

// The tree: one model index per node, the node's position as its id.
class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    FolderTreeModel(const FolderListing& listing, const FolderIcons& icons, QObject* parent = nullptr);

    // After the listing was rebuilt.
    void reset();
    void setStartAddress(std::string address) { startAddress_ = std::move(address); }
    void setFocusedNode(std::optional<std::size_t> node);

    QModelIndex indexOfNode(std::size_t node) const;
    std::optional<std::size_t> nodeOf(const QModelIndex& index) const;

    // Check boxes on the nodes, for picking folders.
    void setCheckable(bool on);
    bool checkable() const { return checkable_; }
    const FolderChecks& checks() const { return checks_; }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const FolderListing& listing_;
    const FolderIcons& icons_;
    std::vector<std::size_t> roots_;
    std::vector<int> rowInParent_;
    std::string startAddress_;
    std::optional<std::size_t> focused_;
    bool checkable_ = false;
    FolderChecks checks_;
};

// The group of the current folder, in the order of the last sort.
class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    FileListModel(const FolderListing& listing, const FolderIcons& icons, QObject* parent = nullptr);

    void showFolder(std::optional<std::size_t> folderIndex);
    // Takes rows out of the view (the listing forgets them too).
    void removeRows(std::vector<int> rows, FolderListing& listing);
    std::optional<std::size_t> folder() const { return folder_; }
    void setStartAddress(std::string address) { startAddress_ = std::move(address); }
    // Sorts by a column, reversed or not; the rows keep their group positions.
    void sortBy(int column, bool reversed);

    FileListItem item(int row) const;
    int groupPosition(int row) const;
    int rowOfGroupPosition(int position) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Items are dragged out as addresses (a file drop of URLs).
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    const FolderListing& listing_;
    const FolderIcons& icons_;
    std::optional<std::size_t> folder_;
    std::vector<std::size_t> order_;
    std::vector<int> rowOf_;
    std::string startAddress_;
};

}  // namespace corvane
