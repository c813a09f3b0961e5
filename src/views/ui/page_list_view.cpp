/*
 * Specialises the site list view for the site's pages: a single-selection table with a search row,
 * a check box for the description, keyword and heading columns, and a context menu. While those
 * columns are shown, pointer moves over the viewport open a MetadataPopup with the hovered cell's
 * HTML. The pop-up's link commands are emitted again as sourceRequested with the current address
 * stripped of its default mark. The pop-up closes on sorts, resets, leaving the viewport, or when
 * a condition for showing it fails.
 */
#include "views/ui/page_list_view.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QTableView>
#include <QToolTip>

#include "platform/ui/flow_layout.h"
#include "views/list_common.h"
#include "views/page_lists.h"
#include "views/ui/metadata_popup.h"

namespace corvane {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

PageListView::PageListView(QWidget* parent) : SiteListView(ListTab::Pages, parent) {
    setObjectName(QStringLiteral("HList"));
    table_->setObjectName(QStringLiteral("HListTable"));
    addRefreshStopKey();
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    addSearchRow("Edit1", true);
    metadataBox_ = new QCheckBox(QStringLiteral("メタ・ディスクリプション等を表示"), searchRow_);
    metadataBox_->setContentsMargins(6, 0, 0, 0);
    searchLayout_->addWidget(metadataBox_);
    addRefreshButton("サイト内ページのデータ更新");
    connect(metadataBox_, &QCheckBox::toggled, this, &PageListView::setMetadataShown);
    connect(searchBox_, &QLineEdit::textChanged, model_, &SiteListModel::setMarkText);

    popup_ = new MetadataPopup(this);
    popup_->hide();
    connect(popup_, &MetadataPopup::sourceRequested, this, [this](const QString& action) {
        emit sourceRequested(q(withoutDefaultMark(currentAddress())), action);
    });
    table_->viewport()->installEventFilter(this);
    // A sort or a reload puts other rows under the pop-up.
    connect(model_, &QAbstractItemModel::layoutChanged, this, &PageListView::hidePopup);
    connect(model_, &QAbstractItemModel::modelReset, this, &PageListView::hidePopup);
}

bool PageListView::selectAddress(const std::string& address) {
    const SiteModel* m = model_->source();
    if (!m) return false;
    auto rec = m->pageIndexOf(address);
    // A failed lookup of A is retried as A[default], unless A already ends with that mark.
    if (!rec && !address.ends_with("[default]")) rec = m->pageIndexOf(address + "[default]");
    if (!rec) return false;
    auto row = model_->rowOf(*rec);
    // False when the record has no shown row or the row cannot be selected.
    return row && selectRow(*row);
}

void PageListView::setMetadataShown(bool on) {
    // When the box differs, setting it is the only work here; the columns change on the re-entered
    // call.
    if (metadataBox_->isChecked() != on) {
        metadataBox_->setChecked(on);  // comes back here through toggled
        return;
    }
    for (int c : {pagecol::Description, pagecol::Keywords, pagecol::Heading}) table_->setColumnHidden(c, !on);
    // Hiding the columns closes the pop-up as well, since it only shows while they are visible.
    if (!on) hidePopup();
}

bool PageListView::metadataShown() const { return metadataBox_->isChecked(); }

void PageListView::hidePopup() { popup_->hide(); }

bool PageListView::searchDown() {
    const std::string text = searchBox_->text().toStdString();
    // Empty text or no loaded site finds nothing and does not beep.
    if (text.empty() || !model_->source()) return false;
    std::optional<CellPos> focus;
    const QModelIndex cur = table_->currentIndex();
    // The search starts from the current cell if there is one; otherwise findPageDown gets no
    // focus.
    if (cur.isValid()) focus = CellPos{static_cast<std::size_t>(cur.row()), cur.column()};
    const auto hit = findPageDown(model_->source()->pages(), model_->order(), focus, text);
    if (!hit) {
        // A miss beeps and leaves the selection as it was.
        beepMiss();
        return false;
    }
    const QModelIndex i = model_->index(static_cast<int>(hit->row), hit->column);
    table_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(i);
    return true;
}

bool PageListView::searchUp() {
    return searchRows([this](std::optional<std::size_t> row, const std::string& text) {
        return findPageUp(model_->source()->pages(), model_->order(), row, text);
    });
}

void PageListView::copyFocused() {
    auto row = currentRow();
    if (!row) return;
    const CopyCommand cmd = pageCopyCommand(model_->source()->pages()[model_->recordAt(*row)],
                                            table_->currentIndex().column());
    // The command's text and enabled state depend on the focused column.
    if (cmd.enabled) copyText(cmd.text);
}

void PageListView::fillMenu(QMenu& menu) {
    const auto row = currentRow();
    menu.addAction(QStringLiteral("開く(&O)"), this, [this] { activated(); })->setEnabled(row.has_value());
    menu.addAction(QStringLiteral("ソースを開く(&U)"), this, [this] {
        emit sourceRequested(q(withoutDefaultMark(currentAddress())), QString());
    })->setEnabled(row.has_value() && isSignalConnected(QMetaMethod::fromSignal(&PageListView::sourceRequested)));
    CopyCommand copy{"URL をコピー(&A)", {}, false};
    if (row) copy = pageCopyCommand(model_->source()->pages()[model_->recordAt(*row)], table_->currentIndex().column());
    QAction* copyAction = menu.addAction(q(copy.caption), this, &PageListView::copyFocused);
    copyAction->setEnabled(row.has_value() && copy.enabled);
    menu.addSeparator();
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
    connect(stripes, &QAction::toggled, this, &SiteListView::stripesToggled);
    menu.addSeparator();
    addRefreshCommands(menu);
}

bool PageListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            auto* move = static_cast<QMouseEvent*>(event);
            pointerMoved(move->position().toPoint(), move->modifiers());
        }
        else if (event->type() == QEvent::Leave && !popup_->geometry().contains(QCursor::pos())) hidePopup();
        // The cell's hint says what the pop-up already shows.
        else if (event->type() == QEvent::ToolTip && popup_->isVisible()) return true;
        // Apart from that tool tip, viewport events are never consumed.
        return false;
    }
    return SiteListView::eventFilter(watched, event);
}

void PageListView::pointerMoved(const QPoint& pos, Qt::KeyboardModifiers modifiers) {
    const QModelIndex i = table_->indexAt(pos);
    // If any condition fails, the pop-up hides: columns hidden, view or window inactive, Shift
    // held, no cell, or a cursor other than the arrow.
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
    // The builder gets the search text; an empty result means the cell has nothing to show.
    const std::string html = pageMetadataPopup(page, i.column(), searchBox_->text().toStdString());
    if (html.empty()) {
        hidePopup();
        return;
    }
    // The table's own tool tip is closed so only the pop-up is showing.
    QToolTip::hideText();
    // Over the current row, the pop-up goes above and to the left of the pointer.
    popup_->showAt(q(html), table_->viewport()->mapToGlobal(pos), i.row() == table_->currentIndex().row());
}

}  // namespace corvane
