#pragma once
#include <QHash>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "views/folder_history.h"
#include "views/folder_listing.h"
#include "views/folder_view_texts.h"

class QAbstractItemView;
class QAction;
class QItemSelectionModel;
class QLabel;
class QListView;
class QMenu;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTableView;
class QToolButton;
class QTreeView;

namespace corvane {

class FileListModel;
class FolderIcons;
class FolderTreeModel;

// The folder tree (`Tree`) with the file list (`FLList`) of the folder that
// has the focus, the file bar above it and the folder history.
class FolderPane : public QWidget {
    Q_OBJECT
public:
    // In the list view's own numbering.
    enum class ViewMode { SmallIcons = 1, List = 2, Details = 3 };

    explicit FolderPane(QWidget* parent = nullptr);
    ~FolderPane() override;

    // Shows the folders of a model (null: nothing); call reload() after the
    // model's folders or lists changed. The history starts anew.
    void setModel(const SiteModel* model);
    void reload();
    void clear();
    // While a crawl runs the tree does not follow the focus.
    void setCrawlRunning(bool running);

    // Selects the folder of a page or resource address and its file item,
    // as a row selected in a list does; no fileSelected() follows. False
    // when the address has no file item.
    bool selectAddress(const std::string& address);
    // Selects, shows and focuses the node of a folder index.
    bool selectFolder(std::size_t folderIndex);

    void goBack();
    void goForward();
    void goUp();
    void followHistory(std::size_t position);
    void openCurrent();

    void setViewMode(ViewMode mode);
    ViewMode viewMode() const { return viewMode_; }
    // Toggles the column's direction and sorts by it.
    void sortByColumn(int column);
    void setCaptionMode(FolderCaptionMode mode);
    FolderCaptionMode captionMode() const { return captionMode_; }
    void selectAllFiles();
    void invertSelection();
    // Puts the one selected item's address, without "[default]", on the clipboard.
    void copyAddress();
    // Del: the selected items, or the focused tree node with its children,
    // leave the view; the data stays.
    void removeSelectedItems();
    void hideTreeNode(std::size_t node);
    // Opens an item with a single click (the setting open_by_singleclick).
    void setOpenBySingleClick(bool on) { openBySingleClick_ = on; }
    // The tree panel ("×" on its title hides it); the file list stays.
    void setTreeVisible(bool visible);
    bool treeVisible() const;
    // The tree panel's width beside the file list.
    int treeWidth() const;
    void setTreeWidth(int width);
    // Font size of the tree and the list together (9, 10 or 11 points).
    void setFontPointSize(int points);
    int fontPointSize() const;
    // Check boxes on the tree's nodes; the folder indexes of checked nodes.
    void setTreeCheckable(bool on);
    std::vector<std::size_t> checkedFolders() const;
    // While the preview shows a page outside the site: both views in the
    // inactive colours, the list's selection cleared.
    void setDimmed(bool dimmed);
    bool dimmed() const { return dimmed_; }
    // After one of the window's dialogs: Enter opens nothing until the
    // list is entered again or the folder changes.
    void holdEnter() { enterHeld_ = true; }

    // The context menus as they would open now: over the selected items or
    // the list's background, and over a tree node. The caller owns them.
    QMenu* makeFileMenu(bool overItem);
    QMenu* makeTreeMenu(std::optional<std::size_t> node);
    // Adds the pane's items to a window's View menu: the list's views, its
    // order, the folder caption, and the tree's visibility and font size.
    void addViewItems(QMenu* menu);

    // State and parts, for the window and for tests.
    const FolderListing& listing() const { return listing_; }
    const FolderHistory& history() const { return history_; }
    std::optional<std::size_t> currentFolder() const;
    // The selected items' addresses in list order.
    QStringList selectedAddresses() const;
    QString statusText() const;
    QString captionText() const;
    QTreeView* tree() const { return tree_; }
    QListView* listView() const { return list_; }
    QTableView* detailsView() const { return details_; }
    QAbstractItemView* currentFileView() const;
    FileListModel* fileModel() const { return fileModel_; }
    FolderTreeModel* treeModel() const { return treeModel_; }
    QAction* fileBarAction(FileBarButton button) const { return barActions_[static_cast<int>(button)]; }
    QAction* backAction() const { return back_; }
    QAction* forwardAction() const { return forward_; }
    QAction* upAction() const { return up_; }
    QMenu* backMenu() const { return backMenu_; }
    QMenu* forwardMenu() const { return forwardMenu_; }
    // A command of the file bar that has a handler; the others stay off
    // whatever the selection, on the bar and in the file list's menu.
    void setCommandAvailable(FileBarButton button, bool available);
    // The drop-down of the link-from button; the caller fills it.
    QMenu* linkFromDropDown() const { return linkFromDropDown_; }
    // Without the link-from window a click on its button opens the drop-down.
    void setLinkFromWindowAvailable(bool available);
    // Fills the file list menu's "リンク元一覧(&F)" submenu for an address.
    using LinkFromSubmenuBuilder = std::function<void(QMenu* submenu, const std::string& address)>;
    void setLinkFromSubmenuBuilder(LinkFromSubmenuBuilder builder) { linkFromSubmenu_ = std::move(builder); }
    // The address of the one selected item (with "[default]"), or empty.
    std::string selectedAddress() const;
    // The first selected file-list item and the focused tree node's address,
    // as the properties of an item take them.
    std::optional<FileListItem> firstSelectedItem() const;
    std::string currentFolderAddress() const;
    // The font family of the tree and the list.
    void setFontFamily(const QString& family);
    QString fontFamily() const;

signals:
    // Exactly one file item was selected in the list by the user.
    void fileSelected(const QString& address, bool page);
    // The list lost its selection through a folder change or a click.
    void selectionCleared();
    // Opening a file: the preview, the source view for style sheets.
    void previewRequested(const QString& address, const QString& referrer);
    void flashRequested(const QString& address);
    void styleSheetRequested(const QString& address);
    // "別ウィンドウで開く": the selected items' addresses without "[default]".
    void openElsewhereRequested(const QStringList& addresses);
    // The link-from button itself, for the one selected item.
    void linkFromWindowRequested(const QString& address);
    // The source or only the link-to lists of the one selected item.
    void sourceRequested(const QString& address);
    void linkToRequested(const QString& address);
    // The properties of the first selected item, or of a tree node.
    void itemPropertiesRequested();
    void folderPropertiesRequested(int node);
    void currentFolderChanged(int folderIndex);
    // The caption mode or the font size changed (window settings).
    void displayChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFileBar(QWidget* panel);
    void treeCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void showFolder(std::size_t node);
    void fileSelectionChanged();
    void updateHistoryMenus();
    void applyFileBar(const FileBarState& state);
    void updateCaption();
    void selectRow(int row);
    int selectedGroupPosition() const;
    std::vector<int> selectedRows() const;
    bool isRowSelected(int row) const;
    std::vector<FileListItem> selectedItems() const;
    void activated(const QModelIndex& index);
    void setSpacing(int value);

    const SiteModel* model_ = nullptr;
    FolderListing listing_;
    FolderHistory history_;
    std::unique_ptr<FolderIcons> icons_;
    FolderTreeModel* treeModel_ = nullptr;
    FileListModel* fileModel_ = nullptr;
    QItemSelectionModel* fileSelection_ = nullptr;

    QSplitter* splitter_ = nullptr;
    QWidget* treePanel_ = nullptr;
    QTreeView* tree_ = nullptr;
    QLabel* title_ = nullptr;     // title and selection status
    QLabel* caption_ = nullptr;   // the folder caption over the list
    QStackedWidget* stack_ = nullptr;
    QListView* list_ = nullptr;
    QTableView* details_ = nullptr;
    QSpinBox* spacing_ = nullptr;
    QHash<QAction*, QToolButton*> buttons_;  // the file bar's button of each command
    std::array<QAction*, kFileBarButtons> barActions_{};
    std::array<bool, kFileBarButtons> available_{};
    QMenu* linkFromDropDown_ = nullptr;
    LinkFromSubmenuBuilder linkFromSubmenu_;
    FileBarState barState_;
    QAction* show_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* up_ = nullptr;
    QMenu* backMenu_ = nullptr;
    QMenu* forwardMenu_ = nullptr;
    std::array<QAction*, 3> viewActions_{};

    ViewMode viewMode_ = ViewMode::List;
    FolderCaptionMode captionMode_ = FolderCaptionMode::Japanese;
    std::array<bool, kFileListColumns> sortFlags_{};
    bool crawlRunning_ = false;
    bool openBySingleClick_ = false;
    bool dimmed_ = false;
    bool enterHeld_ = false;
    bool quiet_ = false;      // selecting for another list: no signals back
    bool adjusting_ = false;  // the selection is being corrected
    std::optional<std::size_t> currentNode_;
};

}  // namespace corvane
