/*
 * The redirect tab's list: a LinkedListView with single selection and a read-only route pane added
 * to side_. When the selected row changes, the pane is filled from redirectRoute and
 * redirectRouteText for that record. Activating a row, or picking the menu's first item, runs
 * showTarget: locateRedirectTarget finds where the target is listed, and the view emits
 * targetFound with the tab and row, or targetNotFound. fillMenu builds the row menu from the
 * current row's Redirect.
 */
#include "views/ui/redirect_list_view.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>

#include "views/link_lists.h"

namespace corvane {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

RedirectListView::RedirectListView(QWidget* parent) : LinkedListView(ListTab::Redirects, false, parent) {
    setObjectName(QStringLiteral("RedirList"));
    table_->setObjectName(QStringLiteral("RedirListTable"));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* caption = new QLabel(QStringLiteral(" リダイレクト経路"), side_);
    route_ = new QPlainTextEdit(side_);
    route_->setObjectName(QStringLiteral("RedirectRoute"));
    route_->setReadOnly(true);
    // A custom menu replaces the text edit's default one with copy and select all. Copy is enabled
    // only while text is selected, and the menu opens at the click point mapped from viewport
    // coordinates.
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
    // The base handling runs first, then the route pane is refreshed; with no current row the pane
    // is cleared.
    LinkedListView::rowChanged();
    // The pane shows where the focused redirect leads.
    auto row = currentRow();
    route_->setPlainText(row ? q(redirectRouteText(redirectRoute(model_->source()->redirects(), model_->recordAt(*row))))
                             : QString());
}

void RedirectListView::showTarget() {
    auto row = currentRow();
    // Emits nothing at all when there is no current row or no source.
    if (!row || !model_->source()) return;
    const Redirect& r = model_->source()->redirects()[model_->recordAt(*row)];
    const TargetPlace place = locateRedirectTarget(r, *model_->source());
    // Each TargetPlace list maps to the matching ListTab, and place.row is passed on as the record
    // to select.
    switch (place.list) {
    case TargetPlace::List::Pages: emit targetFound(ListTab::Pages, place.row); break;
    case TargetPlace::List::Resources: emit targetFound(ListTab::Resources, place.row); break;
    case TargetPlace::List::ExternalLinks: emit targetFound(ListTab::ExternalLinks, place.row); break;
    case TargetPlace::List::None: emit targetNotFound(); break;
    }
}

void RedirectListView::fillMenu(QMenu& menu) {
    const auto row = currentRow();
    // r is null when there is no current row, and every row-specific item below is then disabled.
    const Redirect* r = row ? &model_->source()->redirects()[model_->recordAt(*row)] : nullptr;
    menu.addAction(QStringLiteral("転送先を表示"), this, &RedirectListView::showTarget)->setEnabled(r != nullptr);
    // The requested address, without referrer: the preview follows the redirect.
    menu.addAction(QStringLiteral("転送先を開く"), this, [this, source = r ? r->source : std::string()] {
            emit openRequested(QString::fromStdString(source), {});
        })->setEnabled(r != nullptr);
    menu.addSeparator();
    // Copies of the texts: rows may arrive while the menu is open.
    menu.addAction(QStringLiteral("要求されたURLのコピー(&U)"), this, [t = r ? r->source : std::string()] { copyText(t); })
        ->setEnabled(r != nullptr);
    menu.addAction(QStringLiteral("転送先URLのコピー(&C)"), this, [t = r ? r->target : std::string()] { copyText(t); })
        ->setEnabled(r != nullptr);
    menu.addSeparator();
    linkFromAction(menu);
    laterCommand(menu, "中止(&S)");
    laterCommand(menu, "Excel に出力(&E)...");
}

}  // namespace corvane
