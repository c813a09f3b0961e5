#include "views/ui/external_link_list_view.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

#include "views/link_lists.h"

namespace corvane {

ExternalLinkListView::ExternalLinkListView(QWidget* parent) : LinkedListView(ListTab::ExternalLinks, true, parent) {
    setObjectName(QStringLiteral("ListView1"));
    table_->setObjectName(QStringLiteral("ListView1Table"));
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    addSearchRow("Edit3", false);
}

std::string ExternalLinkListView::linkFromAddress() const {
    auto row = currentRow();
    if (!row) return {};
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
    const ExternalLink* link = row ? &model_->source()->externalLinks[model_->recordAt(*row)] : nullptr;
    laterCommand(menu, "選択データのみチェック(&T)");
    laterCommand(menu, "選択サイトにアクセス");
    menu.addSeparator();
    // Copies of the texts: rows may arrive while the menu is open.
    QAction* copy = menu.addAction(QStringLiteral("アドレスをコピー(&C)"), this,
                                   [address = link ? externalLinkAddress(*link) : std::string()] { copyText(address); });
    copy->setEnabled(link != nullptr);
    if (link) {
        const RedirectCopy target = externalLinkRedirectCopy(*link);
        if (target.shown)
            menu.addAction(QStringLiteral("リダイレクト先をコピー(&E)"), this, [text = target.text] {
                if (!text.empty()) copyText(text);
            });
    }
    laterCommand(menu, "選択 URL をスタートアドレスに指定(&U)");
    menu.addSeparator();
    linkFromAction(menu);
}

}  // namespace corvane
