/*
 * Shows the error list as a single-selection table with a search row and a context menu. The
 * address column is refitted whenever the table's viewport resizes, until the user drags that
 * column's edge; fitting_ lets the resize signal tell the code's own width changes from the
 * user's.
 */
#include "views/ui/error_list_view.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <algorithm>

#include "views/link_lists.h"
#include "views/ui/list_models.h"

namespace corvane {

ErrorListView::ErrorListView(QWidget* parent) : LinkedListView(ListTab::Errors, false, parent) {
    setObjectName(QStringLiteral("EroorLog"));
    table_->setObjectName(QStringLiteral("EroorLogTable"));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    addSearchRow("Edit4", false);
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        // Resizes made inside fitColumns are ignored, so only the user's drag stops the fitting.
        if (column == 0 && !fitting_) sizedByHand_ = true;
    });
    table_->viewport()->installEventFilter(this);
}

bool ErrorListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport() && event->type() == QEvent::Resize) fitColumns();
    return LinkedListView::eventFilter(watched, event);
}

// The address column's first width hides the message in a narrow window:
// until the user sizes it, it leaves the message its room.
void ErrorListView::fitColumns() {
    if (sizedByHand_) return;
    const auto columns = listColumns(ListTab::Errors);
    const int address = columns[0].width;
    const int message = columns[1].width;
    // For example, with widths of 300 for the address and 200 for the message and a 350-pixel
    // viewport, room is 150 and the address column gets 150; it never drops below the smaller of
    // its width and 120, nor grows past its width.
    const int room = table_->viewport()->width() - message;
    fitting_ = true;
    table_->setColumnWidth(0, std::clamp(room, std::min(address, 120), address));
    fitting_ = false;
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
    menu.addAction(QStringLiteral("テスト(&G)"), this, [this] { emit firstSelectedRequested(); })
        ->setEnabled(row.has_value());
    QAction* copy = menu.addAction(QStringLiteral("アドレスをコピー"), this, [this] { copyText(currentAddress()); });
    copy->setEnabled(row.has_value());
    // The re-check command appears only after the window has handed one over through
    // setRecheckAction.
    if (recheck_) {
        menu.addSeparator();
        menu.addAction(recheck_);
    }
    menu.addSeparator();
    linkFromAction(menu);
}

}  // namespace corvane
