/*
 * Puts the list's table and a side column into one horizontal splitter, and keeps the side
 * column's link-from panel in step with the focused row. The side column holds a button, an
 * auto-show check box and the panel. The lookup given to setLinkFromLookup is called with
 * linkFromAddress(), and its rows go into the panel. Each row change clears the panel and enables
 * the button only when both a lookup and a focused row exist. When the check box is ticked, the
 * panel is also refilled at once.
 */
#include "views/ui/linked_list_view.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "platform/ui/flow_layout.h"

namespace corvane {

LinkedListView::LinkedListView(ListTab kind, bool colourRedirects, QWidget* parent) : SiteListView(kind, parent) {
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    // The base layout already holds table_, so it is taken out before the splitter adopts it, and
    // the layout keeps no item for a widget it no longer places.
    layout()->removeWidget(table_);
    splitter->addWidget(table_);
    side_ = new QWidget(splitter);
    auto* side = new QVBoxLayout(side_);
    side->setContentsMargins(0, 0, 0, 0);
    auto* toolRow = new QWidget(side_);
    auto* tools = new FlowLayout(toolRow);
    linkFromButton_ = new QToolButton(side_);
    linkFromButton_->setText(QStringLiteral("リンク元一覧"));
    autoBox_ = new QCheckBox(QStringLiteral("リンク元一覧を自動的に表示"), side_);
    tools->addWidget(linkFromButton_);
    tools->addWidget(autoBox_);
    side->addWidget(toolRow);
    panel_ = new LinkFromPanel(colourRedirects, side_);
    side->addWidget(panel_, 1);
    splitter->addWidget(side_);
    // Factors 3 and 1 give the table three quarters of any extra width and the side column one
    // quarter.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout()->addWidget(splitter);
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(splitter, 1);
    connect(linkFromButton_, &QToolButton::clicked, this, &LinkedListView::showLinkFrom);
    // The button stays off until setLinkFromLookup supplies a lookup while a row is focused.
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
    // The lookup result, including a failure message, goes straight to the panel; the focused row
    // is then scrolled back into view.
    panel_->show(lookup_(linkFromAddress()));
    if (auto row = currentRow()) table_->scrollTo(model_->index(*row, 0));
}

void LinkedListView::rowChanged() {
    SiteListView::rowChanged();
    // Clearing first means the panel never shows pages for the row that was left; it is refilled
    // only when the check box is ticked.
    panel_->clear();
    linkFromButton_->setEnabled(lookup_ && currentRow());
    if (autoBox_->isChecked()) showLinkFrom();
}

QAction* LinkedListView::linkFromAction(QMenu& menu) {
    QAction* a = menu.addAction(QStringLiteral("リンク元一覧を表示(&L)"), this, &LinkedListView::showLinkFrom);
    a->setEnabled(lookup_ && currentRow());
    return a;
}

}  // namespace corvane
