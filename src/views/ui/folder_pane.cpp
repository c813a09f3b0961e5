/*
 * Builds a folder browser widget: a tree of folders on the left and, on the right, the files of
 * the chosen folder in either a wrapping list view or a details table. The list and table share
 * one selection model over FileListModel, so a selection survives a switch of view. Both models
 * read listing_ by reference, and reload() rebuilds it from the SiteModel before it resets them.
 * Choosing a tree node records a history step and then calls showFolder. Changes to the file
 * selection update the file bar, the status title and the outgoing signals. The adjusting_ flag
 * mutes the selection handler while the pane itself changes the rows or the selection. The quiet_
 * flag mutes the selection signals during programmatic navigation.
 */
#include "views/ui/folder_pane.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QFrame>
#include <QFontDialog>
#include <QHash>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/flow_layout.h"
#include "platform/ui/pane_width.h"
#include "views/ui/folder_models.h"

namespace corvane {
namespace {

// Passes the explicit size, so a view that is not null-terminated, or that holds zero bytes, still
// converts in full.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A status or caption line takes the width it is given: its text, which
// changes with every click, must not move the splitters.
void keepOutOfLayout(QLabel* label) {
    // Ignored takes the label's size hint out of the width the layout asks for, and the zero
    // minimum lets the label shrink below its text, which is then clipped.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label->setMinimumWidth(0);
}

}  // namespace

// Open is marked available here because openCurrent handles it inside the pane. The other buttons
// get their availability through setCommandAvailable.
FolderPane::FolderPane(QWidget* parent) : QWidget(parent), icons_(std::make_unique<FolderIcons>()) {
    available_[static_cast<int>(FileBarButton::Open)] = true;
    // Both models keep references to listing_ and *icons_. icons_ is therefore created in the
    // initializer list before them, and every rebuild of listing_ must be followed by a reset of
    // the models.
    treeModel_ = new FolderTreeModel(listing_, *icons_, this);
    fileModel_ = new FileListModel(listing_, *icons_, this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter_);

    auto* treePanel = new QWidget(splitter_);
    // Kept so that setTreeVisible hides the title row, the close button and the tree together.
    treePanel_ = treePanel;
    auto* tl = new QVBoxLayout(treePanel);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(1);
    auto* titleRow = new QHBoxLayout;
    auto* treeTitle = new QLabel(q(folderview::kTreeTitle), treePanel);
    treeTitle->setObjectName(QStringLiteral("TreeTitle"));
    titleRow->addWidget(treeTitle, 1);
    auto* close = new QToolButton(treePanel);
    close->setObjectName(QStringLiteral("TreeClose"));
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { setTreeVisible(false); });
    titleRow->addWidget(close);
    tl->addLayout(titleRow);
    tree_ = new QTreeView(treePanel);
    tree_->setObjectName(QStringLiteral("Tree"));
    tree_->setHeaderHidden(true);
    // A deep or long name scrolls rather than ending in "…".
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Lets the view take one row's height for every row instead of measuring each node.
    tree_->setUniformRowHeights(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setModel(treeModel_);
    tl->addWidget(tree_);
    // currentChanged fires for keyboard moves as well as clicks. It is the only path from the tree
    // to showFolder.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, &FolderPane::treeCurrentChanged);

    auto* filePanel = new QWidget(splitter_);
    auto* fl = new QVBoxLayout(filePanel);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(1);
    // buildFileBar appends the title and the bar through panel->layout(), so it must run after fl
    // exists. That gives the order title, bar, caption, views.
    buildFileBar(filePanel);
    caption_ = new QLabel(filePanel);
    caption_->setObjectName(QStringLiteral("FolderCaption"));
    caption_->setTextFormat(Qt::PlainText);
    keepOutOfLayout(caption_);
    fl->addWidget(caption_);
    stack_ = new QStackedWidget(filePanel);
    list_ = new QListView(stack_);
    list_->setObjectName(QStringLiteral("FLList"));
    list_->setModel(fileModel_);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformItemSizes(true);
    list_->setResizeMode(QListView::Adjust);
    // The list's selection model is handed to the table below. The table's own model, set first,
    // would otherwise leave it with a separate selection.
    fileSelection_ = list_->selectionModel();
    details_ = new QTableView(stack_);
    details_->setObjectName(QStringLiteral("FLDetails"));
    details_->setModel(fileModel_);
    details_->setSelectionModel(fileSelection_);
    details_->setSelectionBehavior(QAbstractItemView::SelectRows);
    details_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    details_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    details_->setShowGrid(false);
    details_->setWordWrap(false);
    details_->verticalHeader()->hide();
    // Row height is the font height plus 4 pixels; setFontPointSize and setFontFamily recompute
    // it.
    details_->verticalHeader()->setDefaultSectionSize(details_->fontMetrics().height() + 4);
    for (int c = 0; c < kFileListColumns; ++c) details_->setColumnWidth(c, fileListColumnWidth(c));
    details_->horizontalHeader()->setSectionsClickable(true);
    // Sorting is driven by hand through sortByColumn rather than by the view's built-in sorting,
    // which is why the indicator is set there explicitly.
    connect(details_->horizontalHeader(), &QHeaderView::sectionClicked, this, &FolderPane::sortByColumn);
    stack_->addWidget(list_);
    stack_->addWidget(details_);
    fl->addWidget(stack_, 1);
    // Stretch factor 0 keeps the tree's width when the window resizes; only the file panel grows.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({200, 300});

    connect(fileSelection_, &QItemSelectionModel::selectionChanged, this, &FolderPane::fileSelectionChanged);
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(details_)}) {
        connect(v, &QAbstractItemView::activated, this, &FolderPane::activated);
        // Both file views and the tree go through eventFilter, which handles navigation keys,
        // Delete and Enter.
        v->installEventFilter(this);
    }
    tree_->installEventFilter(this);
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(details_)}) {
        v->setDragEnabled(true);
        v->setDragDropMode(QAbstractItemView::DragOnly);
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(v, &QWidget::customContextMenuRequested, this, [this, v](const QPoint& pos) {
            // A click on an item gets the item menu; a click on empty space gets the background
            // menu. A new menu is built each time, and WA_DeleteOnClose frees it after it closes.
            QMenu* menu = makeFileMenu(v->indexAt(pos).isValid());
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(v->viewport()->mapToGlobal(pos));
        });
        connect(v, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            // Requiring exactly one selected row keeps a Ctrl- or Shift-click that extends the
            // selection from also opening the clicked item.
            if (openBySingleClick_ && selectedRows().size() == 1) activated(index);
        });
    }
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Empty tree space has no menu.
        const auto node = treeModel_->nodeOf(tree_->indexAt(pos));
        // nodeOf gives no node for an invalid index, so a click on blank space opens no menu.
        if (!node) return;
        QMenu* menu = makeTreeMenu(node);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(tree_->viewport()->mapToGlobal(pos));
    });
    // Sets the list layout and checks the matching view action, then shows the bar and the history
    // buttons in their empty state.
    setViewMode(ViewMode::List);
    applyFileBar({});
    updateHistoryMenus();
}

FolderPane::~FolderPane() = default;

void FolderPane::buildFileBar(QWidget* panel) {
    // The buttons wrap to a second line in a narrow pane instead of
    // hiding behind an overflow arrow.
    auto* bar = new QWidget(panel);
    bar->setObjectName(QStringLiteral("Toolbar971"));
    auto* flow = new FlowLayout(bar, 0);
    // Each button is a QToolButton that shows its QAction. buttons_ maps the action back to its
    // button, so later code can change the button's popup mode through the action.
    auto addButton = [this, bar, flow](const QIcon& icon, const QString& text) {
        auto* a = new QAction(icon, text, this);
        auto* b = new QToolButton(bar);
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        flow->addWidget(b);
        buttons_.insert(a, b);
        return a;
    };
    auto addSeparator = [bar, flow] {
        auto* line = new QFrame(bar);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setFixedSize(6, 18);
        flow->addWidget(line);
    };
    // Created inside the bar, but moved into the panel further down so it sits on its own line.
    title_ = new QLabel(q(folderview::kListTitle), bar);
    title_->setObjectName(QStringLiteral("Label1"));
    title_->setTextFormat(Qt::PlainText);
    keepOutOfLayout(title_);

    struct Def {
        FileBarButton button;
        const char* name;
        const char* text;
        QStyle::StandardPixmap icon;
    };
    // barActions_ is indexed by the FileBarButton value, so applyFileBar and fileBarAction find
    // each button by its enum rather than by its place in this table.
    const Def defs[] = {
        {FileBarButton::Open, "OpenFileB", "開く", QStyle::SP_DialogOpenButton},
        {FileBarButton::NewOpen, "NewOpenB", "別ウィンドウで開く", QStyle::SP_TitleBarNormalButton},
        {FileBarButton::Download, "DownloadB", "名前を付けて保存", QStyle::SP_DialogSaveButton},
        {FileBarButton::Source, "SourceB", "ソース", QStyle::SP_FileDialogContentsView},
        {FileBarButton::LinkTargets, "LinkSakiB", "リンク先一覧", QStyle::SP_ArrowRight},
        {FileBarButton::LinkSources, "LinkMotoB", "リンク元一覧", QStyle::SP_ArrowLeft},
        {FileBarButton::Properties, "PropB", "プロパティ", QStyle::SP_FileDialogInfoView},
    };
    for (const Def& d : defs) {
        QAction* a = addButton(style()->standardIcon(d.icon), QString::fromUtf8(d.text));
        a->setObjectName(QString::fromUtf8(d.name));
        barActions_[static_cast<int>(d.button)] = a;
    }
    connect(fileBarAction(FileBarButton::Open), &QAction::triggered, this, &FolderPane::openCurrent);
    connect(fileBarAction(FileBarButton::Properties), &QAction::triggered, this, [this] {
        // Emitted only while a folder is shown and at least one item is selected.
        if (currentNode_ && firstSelectedItem()) emit itemPropertiesRequested();
    });
    connect(fileBarAction(FileBarButton::NewOpen), &QAction::triggered, this, [this] {
        QStringList addresses;
        // Collects the addresses that draggedAddresses gives for the selected items. Nothing is
        // emitted when that list is empty.
        for (const std::string& a : draggedAddresses(selectedItems())) addresses << q(a);
        if (!addresses.isEmpty()) emit openElsewhereRequested(addresses);
    });
    connect(fileBarAction(FileBarButton::Source), &QAction::triggered, this, [this] {
        // selectedAddress is empty unless exactly one item is selected, so Source, LinkTargets and
        // LinkSources act on a single selection only.
        const std::string address = selectedAddress();
        if (!address.empty()) emit sourceRequested(q(address));
    });
    connect(fileBarAction(FileBarButton::LinkTargets), &QAction::triggered, this, [this] {
        const std::string address = selectedAddress();
        if (!address.empty()) emit linkToRequested(q(address));
    });
    QAction* linkFrom = fileBarAction(FileBarButton::LinkSources);
    linkFromDropDown_ = new QMenu(this);
    linkFromDropDown_->setObjectName(QStringLiteral("LinkMotoMenu"));
    linkFrom->setMenu(linkFromDropDown_);
    // InstantPopup makes the whole button open the drop-down. setLinkFromWindowAvailable switches
    // it to MenuButtonPopup, so that clicking the main part triggers the action and emits
    // linkFromWindowRequested.
    buttons_.value(linkFrom)->setPopupMode(QToolButton::InstantPopup);
    connect(linkFrom, &QAction::triggered, this, [this] {
        const std::string address = selectedAddress();
        if (!address.empty()) emit linkFromWindowRequested(q(address));
    });
    addSeparator();

    show_ = addButton(style()->standardIcon(QStyle::SP_FileDialogListView), QStringLiteral("表示"));
    show_->setObjectName(QStringLiteral("ShowB"));
    auto* viewMenu = new QMenu(this);
    // A QActionGroup is exclusive by default, so only one view mode is checked at a time.
    auto* group = new QActionGroup(this);
    const std::pair<const char*, ViewMode> views[] = {
        {"小アイコン(&A)", ViewMode::SmallIcons}, {"一覧(&L)", ViewMode::List}, {"詳細(&D)", ViewMode::Details}};
    for (int i = 0; i < 3; ++i) {
        QAction* a = viewMenu->addAction(QString::fromUtf8(views[i].first));
        a->setCheckable(true);
        group->addAction(a);
        const ViewMode mode = views[i].second;
        connect(a, &QAction::triggered, this, [this, mode] { setViewMode(mode); });
        // setViewMode indexes this array by the mode's value minus one, so the order of this table
        // has to follow that mapping.
        viewActions_[static_cast<std::size_t>(i)] = a;
    }
    show_->setMenu(viewMenu);
    connect(show_, &QAction::triggered, this, [this] {
        // list -> details -> small icons -> list
        setViewMode(viewMode_ == ViewMode::List      ? ViewMode::Details
                    : viewMode_ == ViewMode::Details ? ViewMode::SmallIcons
                                                     : ViewMode::List);
    });

    back_ = addButton(style()->standardIcon(QStyle::SP_ArrowBack), q(folderview::kBack));
    back_->setObjectName(QStringLiteral("BackFolder"));
    backMenu_ = new QMenu(this);
    backMenu_->setObjectName(QStringLiteral("BF"));
    back_->setMenu(backMenu_);
    connect(back_, &QAction::triggered, this, &FolderPane::goBack);
    forward_ = addButton(style()->standardIcon(QStyle::SP_ArrowForward), q(folderview::kForward));
    forward_->setObjectName(QStringLiteral("ForeFolder"));
    forwardMenu_ = new QMenu(this);
    forwardMenu_->setObjectName(QStringLiteral("FF"));
    forward_->setMenu(forwardMenu_);
    connect(forward_, &QAction::triggered, this, &FolderPane::goForward);
    up_ = addButton(style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("上へ"));
    up_->setObjectName(QStringLiteral("UpFolder"));
    connect(up_, &QAction::triggered, this, &FolderPane::goUp);
    // With MenuButtonPopup, the main part runs the action while the arrow opens the menu of views
    // or history steps.
    for (QAction* a : {show_, back_, forward_})
        buttons_.value(a)->setPopupMode(QToolButton::MenuButtonPopup);

    spacing_ = new QSpinBox(bar);
    spacing_->setObjectName(QStringLiteral("Edit971"));
    // The floor of 10 is for small icons; setViewMode raises it to 70 in list mode.
    spacing_->setRange(10, 2000);
    spacing_->setValue(200);
    spacing_->setToolTip(q(folderview::kSpacingHint));
    // Each change resizes only the width of the list's grid, through setSpacing.
    connect(spacing_, &QSpinBox::valueChanged, this, &FolderPane::setSpacing);
    flow->addWidget(spacing_);

    // The title doubles as the selection's status: a line of its own, so
    // that a long file name does not push the buttons away.
    title_->setParent(panel);
    title_->setFrameShape(QFrame::StyledPanel);
    title_->setFrameShadow(QFrame::Sunken);
    // The panel's layout is the QVBoxLayout set up in the constructor. Adding title and bar here
    // puts them above the caption and the views added afterwards.
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    layout->addWidget(title_);
    layout->addWidget(bar);
}

void FolderPane::setModel(const SiteModel* model) {
    // The pane does not own the model. The pointer is kept for reload and for the link-source
    // submenu.
    model_ = model;
    reload();
}

void FolderPane::clear() {
    model_ = nullptr;
    reload();
}

void FolderPane::reload() {
    // The listing is built before the models are reset, because both read it when they rebuild
    // their rows.
    if (model_)
        listing_.build(*model_);
    else
        listing_.clear();
    // History and current node are dropped, so a new model starts with empty back and forward
    // menus.
    history_.clear();
    currentNode_.reset();
    const std::string start = model_ ? model_->identity.startAddress : std::string();
    treeModel_->setStartAddress(start);
    fileModel_->setStartAddress(start);
    treeModel_->reset();
    fileModel_->showFolder(std::nullopt);
    sortFlags_ = {};
    applyFileBar({});
    up_->setEnabled(false);
    title_->setText(q(folderview::kListTitle));
    caption_->clear();
    updateHistoryMenus();
    // With an empty listing the pane stays blank, showing only the list title.
    if (listing_.empty()) return;
    // The web roots and their hosts open; the rest opens on demand.
    tree_->expandToDepth(1);
    // Making the first node current fires treeCurrentChanged, which shows that folder, unless a
    // crawl is running.
    selectFolder(listing_.nodes().front().folderIndex);
}

void FolderPane::setCrawlRunning(bool running) {
    crawlRunning_ = running;
    // Recomputes the bar, because fileBarState takes the crawl state into account.
    applyFileBar(fileBarState(selectedItems(), crawlRunning_));
}

std::optional<std::size_t> FolderPane::currentFolder() const { return fileModel_->folder(); }

QAbstractItemView* FolderPane::currentFileView() const {
    return viewMode_ == ViewMode::Details ? static_cast<QAbstractItemView*>(details_) : list_;
}

// Returns whether the node is current afterwards. setCurrentIndex runs treeCurrentChanged
// synchronously, and that handler can refuse, during a crawl or when the listing has no items. In
// that case currentNode_ stays as it was and the result is false, unless that node was already
// shown.
bool FolderPane::selectFolder(std::size_t folderIndex) {
    const auto node = listing_.nodeOfFolder(folderIndex);
    if (!node) return false;
    const QModelIndex index = treeModel_->indexOfNode(*node);
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
    return currentNode_ == node;
}

void FolderPane::treeCurrentChanged(const QModelIndex& current, const QModelIndex&) {
    const auto node = treeModel_->nodeOf(current);
    // While a crawl runs, the tree's current node can move but the file list does not follow it.
    if (!node || crawlRunning_) return;
    if (!listing_.hasItems()) {
        QMessageBox::critical(this, q(folderview::kErrorCaption), q(folderview::kNoData));
        return;
    }
    // The record is made before showFolder, so selectedGroupPosition still reads the selection in
    // the folder being left. Going back can then restore it.
    history_.record(treeNodeText(listing_, *node), listing_.nodes()[*node].folderIndex, selectedGroupPosition());
    updateHistoryMenus();
    showFolder(*node);
}

void FolderPane::showFolder(std::size_t node) {
    const FolderTreeNode& n = listing_.nodes()[node];
    // Each folder starts unsorted: every column's next click sorts in its own order, and the
    // header hides its indicator.
    sortFlags_ = {};
    enterHeld_ = false;
    details_->horizontalHeader()->setSortIndicatorShown(false);
    currentNode_ = node;
    treeModel_->setFocusedNode(node);
    applyFileBar({});
    // A root node, with parent below 0, cannot go up, and its tool tip is cleared.
    up_->setEnabled(n.parent >= 0);
    up_->setToolTip(n.parent >= 0 ? q(upFolderHint(listing_, node)) : QString());
    // The model resets its rows here, which changes the shared selection. adjusting_ keeps
    // fileSelectionChanged from acting on that half-done state; the title is set by hand just
    // below.
    adjusting_ = true;
    fileModel_->showFolder(n.folderIndex);
    adjusting_ = false;
    if (fileModel_->rowCount() > 0) currentFileView()->scrollTo(fileModel_->index(0, 0));
    title_->setText(q(folderview::kNothingSelected));
    updateCaption();
    // quiet_ is set by selectAddress and setDimmed, which handle the selection themselves.
    // currentFolderChanged is emitted either way.
    if (!quiet_) emit selectionCleared();
    emit currentFolderChanged(static_cast<int>(n.folderIndex));
}

void FolderPane::updateCaption() {
    std::string text;
    if (currentNode_) {
        const std::size_t fi = listing_.nodes()[*currentNode_].folderIndex;
        text = folderCaption(captionMode_, treeNodeText(listing_, *currentNode_), listing_.subFolderCount(fi),
                             listing_.fileCount(fi));
    }
    caption_->setText(q(text));
    caption_->setToolTip(q(text));
    // An empty caption, which is the case when no folder is shown, hides the whole line.
    caption_->setVisible(!text.empty());
}

void FolderPane::setCaptionMode(FolderCaptionMode mode) {
    captionMode_ = mode;
    updateCaption();
    emit displayChanged();
}

std::vector<int> FolderPane::selectedRows() const {
    // The list view selects the first column only, the details view whole rows.
    std::vector<int> rows;
    for (const QModelIndex& i : fileSelection_->selectedIndexes()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    // In details mode each row gives one index per column. For example, rows 3 and 1 selected give
    // 3,3,3,3,1,1,1,1, which becomes [1, 3].
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Column 0 is selected in both views, so it stands for the whole row.
bool FolderPane::isRowSelected(int row) const { return fileSelection_->isSelected(fileModel_->index(row, 0)); }

std::vector<FileListItem> FolderPane::selectedItems() const {
    std::vector<FileListItem> items;
    for (int r : selectedRows()) items.push_back(fileModel_->item(r));
    return items;
}

QStringList FolderPane::selectedAddresses() const {
    QStringList out;
    for (const FileListItem& item : selectedItems()) out << q(item.subItem(5));
    return out;
}

QString FolderPane::statusText() const { return title_->text(); }
QString FolderPane::captionText() const { return caption_->text(); }

// Returns a position in the unsorted group, not a view row, so the value still holds after a
// re-sort. The current row counts first if it is selected, then the first selected row, and -1
// means nothing is selected.
int FolderPane::selectedGroupPosition() const {
    const QModelIndex current = fileSelection_->currentIndex();
    if (current.isValid() && isRowSelected(current.row())) return fileModel_->groupPosition(current.row());
    const std::vector<int> rows = selectedRows();
    return rows.empty() ? -1 : fileModel_->groupPosition(rows.front());
}

void FolderPane::fileSelectionChanged() {
    // Set while the pane moves rows or deselects folders itself; the nested selectionChanged from
    // such a change is ignored.
    if (adjusting_) return;
    const std::vector<int> rows = selectedRows();
    if (rows.size() > 1) {
        // Several items never include folders.
        QItemSelection folders;
        for (int r : rows)
            if (fileModel_->item(r).icon == foldericon::kFolder)
                folders.select(fileModel_->index(r, 0), fileModel_->index(r, kFileListColumns - 1));
        if (!folders.isEmpty()) {
            adjusting_ = true;
            // Deselecting emits selectionChanged again, which returns at once under adjusting_.
            // This call then goes on with the reduced selection. For example, a folder in row 2
            // and a file in row 5 leave only row 5 selected.
            fileSelection_->select(folders, QItemSelectionModel::Deselect);
            adjusting_ = false;
        }
    }
    const std::vector<FileListItem> items = selectedItems();
    applyFileBar(fileBarState(items, crawlRunning_));
    if (items.size() == 1) {
        const FileListItem& item = items.front();
        title_->setText(q(singleSelectionStatus(item)));
        // Only items with a file icon are reported. The flag is whether sub-item 2 contains "htm".
        if (!quiet_ && isFileItemIcon(item.icon))
            emit fileSelected(q(item.subItem(5)), item.subItem(2).find("htm") != std::string::npos);
    } else if (items.size() > 1) {
        // During a crawl a multi-selection leaves the title unchanged.
        if (!crawlRunning_) title_->setText(q(multiSelectionStatus(items.size())));
    } else {
        title_->setText(q(folderview::kNothingSelected));
    }
}

void FolderPane::applyFileBar(const FileBarState& state) {
    barState_ = state;
    // A button is enabled only when the computed state allows it and the command has been made
    // available.
    for (int b = 0; b < kFileBarButtons; ++b) barActions_[b]->setEnabled(state.enabled[b] && available_[b]);
    QAction* download = fileBarAction(FileBarButton::Download);
    // Without a hint from the state, the tool tip falls back to the button's own text.
    download->setToolTip(state.downloadHint.empty() ? download->text() : q(state.downloadHint));
}

void FolderPane::setCommandAvailable(FileBarButton button, bool available) {
    // barState_ keeps the last computed state, so a change in availability takes effect without
    // recomputing it from the selection.
    available_[static_cast<int>(button)] = available;
    applyFileBar(barState_);
}

void FolderPane::setLinkFromWindowAvailable(bool available) {
    buttons_.value(fileBarAction(FileBarButton::LinkSources))
        ->setPopupMode(available ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
}

std::string FolderPane::selectedAddress() const {
    const std::vector<FileListItem> items = selectedItems();
    return items.size() == 1 ? items.front().subItem(5) : std::string();
}

void FolderPane::updateHistoryMenus() {
    auto fill = [this](QMenu* menu, const std::vector<FolderHistoryMenuItem>& items) {
        // The action being triggered may be among the old ones: they go later.
        for (QAction* old : menu->actions()) {
            menu->removeAction(old);
            old->deleteLater();
        }
        for (const auto& item : items) {
            QAction* a = menu->addAction(q(item.caption));
            a->setStatusTip(q(item.hint));
            const std::size_t position = item.position;
            // Each action captures its entry's position in the history, not its place in the menu,
            // so the menus can be rebuilt freely.
            connect(a, &QAction::triggered, this, [this, position] {
                followHistory(position);
                currentFileView()->setFocus();
            });
        }
    };
    fill(backMenu_, history_.backMenu());
    fill(forwardMenu_, history_.forwardMenu());
    back_->setEnabled(history_.canGoBack());
    forward_->setEnabled(history_.canGoForward());
    back_->setToolTip(q(history_.backHint()));
    forward_->setToolTip(q(history_.forwardHint()));
}

void FolderPane::followHistory(std::size_t position) {
    // A position past the end of the history is ignored.
    if (position >= history_.entries().size()) return;
    const FolderHistoryEntry entry = history_.follow(position, selectedGroupPosition());
    // arrived() is called here only when the tree does not switch folders: when the entry's folder
    // is already shown, or when selectFolder fails.
    if (currentFolder() == entry.folderIndex || !selectFolder(entry.folderIndex)) history_.arrived();
    updateHistoryMenus();
    // A selection that no longer exists is left out.
    const int row = fileModel_->rowOfGroupPosition(entry.selection);
    if (row >= 0) selectRow(row);
}

void FolderPane::goBack() {
    if (!history_.canGoBack()) return;
    // Steps to the first entry of the back menu; goForward does the same with the forward menu.
    followHistory(history_.backMenu().front().position);
    currentFileView()->setFocus();
}

void FolderPane::goForward() {
    if (!history_.canGoForward()) return;
    followHistory(history_.forwardMenu().front().position);
    currentFileView()->setFocus();
}

void FolderPane::goUp() {
    if (!currentNode_) return;
    const FolderTreeNode& n = listing_.nodes()[*currentNode_];
    // Folder 0 and any root node have no folder to go up to.
    if (n.folderIndex == 0 || n.parent < 0) return;
    selectFolder(listing_.nodes()[static_cast<std::size_t>(n.parent)].folderIndex);
}

void FolderPane::selectRow(int row) {
    if (row < 0 || row >= fileModel_->rowCount()) return;
    const QModelIndex index = fileModel_->index(row, 0);
    // Rows extends the selection to every column in details mode. Clearing first leaves exactly
    // this one row selected and current.
    fileSelection_->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // With one or two rows, every row is already in view.
    if (fileModel_->rowCount() > 2) currentFileView()->scrollTo(index);
}

bool FolderPane::selectAddress(const std::string& address) {
    // locate gives the folder index and the item's position in its unsorted group, which is turned
    // into a row after any sort.
    const auto at = listing_.locate(address);
    if (!at) return false;
    if (currentFolder() == at->folderIndex) {
        // Already shown alone: the row came from this list.
        const std::vector<int> rows = selectedRows();
        // If exactly that item is the only one selected, nothing is redone and no signals are
        // sent.
        if (rows.size() == 1 && fileModel_->groupPosition(rows.front()) == static_cast<int>(at->item)) return true;
    }
    // quiet_ suppresses selectionCleared from showFolder and fileSelected for the row picked
    // below, since the caller already knows the address.
    quiet_ = true;
    selectFolder(at->folderIndex);
    if (currentFolder() == at->folderIndex) {
        fileSelection_->clearSelection();
        selectRow(fileModel_->rowOfGroupPosition(static_cast<int>(at->item)));
    }
    quiet_ = false;
    // Reports whether the folder was reached, because selectFolder can be refused during a crawl.
    return currentFolder() == at->folderIndex;
}

void FolderPane::openCurrent() {
    const QModelIndex current = fileSelection_->currentIndex();
    if (current.isValid()) activated(current);
}

void FolderPane::activated(const QModelIndex& index) {
    if (!index.isValid()) return;
    // openRequest decides what the item means. A folder item opens in this pane; the other kinds
    // are handed out as signals.
    const OpenRequest r = openRequest(listing_, fileModel_->item(index.row()));
    switch (r.kind) {
    case OpenRequest::Kind::Folder: selectFolder(r.folderIndex); break;
    case OpenRequest::Kind::StyleSheet: emit styleSheetRequested(q(r.address)); break;
    case OpenRequest::Kind::Flash: emit flashRequested(q(r.address)); break;
    case OpenRequest::Kind::Preview: emit previewRequested(q(r.address), q(r.referrer)); break;
    case OpenRequest::Kind::None: break;
    }
}

void FolderPane::setViewMode(ViewMode mode) {
    // Read before the switch so the same item can be scrolled into view in the new layout.
    const int kept = selectedGroupPosition();
    viewMode_ = mode;
    const int rowHeight = list_->fontMetrics().height() + 4;
    if (mode == ViewMode::Details) {
        stack_->setCurrentWidget(details_);
    } else {
        // List and small icons both use QListView's list mode with wrapping. List flows top to
        // bottom into columns, small icons flow left to right into rows.
        list_->setViewMode(QListView::ListMode);
        // Side by side, an item is as wide as its own name: one size for all
        // would be the first item's, and every longer name would end in "…".
        list_->setUniformItemSizes(mode == ViewMode::List);
        list_->setWrapping(true);
        list_->setFlow(mode == ViewMode::List ? QListView::TopToBottom : QListView::LeftToRight);
        spacing_->setMinimum(mode == ViewMode::List ? 70 : 10);
        // The signal is blocked so setSpacing does not run; the grid below is set with the same
        // width of 200.
        const QSignalBlocker block(spacing_);
        spacing_->setValue(200);
        // For example, a font height of 12 gives rowHeight 16. The list grid is then 200 by 16 and
        // the small-icon grid 200 by 20.
        list_->setGridSize(QSize(200, mode == ViewMode::List ? rowHeight : std::max(20, rowHeight)));
        stack_->setCurrentWidget(list_);
    }
    spacing_->setVisible(mode != ViewMode::Details);
    viewActions_[static_cast<std::size_t>(static_cast<int>(mode) - 1)]->setChecked(true);
    updateCaption();
    const int row = fileModel_->rowOfGroupPosition(kept);
    if (row >= 0 && fileModel_->rowCount() > 2) currentFileView()->scrollTo(fileModel_->index(row, 0));
}

void FolderPane::setSpacing(int value) {
    // The table has no grid; its column widths are separate.
    if (viewMode_ == ViewMode::Details) return;
    QSize grid = list_->gridSize();
    // Only the width changes; the height set by setViewMode stays.
    grid.setWidth(value);
    list_->setGridSize(grid);
}

void FolderPane::sortByColumn(int column) {
    if (column < 0 || column >= kFileListColumns || !currentFolder()) return;
    // The first sort after a folder change is the column's own order; each
    // further one turns it round.
    const bool reversed = sortFlags_[static_cast<std::size_t>(column)];
    fileModel_->sortBy(column, reversed);
    sortFlags_[static_cast<std::size_t>(column)] = !reversed;
    details_->horizontalHeader()->setSortIndicatorShown(true);
    details_->horizontalHeader()->setSortIndicator(column, reversed ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void FolderPane::selectAllFiles() {
    QItemSelection s;
    for (int r = 0; r < fileModel_->rowCount(); ++r)
        if (fileModel_->item(r).icon != foldericon::kFolder) s.select(fileModel_->index(r, 0), fileModel_->index(r, 0));
    fileSelection_->select(s, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FolderPane::invertSelection() {
    QItemSelection s;
    for (int r = 0; r < fileModel_->rowCount(); ++r)
        if (fileModel_->item(r).icon != foldericon::kFolder && !isRowSelected(r))
            s.select(fileModel_->index(r, 0), fileModel_->index(r, 0));
    fileSelection_->select(s, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool FolderPane::eventFilter(QObject* watched, QEvent* event) {
    // Focus moving into a file view clears enterHeld_; while it is set, Return and Enter in the
    // file views are swallowed below.
    if (event->type() == QEvent::FocusIn && watched != tree_) enterHeld_ = false;
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Only Ctrl, Shift and Alt count. Extra flags such as the keypad modifier on the keypad Enter
    // key do not defeat the comparisons.
    const auto mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier) {
        switch (key->key()) {
        case Qt::Key_Left: goBack(); return true;
        case Qt::Key_Right: goForward(); return true;
        case Qt::Key_Up: goUp(); return true;
        default: break;
        }
    }
    if (watched == tree_) {
        if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier && currentNode_) {
            // Delete in the tree hides the node; the file rows are not touched.
            hideTreeNode(*currentNode_);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
        // Delete in a file view removes the selected rows from the view and from the listing.
        removeSelectedItems();
        return true;
    }
    const int rows = fileModel_->rowCount();
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && enterHeld_) return true;
    switch (key->key()) {
    case Qt::Key_Backspace:
        if (mods == Qt::ShiftModifier)
            goForward();
        else if (mods == Qt::NoModifier)
            goBack();
        // Backspace with any other modifiers is still consumed, without doing anything.
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (mods != Qt::NoModifier || rows == 0) break;
        fileSelection_->clearSelection();
        // Clears the selection first, so Home or End always leaves a single selected row.
        selectRow(key->key() == Qt::Key_Home ? 0 : rows - 1);
        currentFileView()->scrollTo(fileSelection_->currentIndex());
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (watched == details_ && mods == Qt::NoModifier) {
            const int row = fileSelection_->currentIndex().row();
            // At the first or last row the key is swallowed, so the table's own arrow handling
            // never runs there.
            if ((key->key() == Qt::Key_Up && row == 0) || (key->key() == Qt::Key_Down && row == rows - 1)) return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void FolderPane::copyAddress() {
    const std::vector<FileListItem> items = selectedItems();
    if (items.size() != 1) return;
    // Only one item is copied, and only after it is passed through withoutDefault.
    QApplication::clipboard()->setText(q(withoutDefault(items.front().subItem(5))));
}

QMenu* FolderPane::makeFileMenu(bool overItem) {
    auto* menu = new QMenu(this);
    if (!overItem) {
        // The background menu: views, order, caption and selection.
        menu->setObjectName(QStringLiteral("PopupMenu6"));
        // An empty folder leaves only the small-icon view enabled, along with the caption modes.
        const bool items = fileModel_->rowCount() > 0;
        const std::pair<const char*, ViewMode> views[] = {
            {"小アイコン(&A)", ViewMode::SmallIcons}, {"一覧(&L)", ViewMode::List}, {"詳細(&D)", ViewMode::Details}};
        for (const auto& [text, mode] : views) {
            QAction* a = menu->addAction(QString::fromUtf8(text), this, [this, m = mode] { setViewMode(m); });
            a->setCheckable(true);
            a->setChecked(viewMode_ == mode);
            a->setEnabled(mode == ViewMode::SmallIcons || items);
        }
        menu->addSeparator();
        const std::pair<const char*, int> sorts[] = {
            {"名前順(&N)", 0}, {"種類順(&T)", 2}, {"サイズ順(&Z)", 1}, {"日付順(&D)", 3}};
        for (const auto& [text, column] : sorts)
            menu->addAction(QString::fromUtf8(text), this, [this, c = column] { sortByColumn(c); })->setEnabled(items);
        QMenu* caption = menu->addMenu(QStringLiteral("フォルダの表題"));
        const std::pair<const char*, FolderCaptionMode> modes[] = {{"日本語表示(&J)", FolderCaptionMode::Japanese},
                                                                   {"英語表示(&E)", FolderCaptionMode::English},
                                                                   {"表示しない(&N)", FolderCaptionMode::None}};
        for (const auto& [text, mode] : modes) {
            QAction* a = caption->addAction(QString::fromUtf8(text), this, [this, m = mode] { setCaptionMode(m); });
            a->setCheckable(true);
            a->setChecked(captionMode_ == mode);
        }
        menu->addSeparator();
        menu->addAction(QStringLiteral("すべて選択(&A)"), this, &FolderPane::selectAllFiles)->setEnabled(items);
        menu->addAction(QStringLiteral("選択の切り替え(&R)"), this, &FolderPane::invertSelection)->setEnabled(items);
        return menu;
    }
    menu->setObjectName(QStringLiteral("PopupMenu2"));
    const std::vector<FileListItem> selected = selectedItems();
    const QModelIndex current = fileSelection_->currentIndex();
    const FileListItem focused = current.isValid() ? fileModel_->item(current.row()) : FileListItem{};
    // Counts as a web folder when the shown folder's address begins with "http".
    const bool webFolder = currentNode_ && listing_.data(*currentNode_).address.starts_with("http");
    const FileMenuState state = fileMenuState(selected, current.isValid() ? &focused : nullptr, webFolder, crawlRunning_);
    // The items act as their file bar buttons do; a command of later work
    // is shown but stays off until its button has a handler.
    auto handled = [this](FileBarButton b) { return available_[static_cast<int>(b)]; };
    // An entry is enabled only when the caller's condition and the menu state both allow it.
    auto add = [&](FileMenuItem item, const QString& text, bool on, auto slot) {
        QAction* a = menu->addAction(text);
        a->setEnabled(on && state.on(item));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Triggering the bar action makes the menu entry run exactly the handler of the matching bar
    // button.
    auto asButton = [this](FileBarButton b) { return [this, b] { fileBarAction(b)->trigger(); }; };
    add(FileMenuItem::Open, QStringLiteral("開く(&O)"), true, &FolderPane::openCurrent);
    add(FileMenuItem::NewWindow, QStringLiteral("別ウィンドウで開く(&N)"), handled(FileBarButton::NewOpen),
        asButton(FileBarButton::NewOpen));
    add(FileMenuItem::OpenWith, QStringLiteral("アプリケーションから開く(&P)..."), false, [] {});
    menu->addSeparator();
    add(FileMenuItem::Download, q(state.downloadCaption), handled(FileBarButton::Download),
        asButton(FileBarButton::Download));
    add(FileMenuItem::SourceAndLinks, QStringLiteral("ソース + リンク先一覧(&L)"), handled(FileBarButton::Source),
        asButton(FileBarButton::Source));
    add(FileMenuItem::LinkTargets, QStringLiteral("リンク先一覧(&L)"), handled(FileBarButton::LinkTargets),
        asButton(FileBarButton::LinkTargets));
    // A submenu of the linking pages, rebuilt each time it opens.
    QMenu* linkFrom = menu->addMenu(QStringLiteral("リンク元一覧(&F)"));
    const std::string address = selected.size() == 1 ? selected.front().subItem(5) : std::string();
    // The submenu is filled by the linkFromSubmenu_ callback. That happens only when the callback
    // is set, a model is loaded, the state allows it and exactly one item with an address is
    // selected.
    const bool linkFromOn = linkFromSubmenu_ && model_ && state.on(FileMenuItem::LinkSources) && !address.empty();
    linkFrom->menuAction()->setEnabled(linkFromOn);
    if (linkFromOn) linkFromSubmenu_(linkFrom, address);
    menu->addSeparator();
    add(FileMenuItem::CopyAddress, QStringLiteral("アドレスをコピー(&C)"), true, &FolderPane::copyAddress);
    menu->addAction(QStringLiteral("すべて選択(&A)"), this, &FolderPane::selectAllFiles);
    menu->addAction(QStringLiteral("選択の切り替え(&R)"), this, &FolderPane::invertSelection);
    menu->addSeparator();
    add(FileMenuItem::Properties, QStringLiteral("プロパティ(&R)"), handled(FileBarButton::Properties),
        asButton(FileBarButton::Properties));
    return menu;
}

QMenu* FolderPane::makeTreeMenu(std::optional<std::size_t> node) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    // The expanded state and the toggle's caption are read when the menu is built.
    const QModelIndex index = node ? treeModel_->indexOfNode(*node) : QModelIndex();
    const TreeMenuState state = treeMenuState(listing_, node, index.isValid() && tree_->isExpanded(index), crawlRunning_);
    // The persistent index keeps pointing at the right node if rows change while the menu is open,
    // and becomes invalid if the node goes away.
    QAction* toggle = menu->addAction(q(state.toggleCaption), this, [this, target = QPersistentModelIndex(index)] {
        if (target.isValid()) tree_->setExpanded(target, !tree_->isExpanded(target));
    });
    toggle->setEnabled(state.toggle);
    menu->addSeparator();
    // Folder download, properties and the tree map come with their windows.
    menu->addAction(QStringLiteral("フォルダのダウンロード(&D)..."))->setEnabled(false);
    menu->addAction(QStringLiteral("階層マップの作成(&T)"))->setEnabled(false);
    menu->addSeparator();
    QAction* properties = menu->addAction(QStringLiteral("プロパティ(&P)"));
    // Not for a root: the tree's roots are the schemes and drives themselves.
    const bool nodeFolder = node && listing_.nodes()[*node].parent >= 0;
    // Also requires the Properties command to be available, as the file bar does.
    properties->setEnabled(nodeFolder && available_[static_cast<int>(FileBarButton::Properties)]);
    connect(properties, &QAction::triggered, this, [this, node] {
        if (node) emit folderPropertiesRequested(static_cast<int>(*node));
    });
    return menu;
}

void FolderPane::setTreeVisible(bool visible) { treePanel_->setVisible(visible); }

std::optional<FileListItem> FolderPane::firstSelectedItem() const {
    const std::vector<FileListItem> items = selectedItems();
    if (items.empty()) return std::nullopt;
    return items.front();
}

std::string FolderPane::currentFolderAddress() const {
    return currentNode_ ? listing_.data(*currentNode_).address : std::string();
}

// isHidden reflects only an explicit hide of the panel, so this still reports true while the whole
// pane is hidden.
bool FolderPane::treeVisible() const { return !treePanel_->isHidden(); }

// value(0) gives 0 if the splitter reports no sizes.
int FolderPane::treeWidth() const { return splitter_->sizes().value(0); }

void FolderPane::setTreeWidth(int width) { setFirstPaneWidth(splitter_, width); }

void FolderPane::setFontPointSize(int points) {
    for (QWidget* w : {static_cast<QWidget*>(tree_), static_cast<QWidget*>(list_), static_cast<QWidget*>(details_)}) {
        QFont f = w->font();
        f.setPointSize(points);
        w->setFont(f);
    }
    details_->verticalHeader()->setDefaultSectionSize(details_->fontMetrics().height() + 4);
    // Re-running setViewMode brings the list's grid height in line with the new font; it also
    // resets the spacing to 200.
    setViewMode(viewMode_);
    emit displayChanged();
}

int FolderPane::fontPointSize() const { return tree_->font().pointSize(); }

void FolderPane::setFontFamily(const QString& family) {
    for (QWidget* w : {static_cast<QWidget*>(tree_), static_cast<QWidget*>(list_), static_cast<QWidget*>(details_)}) {
        QFont f = w->font();
        f.setFamily(family);
        w->setFont(f);
    }
    details_->verticalHeader()->setDefaultSectionSize(details_->fontMetrics().height() + 4);
    setViewMode(viewMode_);
    emit displayChanged();
}

QString FolderPane::fontFamily() const { return tree_->font().family(); }

void FolderPane::removeSelectedItems() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    // The model removes rows under adjusting_, and the bar and title are then reset by hand to the
    // nothing-selected state.
    adjusting_ = true;
    fileModel_->removeRows(rows, listing_);
    adjusting_ = false;
    applyFileBar({});
    title_->setText(q(folderview::kNothingSelected));
    updateCaption();
}

void FolderPane::hideTreeNode(std::size_t node) {
    const QModelIndex index = treeModel_->indexOfNode(node);
    if (!index.isValid()) return;
    // The focus goes to the parent, or stays nowhere for a root.
    const QModelIndex parent = index.parent();
    // Making the parent current runs treeCurrentChanged, which shows the parent's files. A hidden
    // root stays current.
    if (parent.isValid()) tree_->setCurrentIndex(parent);
    // The row is only hidden; it stays in the model and in the listing.
    tree_->setRowHidden(index.row(), parent, true);
}

void FolderPane::addViewItems(QMenu* menu) {
    menu->addSeparator();
    // This menu lives on and can be opened many times, so the checks and enabled states are
    // refreshed in aboutToShow rather than set here.
    auto* views = new QActionGroup(menu);
    const std::pair<const char*, ViewMode> modes[] = {
        {"小アイコン(&A)", ViewMode::SmallIcons}, {"一覧(&L)", ViewMode::List}, {"詳細(&D)", ViewMode::Details}};
    std::vector<std::pair<QAction*, ViewMode>> viewItems;
    for (const auto& [text, mode] : modes) {
        QAction* a = menu->addAction(QString::fromUtf8(text), this, [this, m = mode] { setViewMode(m); });
        a->setCheckable(true);
        views->addAction(a);
        viewItems.emplace_back(a, mode);
    }
    QMenu* order = menu->addMenu(QStringLiteral("並べ替え(&O)"));
    const std::pair<const char*, int> sorts[] = {{"名前順(&N)", 0}, {"種類順(&T)", 2}, {"サイズ順(&Z)", 1}, {"日付順(&D)", 3}};
    for (const auto& [text, column] : sorts) order->addAction(QString::fromUtf8(text), this, [this, c = column] { sortByColumn(c); });
    QMenu* caption = menu->addMenu(QStringLiteral("フォルダの表題(&C)"));
    auto* captions = new QActionGroup(caption);
    const std::pair<const char*, FolderCaptionMode> captionModes[] = {{"日本語表示(&J)", FolderCaptionMode::Japanese},
                                                                      {"英語表示(&E)", FolderCaptionMode::English},
                                                                      {"表示しない(&N)", FolderCaptionMode::None}};
    std::vector<std::pair<QAction*, FolderCaptionMode>> captionItems;
    for (const auto& [text, mode] : captionModes) {
        QAction* a = caption->addAction(QString::fromUtf8(text), this, [this, m = mode] { setCaptionMode(m); });
        a->setCheckable(true);
        captions->addAction(a);
        captionItems.emplace_back(a, mode);
    }
    menu->addSeparator();
    // triggered carries the new checked state, which shows or hides the tree directly.
    QAction* tree = menu->addAction(QStringLiteral("ツリーを表示(&T)"), this, [this](bool on) { setTreeVisible(on); });
    tree->setCheckable(true);
    QMenu* font = menu->addMenu(QStringLiteral("文字の大きさ"));
    auto* sizes = new QActionGroup(font);
    // Three fixed sizes in points; a size set through the font dialog checks none of them.
    const std::pair<const char*, int> points[] = {{"小(&S)", 9}, {"標準(&N)", 10}, {"大(&L)", 11}};
    std::vector<std::pair<QAction*, int>> sizeItems;
    for (const auto& [text, pt] : points) {
        QAction* a = font->addAction(QString::fromUtf8(text), this, [this, p = pt] { setFontPointSize(p); });
        a->setCheckable(true);
        sizes->addAction(a);
        sizeItems.emplace_back(a, pt);
    }
    font->addSeparator();
    font->addAction(QStringLiteral("フォントの設定...(&F)"), this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, tree_->font(), this, QStringLiteral("フォントの設定"));
        if (!ok) return;
        setFontFamily(chosen.family());
        // A font sized in pixels reports a point size of -1, so in that case only the family is
        // applied.
        if (chosen.pointSize() > 0) setFontPointSize(chosen.pointSize());
    });
    // The action lists are captured by value, so the lambda holds its own copies after this
    // function returns.
    connect(menu, &QMenu::aboutToShow, this, [=, this] {
        const bool items = fileModel_->rowCount() > 0;
        for (const auto& [a, mode] : viewItems) {
            a->setChecked(viewMode_ == mode);
            a->setEnabled(mode == ViewMode::SmallIcons || items);
        }
        order->setEnabled(items);
        for (const auto& [a, mode] : captionItems) a->setChecked(captionMode_ == mode);
        tree->setChecked(treeVisible());
        for (const auto& [a, pt] : sizeItems) a->setChecked(tree_->font().pointSize() == pt);
    });
}

void FolderPane::setTreeCheckable(bool on) {
    treeModel_->setCheckable(on);
    // The tree is opened back to depth 1 and pointed at the shown folder's node again.
    tree_->expandToDepth(1);
    if (currentNode_) tree_->setCurrentIndex(treeModel_->indexOfNode(*currentNode_));
}

std::vector<std::size_t> FolderPane::checkedFolders() const {
    std::vector<std::size_t> out;
    // Tree nodes are turned into folder indexes, the numbering selectFolder and
    // currentFolderChanged use.
    for (std::size_t n : treeModel_->checks().checkedNodes()) out.push_back(listing_.nodes()[n].folderIndex);
    return out;
}

void FolderPane::setDimmed(bool dimmed) {
    dimmed_ = dimmed;
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(tree_), static_cast<QAbstractItemView*>(list_),
                                 static_cast<QAbstractItemView*>(details_)}) {
        QPalette p = v->palette();
        const QPalette base = QApplication::palette(v);
        // Dimmed views take the inactive window colour as background and the disabled text colour,
        // from the application palette for that widget.
        p.setColor(QPalette::Base, dimmed ? base.color(QPalette::Inactive, QPalette::Window) : base.color(QPalette::Base));
        p.setColor(QPalette::Text, dimmed ? base.color(QPalette::Disabled, QPalette::Text) : base.color(QPalette::Text));
        v->setPalette(p);
    }
    if (dimmed) {
        // Clearing under quiet_ keeps the selection handler from emitting its own signals;
        // selectionCleared is emitted exactly once below.
        quiet_ = true;
        fileSelection_->clearSelection();
        quiet_ = false;
        emit selectionCleared();
    }
}

}  // namespace corvane
