/*
 * Builds the list widgets over SiteListModel. SiteListView is the shared base: a table, an
 * optional search row, key handling and a context menu rebuilt on each request. Subclasses cover
 * pages, resources, external links, errors and redirects. A link-from panel shows lookup rows with
 * open, search and copy buttons, and a frameless pop-up shows page metadata beside the pointer.
 * Current-row changes on the table's selection model reach rowChanged, which emits signals and, in
 * the linked lists, refreshes the panel. Searches pass the current row and the box text to
 * per-kind find functions over the model's order.
 */
#include "views/ui/list_views.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "views/link_lists.h"
#include "views/page_lists.h"

namespace corvane {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString q(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// ---- link-from panel

LinkFromPanel::LinkFromPanel(bool colourRedirects, QWidget* parent)
    : QWidget(parent), colourRedirects_(colourRedirects) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* caption = new QLabel(QStringLiteral("リンク元一覧"), this);
    layout->addWidget(caption);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("LinkFromList"));
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    open_ = new QPushButton(QStringLiteral("選択項目を開く"), this);
    search_ = new QPushButton(QStringLiteral("ソース内検索"), this);
    copy_ = new QPushButton(QStringLiteral("アドレスをコピー"), this);
    for (QPushButton* b : {open_, search_, copy_}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // The buttons follow the list's current row, so they go dark when nothing is chosen.
    connect(list_, &QListWidget::currentRowChanged, this, &LinkFromPanel::updateButtons);
    connect(open_, &QPushButton::clicked, this, [this] {
        if (auto* item = list_->currentItem()) emit openRequested(item->text());
    });
    connect(search_, &QPushButton::clicked, this, [this] {
        if (auto* item = list_->currentItem()) emit sourceSearchRequested(item->text());
    });
    connect(copy_, &QPushButton::clicked, this, [this] {
        // Copying is done here directly, without any signal, so it works even when no one listens.
        if (auto* item = list_->currentItem()) QGuiApplication::clipboard()->setText(item->text());
    });
    // Starting from clear() leaves the list empty and every button disabled.
    clear();
}

void LinkFromPanel::clear() {
    list_->clear();
    failed_ = false;
    updateButtons();
}

void LinkFromPanel::show(const LinkFromPanelRows& result) {
    list_->clear();
    // A non-empty message means the lookup failed. The list shows only that text, and failed_
    // keeps all three buttons off even when it is selected.
    failed_ = !result.message.empty();
    if (failed_) {
        list_->addItem(q(result.message));
    } else {
        for (const LinkFromPanelRow& e : result.entries) {
            auto* item = new QListWidgetItem(q(e.address), list_);
            // Redirect entries turn red only when the panel was built with colourRedirects; the
            // external-link list passes true, the error and redirect lists false.
            if (colourRedirects_ && e.redirect) item->setForeground(cellColourValue(CellColour::Red));
        }
        // The first entry is focused so the buttons can be used at once.
        if (list_->count() > 0) list_->setCurrentRow(0);
    }
    updateButtons();
}

void LinkFromPanel::updateButtons() {
    const bool entry = !failed_ && list_->currentItem() != nullptr;
    // Opening and searching the source wait for the preview and the source view.
    open_->setEnabled(entry && isSignalConnected(QMetaMethod::fromSignal(&LinkFromPanel::openRequested)));
    search_->setEnabled(entry && isSignalConnected(QMetaMethod::fromSignal(&LinkFromPanel::sourceSearchRequested)));
    copy_->setEnabled(entry);
}

// ---- metadata pop-up

MetadataPopup::MetadataPopup(QWidget* parent)
    // Never takes the activation: the list keeps the pointer's pop-ups coming.
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("MetadataPopup"));
    // Together with the tooltip window flag, showing does not take focus away from the table under
    // the pointer.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(this);
    // Links are commands of this program, never followed or fetched.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(browser_);
    // A clicked link hides the pop-up and passes the link's text on through sourceRequested; the
    // browser never navigates itself.
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        hide();
        emit sourceRequested(url.toString());
    });
    connect(browser_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        QAction* copy = menu.addAction(QStringLiteral("コピー(&C)"), browser_, &QTextBrowser::copy);
        copy->setEnabled(browser_->textCursor().hasSelection());
        menu.addAction(QStringLiteral("すべて選択(&A)"), browser_, &QTextBrowser::selectAll);
        // The close item just hides the pop-up, which stays alive for the next hover.
        menu.addAction(QStringLiteral("閉じる(&X)"), this, &QWidget::hide);
        menu.exec(browser_->viewport()->mapToGlobal(pos));
    });
}

QString MetadataPopup::html() const { return browser_->toHtml(); }

// The pop-up is sized to its content. Its width is at most 686 or the screen width, and the text
// is laid out 8 pixels narrower. It is then placed near the pointer and clamped inside the
// available area of the pointer's screen.
void MetadataPopup::showAt(const QString& html, const QPoint& pointer, bool overFocusedCell) {
    browser_->setHtml(html);
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen) screen = QGuiApplication::primaryScreen();
    // When no screen can be found at all, a 1024×768 area is assumed.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int width = std::min(686, area.width());
    browser_->document()->setTextWidth(width - 8);
    const int tip = static_cast<int>(browser_->document()->size().height());
    // Short content gets a fixed height: a document 40 high gives 75, while 120 gives 155. Either
    // result is capped at the screen height.
    const int height = std::min(tip < 56 ? 75 : tip + 35, area.height());
    // Over the focused row the pop-up sits above and to the left of the pointer; elsewhere it sits
    // 20 pixels below and to the right. Example: pointer (500,400), width 686, height 200 on the
    // focused row gives (−206,180), which the clamp moves to the area's left edge.
    QPoint at = overFocusedCell ? pointer - QPoint(20 + width, 20 + height) : pointer + QPoint(20, 20);
    // The clamps keep the whole rectangle on the screen's available area.
    at.setX(std::clamp(at.x(), area.left(), area.right() - width + 1));
    at.setY(std::clamp(at.y(), area.top(), area.bottom() - height + 1));
    setGeometry(QRect(at, QSize(width, height)));
    show();
}

// ---- the shared list

SiteListView::SiteListView(ListTab kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    model_ = new SiteListModel(kind, this);
    table_ = new QTableView(this);
    table_->setModel(model_);
    // The lists are read-only, and selection always takes whole rows.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    table_->setShowGrid(true);
    // Mouse tracking makes the viewport receive moves with no button held, which PageListView's
    // hover pop-up relies on.
    table_->setMouseTracking(true);
    table_->verticalHeader()->hide();
    // One row height for all rows: 100,000 rows scroll without measuring.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The fixed row height is the font height plus 6 pixels.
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
        // Columns whose caption contains the date caption text get at least the width of a full
        // date and time.
        const bool date = std::string_view(columns[c].caption).find("更新日") != std::string_view::npos;
        table_->setColumnWidth(col, date ? std::max(columns[c].width, dateWidth) : columns[c].width);
        // Hidden columns and metadata columns start hidden; PageListView shows its metadata
        // columns through setMetadataShown.
        table_->setColumnHidden(col, columns[c].hidden || columns[c].metadata);
    }
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(table_, 1);

    connect(header, &QHeaderView::sectionClicked, this, &SiteListView::headerClicked);
    // Each request builds a fresh menu, so its enabled states match the moment; it is deleted
    // after exec returns.
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu* menu = buildContextMenu();
        menu->exec(table_->viewport()->mapToGlobal(pos));
        menu->deleteLater();
    });
    // Current-row changes go through the virtual rowChanged, so subclasses can extend what
    // happens.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { rowChanged(); });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit statusChanged(); });
    // A model reset loses the current index, so rowChanged also runs then to report the empty
    // address.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { rowChanged(); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, &SiteListView::statusChanged);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &SiteListView::statusChanged);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model_, signal, this, &SiteListView::updateSearchRow);
    connect(model_, &QAbstractItemModel::modelReset, this, &SiteListView::updateSearchRow);
    connect(table_, &QAbstractItemView::doubleClicked, this, [this] { activated(); });
    // The filter on the table itself catches the keys handled in eventFilter before the table acts
    // on them.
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
    // For example, the error list with rows is disabled while a crawl runs, while the page list
    // stays enabled.
    searchRow_->setEnabled(model_->rowCount() > 0 && !(linkList && crawlRunning_));
}

void SiteListView::setSource(const SiteModel* model) {
    model_->setSource(model);
    // A new source hides the header's sort indicator; the model keeps its saved sort column, which
    // reload applies.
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
    // The current column is kept, so moving to another row does not jump back to column 0.
    const int column = table_->currentIndex().isValid() ? table_->currentIndex().column() : 0;
    const QModelIndex i = model_->index(row, column);
    table_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(i);
    // Focus moves to the table, so a search from the box leaves the box.
    table_->setFocus();
    return true;
}

void SiteListView::headerClicked(int column) {
    // The first sort is ascending. After that, each click flips the last direction whatever column
    // is clicked: ascending on one column, then a click on another, sorts that one descending.
    Qt::SortOrder order = Qt::AscendingOrder;
    if (model_->sortColumn() >= 0)
        order = model_->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    model_->sort(column, order);
    QHeaderView* header = table_->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, order);
}

void SiteListView::sortByMenu(int column) {
    headerClicked(column);
    // A sort from the menu then scrolls the focused row back into view.
    if (table_->currentIndex().isValid()) table_->scrollTo(table_->currentIndex());
}

QString SiteListView::positionText() const {
    const auto row = currentRow();
    const auto count = static_cast<std::size_t>(model_->rowCount());
    if (kind_ == ListTab::ExternalLinks) {
        // The position counts only when exactly one row is selected.
        const auto selected = table_->selectionModel()->selectedRows().size();
        return q(listPositionText(selected == 1 && row ? std::optional<std::size_t>(*row) : std::nullopt, count));
    }
    return q(listPositionText(row ? std::optional<std::size_t>(*row) : std::nullopt, count));
}

QString SiteListView::selectionText() const {
    // Only the external-link list reports a selection count; the others return an empty text.
    if (kind_ != ListTab::ExternalLinks) return {};
    return q(selectedCountText(static_cast<std::size_t>(table_->selectionModel()->selectedRows().size())));
}

void SiteListView::copyText(const std::string& text) { QGuiApplication::clipboard()->setText(q(text)); }

void SiteListView::rowChanged() {
    emit currentAddressChanged(q(currentAddress()));
    emit statusChanged();
}

// Double-click and Enter end here. Pages emit their address without the default mark plus the
// referrer, resources their address and referrer; other lists emit nothing.
void SiteListView::activated() {
    auto row = currentRow();
    if (!row) return;
    const std::size_t rec = model_->recordAt(*row);
    const SiteModel* m = model_->source();
    if (kind_ == ListTab::Pages)
        emit openRequested(q(withoutDefaultMark(m->pages()[rec].address)), q(m->pages()[rec].referrer));
    else if (kind_ == ListTab::Resources)
        emit openRequested(q(m->resources()[rec].address), q(m->resources()[rec].referrer));
}

void SiteListView::beepMiss() { QApplication::beep(); }

bool SiteListView::searchRows(const RowSearch& find) {
    const std::string text = searchBox_->text().toStdString();
    // Empty search text or no source returns false without a beep; only a real miss beeps.
    if (text.empty() || !model_->source()) return false;
    const auto row = currentRow();
    const auto hit = find(row ? std::optional<std::size_t>(*row) : std::nullopt, text);
    if (!hit) {
        beepMiss();
        return false;
    }
    // The find function returns a view row, which selectRow checks against the row count.
    return selectRow(static_cast<int>(*hit));
}

QMenu* SiteListView::buildContextMenu() {
    auto* menu = new QMenu(this);
    fillMenu(*menu);
    // Listeners can add their own actions to the menu after fillMenu and before it is shown.
    emit menuAboutToShow(menu, q(currentAddress()));
    return menu;
}

QMenu* SiteListView::sortMenu(QMenu& parent, const std::vector<std::pair<const char*, int>>& items, bool enabled) {
    QMenu* sub = parent.addMenu(QStringLiteral("データの並べ替え(&I)"));
    sub->setEnabled(enabled);
    for (const auto& [caption, column] : items) {
        const int c = column;
        // The column is copied into the lambda, since the pair it comes from does not outlive this
        // call.
        sub->addAction(q(caption), this, [this, c] { sortByMenu(c); });
    }
    return sub;
}

// Placeholder commands appear in menus but are always disabled.
QAction* SiteListView::laterCommand(QMenu& menu, const char* caption) {
    QAction* a = menu.addAction(q(caption));
    a->setEnabled(false);
    return a;
}

// Subclasses call this once in their constructor. Until then searchRow_ is null, and
// updateSearchRow and the F3 key do nothing for searching.
void SiteListView::addSearchRow(const char* boxName, bool clearButton) {
    searchRow_ = new QWidget(this);
    searchLayout_ = new QHBoxLayout(searchRow_);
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
    searchLayout_->addStretch(1);
    // Index 0 puts the search row above the table in the base layout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, searchRow_);
    connect(searchBox_, &QLineEdit::returnPressed, this, [this] { searchDown(); });
    connect(downButton_, &QPushButton::clicked, this, [this] { searchDown(); });
    connect(upButton_, &QPushButton::clicked, this, [this] { searchUp(); });
    // The enabled state is set at once, so a list created without rows starts with the row
    // disabled.
    updateSearchRow();
}

bool SiteListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_F3:
            // F3 is consumed even when there is no search box or it is empty, so the table never
            // sees it; Shift+F3 searches upward.
            if (searchBox_ && !searchBox_->text().isEmpty()) {
                if (key->modifiers() & Qt::ShiftModifier) searchUp();
                else searchDown();
            }
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            // With any modifier, or with no rows, the key falls through to the table's own
            // handling.
            if (key->modifiers() != Qt::NoModifier || model_->rowCount() == 0) break;
            // Clearing first drops a multi-row selection, so only the first or last row ends up
            // selected.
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

// ---- pages

PageListView::PageListView(QWidget* parent) : SiteListView(ListTab::Pages, parent) {
    setObjectName(QStringLiteral("HList"));
    table_->setObjectName(QStringLiteral("HListTable"));
    // The page list allows one selected row at a time.
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    addSearchRow("Edit1", true);
    metadataBox_ = new QCheckBox(QStringLiteral("メタ・ディスクリプション等を表示"), searchRow_);
    // The last layout item is the stretch, so the 10-pixel gap and the check box are placed before
    // it.
    searchLayout_->insertSpacing(searchLayout_->count() - 1, 10);
    searchLayout_->insertWidget(searchLayout_->count() - 1, metadataBox_);
    connect(metadataBox_, &QCheckBox::toggled, this, &PageListView::setMetadataShown);
    // Each change of the search text re-marks the page cells that contain it.
    connect(searchBox_, &QLineEdit::textChanged, model_, &SiteListModel::setMarkText);

    popup_ = new MetadataPopup(this);
    popup_->hide();
    connect(popup_, &MetadataPopup::sourceRequested, this, [this](const QString& action) {
        // The pop-up's link becomes a source request for the focused page, with the default mark
        // removed, plus the link's text.
        emit sourceRequested(q(withoutDefaultMark(currentAddress())), action);
    });
    // The viewport, not the table, receives mouse moves and leave events, so it needs its own
    // filter.
    table_->viewport()->installEventFilter(this);
}

bool PageListView::selectAddress(const std::string& address) {
    const SiteModel* m = model_->source();
    if (!m) return false;
    // The exact address is tried first, then the same address with "[default]" appended; an
    // address already ending in it is not tried twice.
    auto rec = m->pageIndexOf(address);
    if (!rec && !address.ends_with("[default]")) rec = m->pageIndexOf(address + "[default]");
    if (!rec) return false;
    auto row = model_->rowOf(*rec);
    // A record whose row was hidden is not found, and the result is false.
    return row && selectRow(*row);
}

void PageListView::setMetadataShown(bool on) {
    // When called from outside, only the check box is set; its toggled signal calls back here, and
    // the columns change on that second pass.
    if (metadataBox_->isChecked() != on) {
        metadataBox_->setChecked(on);  // comes back here through toggled
        return;
    }
    for (int c : {pagecol::Description, pagecol::Keywords, pagecol::Heading}) table_->setColumnHidden(c, !on);
    // Hiding the metadata also hides any open pop-up.
    if (!on) hidePopup();
}

bool PageListView::metadataShown() const { return metadataBox_->isChecked(); }

void PageListView::hidePopup() { popup_->hide(); }

bool PageListView::searchDown() {
    const std::string text = searchBox_->text().toStdString();
    if (text.empty() || !model_->source()) return false;
    std::optional<CellPos> focus;
    const QModelIndex cur = table_->currentIndex();
    // Unlike the other lists, page search works cell by cell: the focused row and column go in,
    // and the hit gives both back.
    if (cur.isValid()) focus = CellPos{static_cast<std::size_t>(cur.row()), cur.column()};
    const auto hit = findPageDown(model_->source()->pages(), model_->order(), focus, text);
    if (!hit) {
        beepMiss();
        return false;
    }
    const QModelIndex i = model_->index(static_cast<int>(hit->row), hit->column);
    // This selects directly rather than through selectRow, so focus stays in the search box for
    // repeated searches.
    table_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(i);
    return true;
}

bool PageListView::searchUp() {
    return searchRows([this](std::optional<std::size_t> row, const std::string& text) {
        // Upward search uses only the row, through the shared searchRows path.
        return findPageUp(model_->source()->pages(), model_->order(), row, text);
    });
}

void PageListView::copyFocused() {
    auto row = currentRow();
    if (!row) return;
    // What is copied depends on the focused column, as decided by pageCopyCommand.
    const CopyCommand cmd = pageCopyCommand(model_->source()->pages()[model_->recordAt(*row)],
                                            table_->currentIndex().column());
    if (cmd.enabled) copyText(cmd.text);
}

void PageListView::fillMenu(QMenu& menu) {
    const auto row = currentRow();
    laterCommand(menu, "開く(&O)");
    laterCommand(menu, "ソースを開く(&U)");
    // With no focused row the default caption is shown and the action stays disabled.
    CopyCommand copy{"URL をコピー(&A)", {}, false};
    if (row) copy = pageCopyCommand(model_->source()->pages()[model_->recordAt(*row)], table_->currentIndex().column());
    QAction* copyAction = menu.addAction(q(copy.caption), this, &PageListView::copyFocused);
    copyAction->setEnabled(row.has_value() && copy.enabled);
    menu.addSeparator();
    // Sorting from the menu needs at least two rows and no crawl running.
    sortMenu(menu,
             {{"タイトル順(&T)", pagecol::Title},
              {"アドレス順(&P)", pagecol::Address},
              {"更新日順(&D)", pagecol::Date},
              {"サイズ順(&S)", pagecol::Size},
              {"ファイルタイプ順(&F)", pagecol::Type}},
             model_->rowCount() > 1 && !crawlRunning_);
    menu.addSeparator();
    for (const char* c : {"HTML 形式で保存(&H)...", "CSV 形式で保存(&C)...", "URL一覧をテキストに保存...(&T)", "Excel に出力(&E)..."})
        laterCommand(menu, c);
    menu.addSeparator();
    QAction* stripes = menu.addAction(QStringLiteral("色分け表示(&P)"));
    stripes->setCheckable(true);
    stripes->setChecked(model_->stripes());
    // The toggle is only passed on as a signal; whoever receives it sets the model's stripes.
    connect(stripes, &QAction::toggled, this, &SiteListView::stripesToggled);
    menu.addSeparator();
    for (const char* c : {"全ファイル情報の更新(&F)", "未チェックのデータのみチェック(&R)", "選択データのみチェック(&D)", "中止(&S)"})
        laterCommand(menu, c);
}

bool PageListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            auto* move = static_cast<QMouseEvent*>(event);
            pointerMoved(move->position().toPoint(), move->modifiers());
        }
        else if (event->type() == QEvent::Leave && !popup_->geometry().contains(QCursor::pos())) hidePopup();
        // Returning false lets the table go on handling the same events.
        return false;
    }
    return SiteListView::eventFilter(watched, event);
}

void PageListView::pointerMoved(const QPoint& pos, Qt::KeyboardModifiers modifiers) {
    const QModelIndex i = table_->indexAt(pos);
    // The pop-up appears only when the metadata is shown, the list is visible in the active
    // window, Shift is not held, the pointer is over a cell, and the cursor is the plain arrow.
    const bool allowed = metadataShown() && isVisible() && window()->isActiveWindow() &&
                         !(modifiers & Qt::ShiftModifier) && i.isValid() &&
                         table_->viewport()->cursor().shape() == Qt::ArrowCursor;
    if (!allowed) {
        hidePopup();
        return;
    }
    // The pop-up stays where it is while the pointer stays in its cell.
    if (popup_->isVisible() && i == popupCell_) return;
    popupCell_ = i;
    const PageEntry& page = model_->source()->pages()[model_->recordAt(i.row())];
    // The search text goes into the pop-up content; an empty result for this cell hides the pop-up
    // instead.
    const std::string html = pageMetadataPopup(page, i.column(), searchBox_->text().toStdString());
    if (html.empty()) {
        hidePopup();
        return;
    }
    // Hovering the focused row places the pop-up above and to the left, through showAt's
    // overFocusedCell.
    popup_->showAt(q(html), table_->viewport()->mapToGlobal(pos), i.row() == table_->currentIndex().row());
}

// ---- resources

ResourceListView::ResourceListView(QWidget* parent) : SiteListView(ListTab::Resources, parent) {
    setObjectName(QStringLiteral("BinList"));
    table_->setObjectName(QStringLiteral("BinListTable"));
    // The resource list allows several rows to be selected at once.
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The resource search row has no clear button.
    addSearchRow("Edit2", false);
}

bool ResourceListView::selectAddress(const std::string& address) {
    const SiteModel* m = model_->source();
    if (!m) return false;
    auto rec = m->resourceIndexOf(address);
    if (!rec) return false;
    auto row = model_->rowOf(*rec);
    return row && selectRow(*row);
}

bool ResourceListView::searchDown() {
    return searchRows([this](std::optional<std::size_t> row, const std::string& text) {
        return findResourceDown(model_->source()->resources(), model_->order(), row, text);
    });
}

bool ResourceListView::searchUp() {
    return searchRows([this](std::optional<std::size_t> row, const std::string& text) {
        return findResourceUp(model_->source()->resources(), model_->order(), row, text);
    });
}

void ResourceListView::fillMenu(QMenu& menu) {
    // Copying needs exactly one selected row; with several selected the action is disabled even
    // when a row has focus.
    const bool one = table_->selectionModel()->selectedRows().size() == 1;
    laterCommand(menu, "開く(&O)");
    QAction* copy = menu.addAction(QStringLiteral("アドレスをコピー(&A)"), this, [this] {
        if (auto row = currentRow())
            copyText(resourceCopyCommand(model_->source()->resources()[model_->recordAt(*row)]).text);
    });
    copy->setEnabled(one && currentRow());
    menu.addSeparator();
    // Sorting needs at least two rows and no crawl running, as in the page list.
    sortMenu(menu,
             {{"ファイル名順(&F)", rescol::Name},
              {"URL 順(&P)", rescol::Address},
              {"更新日順(&D)", rescol::Date},
              {"サイズ順(&S)", rescol::Size},
              {"ファイルタイプ順(&T)", rescol::Type}},
             model_->rowCount() >= 2 && !crawlRunning_);
    menu.addSeparator();
    for (const char* c : {"HTML 形式で保存(&H)...", "CSV 形式で保存(&C)...", "URL一覧をテキストに保存...(&T)", "Excel に出力(&E)..."})
        laterCommand(menu, c);
    menu.addSeparator();
    QAction* stripes = menu.addAction(QStringLiteral("色分け表示(&P)"));
    stripes->setCheckable(true);
    stripes->setChecked(model_->stripes());
    connect(stripes, &QAction::toggled, this, &SiteListView::stripesToggled);
    menu.addSeparator();
    // Both commands here are disabled placeholders.
    laterCommand(menu, "全ファイル情報の更新(&F)");
    laterCommand(menu, "中止(&S)");
}

// ---- lists with a link-from panel

LinkedListView::LinkedListView(ListTab kind, bool colourRedirects, QWidget* parent) : SiteListView(kind, parent) {
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    // The table leaves the base layout before the splitter adopts it.
    layout()->removeWidget(table_);
    splitter->addWidget(table_);
    side_ = new QWidget(splitter);
    auto* side = new QVBoxLayout(side_);
    side->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout;
    linkFromButton_ = new QToolButton(side_);
    linkFromButton_->setText(QStringLiteral("リンク元一覧"));
    autoBox_ = new QCheckBox(QStringLiteral("リンク元一覧を自動的に表示"), side_);
    tools->addWidget(linkFromButton_);
    tools->addWidget(autoBox_);
    // The stretch keeps the button and the check box at the left of their row.
    tools->addStretch(1);
    side->addLayout(tools);
    panel_ = new LinkFromPanel(colourRedirects, side_);
    side->addWidget(panel_, 1);
    splitter->addWidget(side_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout()->addWidget(splitter);
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(splitter, 1);
    connect(linkFromButton_, &QToolButton::clicked, this, &LinkedListView::showLinkFrom);
    // The button stays off until a lookup is set while a row is focused.
    linkFromButton_->setEnabled(false);
}

void LinkedListView::setLinkFromLookup(LinkFromLookup lookup) {
    lookup_ = std::move(lookup);
    linkFromButton_->setEnabled(lookup_ && currentRow());
}

void LinkedListView::showLinkFrom() {
    if (!lookup_ || !currentRow()) {
        panel_->clear();
        return;
    }
    // The panel receives the lookup's rows or its failure message; the focused row is then
    // scrolled back into view.
    panel_->show(lookup_(linkFromAddress()));
    if (auto row = currentRow()) table_->scrollTo(model_->index(*row, 0));
}

void LinkedListView::rowChanged() {
    SiteListView::rowChanged();
    // The panel is cleared on every row change and refilled only when auto-show is ticked.
    panel_->clear();
    linkFromButton_->setEnabled(lookup_ && currentRow());
    if (autoBox_->isChecked()) showLinkFrom();
}

QAction* LinkedListView::linkFromAction(QMenu& menu) {
    QAction* a = menu.addAction(QStringLiteral("リンク元一覧を表示(&L)"), this, &LinkedListView::showLinkFrom);
    // The menu action is enabled under the same rule as the button.
    a->setEnabled(lookup_ && currentRow());
    return a;
}

// ---- external links

ExternalLinkListView::ExternalLinkListView(QWidget* parent) : LinkedListView(ListTab::ExternalLinks, true, parent) {
    setObjectName(QStringLiteral("ListView1"));
    table_->setObjectName(QStringLiteral("ListView1Table"));
    // Several external links can be selected at once.
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    addSearchRow("Edit3", false);
}

std::string ExternalLinkListView::linkFromAddress() const {
    auto row = currentRow();
    if (!row) return {};
    // The address looked up comes from externalLinkAddress, not the stored row address; with no
    // focused row it is empty.
    return externalLinkAddress(model_->source()->externalLinks[model_->recordAt(*row)]);
}

bool ExternalLinkListView::searchDown() {
    return searchRows([this](std::optional<std::size_t> row, const std::string& text) {
        return findExternalLinkDown(model_->source()->externalLinks, model_->order(), row, text);
    });
}

bool ExternalLinkListView::searchUp() {
    return searchRows([this](std::optional<std::size_t> row, const std::string& text) {
        return findExternalLinkUp(model_->source()->externalLinks, model_->order(), row, text);
    });
}

void ExternalLinkListView::fillMenu(QMenu& menu) {
    const auto row = currentRow();
    // The record pointer is used only while the menu is built; the actions hold copies of their
    // texts.
    const ExternalLink* link = row ? &model_->source()->externalLinks[model_->recordAt(*row)] : nullptr;
    laterCommand(menu, "選択データのみチェック(&T)");
    laterCommand(menu, "選択サイトにアクセス");
    menu.addSeparator();
    // Copies of the texts: rows may arrive while the menu is open.
    QAction* copy = menu.addAction(QStringLiteral("アドレスをコピー(&C)"), this,
                                   [address = link ? externalLinkAddress(*link) : std::string()] { copyText(address); });
    // Without a focused row the action copies an empty text and is shown disabled.
    copy->setEnabled(link != nullptr);
    if (link) {
        const RedirectCopy target = externalLinkRedirectCopy(*link);
        // The redirect-target copy appears only when externalLinkRedirectCopy says so, and an
        // empty target copies nothing.
        if (target.shown)
            menu.addAction(QStringLiteral("リダイレクト先をコピー(&E)"), this, [text = target.text] {
                if (!text.empty()) copyText(text);
            });
    }
    laterCommand(menu, "選択 URL をスタートアドレスに指定(&U)");
    menu.addSeparator();
    // The link-from command is added last, enabled under the same rule as the button.
    linkFromAction(menu);
}

// ---- errors

ErrorListView::ErrorListView(QWidget* parent) : LinkedListView(ListTab::Errors, false, parent) {
    setObjectName(QStringLiteral("EroorLog"));
    table_->setObjectName(QStringLiteral("EroorLogTable"));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    addSearchRow("Edit4", false);
}

bool ErrorListView::searchDown() {
    return searchRows([this](std::optional<std::size_t> row, const std::string& text) {
        return findErrorDown(model_->source()->errors, model_->order(), row, text);
    });
}

bool ErrorListView::searchUp() {
    return searchRows([this](std::optional<std::size_t> row, const std::string& text) {
        return findErrorUp(model_->source()->errors, model_->order(), row, text);
    });
}

void ErrorListView::fillMenu(QMenu& menu) {
    const auto row = currentRow();
    laterCommand(menu, "テスト(&G)");
    QAction* copy = menu.addAction(QStringLiteral("アドレスをコピー"), this, [this] { copyText(currentAddress()); });
    copy->setEnabled(row.has_value());
    // The recheck action is shared with its owner and appears only when one has been set.
    if (recheck_) {
        menu.addSeparator();
        menu.addAction(recheck_);
    }
    menu.addSeparator();
    linkFromAction(menu);
}

// ---- redirects

RedirectListView::RedirectListView(QWidget* parent) : LinkedListView(ListTab::Redirects, false, parent) {
    setObjectName(QStringLiteral("RedirList"));
    table_->setObjectName(QStringLiteral("RedirListTable"));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The route caption and its text box go under the link-from panel in the side column's layout.
    auto* caption = new QLabel(QStringLiteral(" リダイレクト経路"), side_);
    route_ = new QPlainTextEdit(side_);
    route_->setObjectName(QStringLiteral("RedirectRoute"));
    route_->setReadOnly(true);
    // The route box uses its own short menu with copy and select-all.
    route_->setContextMenuPolicy(Qt::CustomContextMenu);
    side_->layout()->addWidget(caption);
    side_->layout()->addWidget(route_);
    connect(route_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        QAction* copy = menu.addAction(QStringLiteral("コピー(&C)"), route_, &QPlainTextEdit::copy);
        copy->setEnabled(route_->textCursor().hasSelection());
        menu.addAction(QStringLiteral("すべて選択(&A)"), route_, &QPlainTextEdit::selectAll);
        menu.exec(route_->viewport()->mapToGlobal(pos));
    });
}

void RedirectListView::rowChanged() {
    LinkedListView::rowChanged();
    // The pane shows where the focused redirect leads.
    auto row = currentRow();
    // The route is rebuilt from the redirect list for each row change; with no focused row the box
    // is emptied.
    route_->setPlainText(row ? q(redirectRouteText(redirectRoute(model_->source()->redirects(), model_->recordAt(*row))))
                             : QString());
}

void RedirectListView::showTarget() {
    auto row = currentRow();
    if (!row || !model_->source()) return;
    const Redirect& r = model_->source()->redirects()[model_->recordAt(*row)];
    // locateRedirectTarget decides which list, if any, holds the target and at which row. The
    // result goes out as targetFound, or targetNotFound when no list holds it.
    const TargetPlace place = locateRedirectTarget(r, *model_->source());
    switch (place.list) {
    case TargetPlace::List::Pages: emit targetFound(ListTab::Pages, place.row); break;
    case TargetPlace::List::Resources: emit targetFound(ListTab::Resources, place.row); break;
    case TargetPlace::List::ExternalLinks: emit targetFound(ListTab::ExternalLinks, place.row); break;
    case TargetPlace::List::None: emit targetNotFound(); break;
    }
}

void RedirectListView::fillMenu(QMenu& menu) {
    const auto row = currentRow();
    const Redirect* r = row ? &model_->source()->redirects()[model_->recordAt(*row)] : nullptr;
    // Showing the target needs a focused redirect.
    menu.addAction(QStringLiteral("転送先を表示"), this, &RedirectListView::showTarget)->setEnabled(r != nullptr);
    laterCommand(menu, "転送先を開く");
    menu.addSeparator();
    // Copies of the texts: rows may arrive while the menu is open.
    menu.addAction(QStringLiteral("要求されたURLのコピー(&U)"), this, [t = r ? r->source : std::string()] { copyText(t); })
        ->setEnabled(r != nullptr);
    // Both copy actions copy empty text and are shown disabled when no redirect is focused.
    menu.addAction(QStringLiteral("転送先URLのコピー(&C)"), this, [t = r ? r->target : std::string()] { copyText(t); })
        ->setEnabled(r != nullptr);
    menu.addSeparator();
    linkFromAction(menu);
    laterCommand(menu, "中止(&S)");
    laterCommand(menu, "Excel に出力(&E)...");
}

}  // namespace corvane
