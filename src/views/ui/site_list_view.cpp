/*
 * SiteListView builds a table over a SiteListModel and routes header clicks, keys, right clicks
 * and search-box commands to its own handlers or to virtual hooks that subclasses provide
 * (searchDown, searchUp, fillMenu). Model and selection signals feed rowChanged, statusChanged and
 * updateSearchRow, so the address, the status line and the enabled state of the search row follow
 * every reset, insert, removal and sort. Three things decide what is enabled: crawlRunning_,
 * refreshing_ and the model's row count. Subclasses must call addSearchRow before
 * addRefreshButton, beepMiss, searchRows or searchMissed, since those use searchBox_ and
 * searchLayout_ without a null check.
 */
#include "views/ui/site_list_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QKeySequence>
#include <QItemSelectionModel>
#include <QMenu>
#include <QShortcut>
#include <QPushButton>
#include <QTableView>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "platform/ui/flow_layout.h"
#include "views/list_common.h"

namespace corvane {

namespace {

// Both overloads read their input as UTF-8; the const char* one serves menu captions and hints
// given as string literals.
QString q(const std::string& s) { return QString::fromStdString(s); }
QString q(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// kind_ picks the column set and also which tab-specific branches later methods take: status text,
// activation and the search-row gating.
SiteListView::SiteListView(ListTab kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    model_ = new SiteListModel(kind, this);
    table_ = new QTableView(this);
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    table_->setShowGrid(true);
    table_->setMouseTracking(true);
    table_->verticalHeader()->hide();
    // One row height for all rows: 100,000 rows scroll without measuring.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font's line height plus 6 pixels, so a 16-pixel font gives 22-pixel rows.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    const auto columns = listColumns(kind);
    // The widths were chosen for a smaller font; a date column at least
    // shows a whole date and time in this one.
    const int dateWidth = table_->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + 12;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int col = static_cast<int>(c);
        // A column counts as a date column when its caption contains 更新日. It then gets the larger
        // of its listed width and dateWidth; every other column keeps its listed width.
        const bool date = std::string_view(columns[c].caption).find("更新日") != std::string_view::npos;
        table_->setColumnWidth(col, date ? std::max(columns[c].width, dateWidth) : columns[c].width);
        // A metadata column stays hidden even when its hidden flag is false.
        table_->setColumnHidden(col, columns[c].hidden || columns[c].metadata);
    }
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(table_, 1);

    connect(header, &QHeaderView::sectionClicked, this, &SiteListView::headerClicked);
    // A fresh menu is built on each right click and deleted after exec returns, so fillMenu and
    // menuAboutToShow listeners always see the row that is current at that moment.
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu* menu = buildContextMenu();
        menu->exec(table_->viewport()->mapToGlobal(pos));
        menu->deleteLater();
    });
    // Row changes and model resets both go through rowChanged, so listeners also get an empty
    // address when a reset leaves no current row.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { rowChanged(); });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit statusChanged(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { rowChanged(); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, &SiteListView::statusChanged);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &SiteListView::statusChanged);
    // A sort moves the current row: its position in the count line follows.
    connect(model_, &QAbstractItemModel::layoutChanged, this, &SiteListView::statusChanged);
    connect(model_, &QAbstractItemModel::modelReset, this, &SiteListView::statusChanged);
    // The search row's and refresh button's enabled state depends on the row count, so they are
    // recomputed after each insert, removal and reset.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model_, signal, this, &SiteListView::updateSearchRow);
    connect(model_, &QAbstractItemModel::modelReset, this, &SiteListView::updateSearchRow);
    connect(table_, &QAbstractItemView::doubleClicked, this, [this] { activated(); });
    // The filter sees F3, Home, End, Delete and Enter on the table before the table's own key
    // handling does.
    table_->installEventFilter(this);
}

void SiteListView::setCrawlRunning(bool running) {
    crawlRunning_ = running;
    updateSearchRow();
}

void SiteListView::updateSearchRow() {
    if (!searchRow_) return;
    // A list without rows has nothing to search; the link lists also rest
    // while a crawl adds to them.
    const bool linkList = kind_ == ListTab::ExternalLinks || kind_ == ListTab::Errors;
    // Example: an error list with 10 rows disables its search row while a crawl runs, while a
    // pages list with 10 rows keeps its row enabled.
    searchRow_->setEnabled(model_->rowCount() > 0 && !(linkList && crawlRunning_));
    // The refresh button needs rows, no crawl and no refresh already running.
    if (refreshButton_) refreshButton_->setEnabled(model_->rowCount() > 0 && !crawlRunning_ && !refreshing_);
}

void SiteListView::setSource(const SiteModel* model) {
    model_->setSource(model);
    // A new source drops the sort indicator shown in the header; it comes back on the next header
    // click.
    table_->horizontalHeader()->setSortIndicatorShown(false);
}

std::optional<int> SiteListView::currentRow() const {
    const QModelIndex i = table_->currentIndex();
    if (!i.isValid()) return std::nullopt;
    return i.row();
}

std::string SiteListView::currentAddress() const {
    auto row = currentRow();
    return row ? model_->address(*row) : std::string();
}

bool SiteListView::selectRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return false;
    // Keeps the focused column, so moving to another row does not jump the cursor back to column
    // 0.
    const int column = table_->currentIndex().isValid() ? table_->currentIndex().column() : 0;
    const QModelIndex i = model_->index(row, column);
    // ClearAndSelect with Rows leaves exactly the target row selected, replacing any extended
    // selection.
    table_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(i);
    table_->setFocus();
    return true;
}

void SiteListView::headerClicked(int column) {
    Qt::SortOrder order = Qt::AscendingOrder;
    // The direction flips against the model's last order, not per column. After an ascending sort
    // on column A, a first click on column B sorts B descending.
    if (model_->sortColumn() >= 0)
        order = model_->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    model_->sort(column, order);
    QHeaderView* header = table_->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, order);
}

void SiteListView::sortByMenu(int column) {
    headerClicked(column);
    if (table_->currentIndex().isValid()) table_->scrollTo(table_->currentIndex());
}

QString SiteListView::positionText() const {
    const auto row = currentRow();
    const auto count = static_cast<std::size_t>(model_->rowCount());
    if (kind_ == ListTab::ExternalLinks) {
        // The position counts only when exactly one row is selected.
        const auto selected = table_->selectionModel()->selectedRows().size();
        // With two rows selected, nullopt is passed as the position even though a row is current.
        return q(listPositionText(selected == 1 && row ? std::optional<std::size_t>(*row) : std::nullopt, count));
    }
    return q(listPositionText(row ? std::optional<std::size_t>(*row) : std::nullopt, count));
}

QString SiteListView::selectionText() const {
    // Only the external-link list reports a selection count; the other kinds return an empty
    // string.
    if (kind_ != ListTab::ExternalLinks) return {};
    return q(selectedCountText(static_cast<std::size_t>(table_->selectionModel()->selectedRows().size())));
}

void SiteListView::copyText(const std::string& text) { QGuiApplication::clipboard()->setText(q(text)); }

void SiteListView::rowChanged() {
    emit currentAddressChanged(q(currentAddress()));
    emit statusChanged();
}

void SiteListView::activated() {
    auto row = currentRow();
    if (!row) return;
    // The view row is turned into a record index before the source's pages or resources are
    // indexed. List kinds other than Pages and Resources emit nothing here.
    const std::size_t rec = model_->recordAt(*row);
    const SiteModel* m = model_->source();
    if (kind_ == ListTab::Pages)
        emit openRequested(q(withoutDefaultMark(m->pages()[rec].address)), q(m->pages()[rec].referrer));
    else if (kind_ == ListTab::Resources)
        emit openRequested(q(m->resources()[rec].address), q(m->resources()[rec].referrer));
}

// A beep alone is lost on a machine without sound: the box says it too,
// until its text changes.
void SiteListView::beepMiss() {
    QApplication::beep();
    // The missed property is what searchMissed reads and what the box's textChanged handler
    // clears.
    searchBox_->setProperty("missed", true);
    searchBox_->setStyleSheet(QStringLiteral("QLineEdit { background: #ffd8d8; }"));
    searchBox_->setToolTip(QStringLiteral("見つかりませんでした"));
    QToolTip::showText(searchBox_->mapToGlobal(QPoint(0, searchBox_->height())), QStringLiteral("見つかりませんでした"),
                       searchBox_);
}

bool SiteListView::searchMissed() const { return searchBox_->property("missed").toBool(); }

bool SiteListView::searchRows(const RowSearch& find) {
    const std::string text = searchBox_->text().toStdString();
    // Empty search text or a missing source returns false without a beep.
    if (text.empty() || !model_->source()) return false;
    const auto row = currentRow();
    // find gets the current row, or nullopt when there is none, and returns the row of the hit.
    // selectRow then selects it and can still return false if the row is out of range.
    const auto hit = find(row ? std::optional<std::size_t>(*row) : std::nullopt, text);
    if (!hit) {
        beepMiss();
        return false;
    }
    return selectRow(static_cast<int>(*hit));
}

QMenu* SiteListView::buildContextMenu() {
    auto* menu = new QMenu(this);
    fillMenu(*menu);
    // Subclass items come first; menuAboutToShow listeners append theirs after them, while the
    // menu is still unshown.
    emit menuAboutToShow(menu, q(currentAddress()));
    return menu;
}

QMenu* SiteListView::sortMenu(QMenu& parent, const std::vector<std::pair<const char*, int>>& items, bool enabled) {
    QMenu* sub = parent.addMenu(QStringLiteral("データの並べ替え(&I)"));
    sub->setEnabled(enabled);
    for (const auto& [caption, column] : items) {
        const int c = column;
        // Picking an item runs the same logic as a header click, so choosing an item again
        // reverses the direction.
        sub->addAction(q(caption), this, [this, c] { sortByMenu(c); });
    }
    return sub;
}

QAction* SiteListView::laterCommand(QMenu& menu, const char* caption) {
    QAction* a = menu.addAction(q(caption));
    // The item is added disabled and with no handler; callers get the pointer back.
    a->setEnabled(false);
    return a;
}

void SiteListView::addSearchRow(const char* boxName, bool clearButton) {
    searchRow_ = new QWidget(this);
    // A narrow window puts the row's end on a line of its own.
    searchLayout_ = new FlowLayout(searchRow_);
    searchLayout_->setContentsMargins(2, 2, 2, 0);
    searchLabel_ = new QLabel(QStringLiteral("検索"), searchRow_);
    searchBox_ = new QLineEdit(searchRow_);
    searchBox_->setObjectName(q(boxName));
    searchBox_->setMaximumWidth(260);
    // At the default window width the row is crowded: the box keeps room
    // for a word or two rather than the buttons' full width.
    searchBox_->setMinimumWidth(searchBox_->fontMetrics().horizontalAdvance(QStringLiteral("検索する語句")) + 12);
    searchBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    downButton_ = new QPushButton(QStringLiteral("下へ検索"), searchRow_);
    upButton_ = new QPushButton(QStringLiteral("上へ検索"), searchRow_);
    searchLayout_->addWidget(searchLabel_);
    searchLayout_->addWidget(searchBox_);
    searchLayout_->addWidget(downButton_);
    searchLayout_->addWidget(upButton_);
    if (clearButton) {
        auto* clear = new QPushButton(QStringLiteral("クリア"), searchRow_);
        searchLayout_->addWidget(clear);
        connect(clear, &QPushButton::clicked, this, [this] {
            searchBox_->clear();
            searchBox_->setFocus();
        });
    }
    // layout() is the QVBoxLayout made in the constructor, so the cast holds. Index 0 puts the
    // search row above the table.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, searchRow_);
    // Enter in the box searches down, like the down button.
    connect(searchBox_, &QLineEdit::returnPressed, this, [this] { searchDown(); });
    connect(searchBox_, &QLineEdit::textChanged, this, [this] {
        // Only a box marked as missed is reset, so ordinary typing never touches its style sheet
        // or tooltip.
        if (!searchMissed()) return;
        searchBox_->setProperty("missed", false);
        searchBox_->setStyleSheet({});
        searchBox_->setToolTip({});
    });
    connect(downButton_, &QPushButton::clicked, this, [this] { searchDown(); });
    connect(upButton_, &QPushButton::clicked, this, [this] { searchUp(); });
    // Sets the row's first enabled state from the current row count and flags.
    updateSearchRow();
}

bool SiteListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_F3:
            // F3 is consumed even without a search row or with an empty box, so the table never
            // receives it.
            if (searchBox_ && !searchBox_->text().isEmpty()) {
                if (key->modifiers() & Qt::ShiftModifier) searchUp();
                else searchDown();
            }
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            // With a modifier held or an empty list, the key falls through to the table's own
            // handling, for example Ctrl+Home.
            if (key->modifiers() != Qt::NoModifier || model_->rowCount() == 0) break;
            // Clearing first drops an extended selection before the jump.
            table_->clearSelection();
            selectRow(key->key() == Qt::Key_Home ? 0 : model_->rowCount() - 1);
            return true;
        case Qt::Key_Delete:
            // Takes the focused row out of this view only.
            if (auto row = currentRow()) model_->hideRow(*row);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            activated();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace corvane

namespace corvane {

// Rows are sorted by view position before they are mapped, so the records run from top to bottom
// whatever order the rows were selected in.
std::vector<std::size_t> SiteListView::selectedRecords() const {
    std::vector<int> rows;
    for (const QModelIndex& i : table_->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    std::vector<std::size_t> out;
    for (int row : rows) out.push_back(model_->recordAt(row));
    return out;
}

void SiteListView::addRefreshStopKey() {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With WidgetWithChildrenShortcut, Esc fires only while focus is inside this view, such as in
    // the table or the search box.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        // Outside a refresh, Esc does nothing.
        if (refreshing_) emit stopRefreshRequested();
    });
}

void SiteListView::setRefreshing(bool refreshing) {
    refreshing_ = refreshing;
    updateSearchRow();
}

void SiteListView::addRefreshButton(const char* hint) {
    // The button is parented to searchRow_ and placed in searchLayout_, so addSearchRow must have
    // run first.
    refreshButton_ = new QToolButton(searchRow_);
    refreshButton_->setObjectName(QStringLiteral("RefreshButton"));
    // Uses the desktop theme's reload icon when one exists, otherwise the style's standard reload
    // icon.
    refreshButton_->setIcon(QIcon::fromTheme(QStringLiteral("view-refresh"),
                                             style()->standardIcon(QStyle::SP_BrowserReload)));
    refreshButton_->setToolTip(q(hint));
    refreshButton_->setAutoRaise(true);
    searchLayout_->addWidget(refreshButton_);
    connect(refreshButton_, &QToolButton::clicked, this, [this] {
        // Checks the same conditions as updateSearchRow again before emitting choice 0, which
        // refreshes every entry.
        if (!refreshing_ && !crawlRunning_ && model_->rowCount() > 0) emit refreshRequested(0);
    });
    updateSearchRow();
}

void SiteListView::addRefreshCommands(QMenu& menu) {
    // idle gates all three run commands; the selected-only command also needs a current row.
    const bool idle = !refreshing_ && !crawlRunning_ && model_->rowCount() > 0;
    menu.addAction(QStringLiteral("全ファイル情報の更新(&F)"), this, [this] { emit refreshRequested(0); })
        ->setEnabled(idle);
    menu.addAction(QStringLiteral("未チェックのデータのみチェック(&R)"), this, [this] { emit refreshRequested(1); })
        ->setEnabled(idle);
    menu.addAction(QStringLiteral("選択データのみチェック(&D)"), this, [this] { emit refreshRequested(2); })
        ->setEnabled(idle && currentRow().has_value());
    QAction* stop = menu.addAction(QStringLiteral("中止(&S)"), this, [this] { emit stopRefreshRequested(); });
    stop->setShortcut(QKeySequence(Qt::Key_Escape));
    stop->setShortcutContext(Qt::WidgetShortcut);  // Esc is the list's own shortcut
    // Stop is enabled only while a refresh runs.
    stop->setEnabled(refreshing_);
}

}  // namespace corvane
