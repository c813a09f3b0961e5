#include "views/ui/resource_list_view.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

#include "views/page_lists.h"

namespace corvane {

// Besides the resource tab's layout, this sets extended selection, so fillMenu can find several
// rows selected at once.
ResourceListView::ResourceListView(QWidget* parent) : SiteListView(ListTab::Resources, parent) {
    setObjectName(QStringLiteral("BinList"));
    table_->setObjectName(QStringLiteral("BinListTable"));
    addRefreshStopKey();
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    addSearchRow("Edit2", false);
    addRefreshButton("リソース一覧のデータ更新");
}

// Returns false at the first step that fails: no source, an address not among the resources, or a
// record with no row in the model. Otherwise it returns selectRow's result.
bool ResourceListView::selectAddress(const std::string& address) {
    const SiteModel* m = model_->source();
    if (!m) return false;
    auto rec = m->resourceIndexOf(address);
    if (!rec) return false;
    auto row = model_->rowOf(*rec);
    return row && selectRow(*row);
}

bool ResourceListView::searchDown() {
    // The lambda gets the row to start from (empty when there is none) and the search text. It
    // searches the resources in model_->order(), so results follow the displayed sort.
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
    // Open and copy need exactly one selected row; copy also needs a current row.
    const bool one = table_->selectionModel()->selectedRows().size() == 1;
    menu.addAction(QStringLiteral("開く(&O)"), this, [this] { activated(); })->setEnabled(one);
    QAction* copy = menu.addAction(QStringLiteral("アドレスをコピー(&A)"), this, [this] {
        if (auto row = currentRow())
            copyText(resourceCopyCommand(model_->source()->resources()[model_->recordAt(*row)]).text);
    });
    copy->setEnabled(one && currentRow());
    menu.addSeparator();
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
    // The check reflects model_->stripes(), and toggling it is forwarded to stripesToggled.
    stripes->setChecked(model_->stripes());
    connect(stripes, &QAction::toggled, this, &SiteListView::stripesToggled);
    menu.addSeparator();
    addRefreshCommands(menu);
}

}  // namespace corvane
