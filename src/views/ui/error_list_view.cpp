#include "views/ui/error_list_view.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

#include "views/link_lists.h"

namespace corvane {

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
    if (recheck_) {
        menu.addSeparator();
        menu.addAction(recheck_);
    }
    menu.addSeparator();
    linkFromAction(menu);
}

}  // namespace corvane
