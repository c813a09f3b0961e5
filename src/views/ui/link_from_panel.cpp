/*
 * Lists the pages that link to an address, with open, search and copy buttons and a matching
 * context menu. show fills the list from a lookup result and stores each row's encoded address and
 * redirect flag in item data roles. A failed lookup shows its message as the only entry and sets
 * failed_, which makes the selection queries report nothing. Buttons are enabled from the current
 * item and from whether anything is connected to the matching signal, and they are recomputed on
 * row change, show and clear.
 */
#include "views/ui/link_from_panel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "platform/ui/flow_layout.h"
#include "views/ui/list_models.h"

namespace corvane {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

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
    auto* buttonRow = new QWidget(this);
    auto* buttons = new FlowLayout(buttonRow);
    open_ = new QPushButton(QStringLiteral("選択項目を開く"), this);
    search_ = new QPushButton(QStringLiteral("ソース内検索"), this);
    copy_ = new QPushButton(QStringLiteral("アドレスをコピー"), this);
    for (QPushButton* b : {open_, search_, copy_}) buttons->addWidget(b);
    layout->addWidget(buttonRow);
    connect(list_, &QListWidget::currentRowChanged, this, &LinkFromPanel::updateButtons);
    connect(open_, &QPushButton::clicked, this, [this] {
        if (!selectedAddress().isEmpty()) emit openRequested(selectedAddress());
    });
    // A double-click opens the entry as the open button does.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Checking open_ means a double-click does nothing on the failure message or when no one
        // receives openRequested.
        if (item && open_->isEnabled()) emit openRequested(selectedAddress());
    });
    connect(search_, &QPushButton::clicked, this, [this] {
        if (!selectedAddress().isEmpty()) emit sourceSearchRequested(selectedAddress());
    });
    connect(copy_, &QPushButton::clicked, this, [this] {
        // Copies the shown text, not the encoded form.
        if (auto* item = list_->currentItem()) QGuiApplication::clipboard()->setText(item->text());
    });
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The unique_ptr deletes the menu when exec returns.
        std::unique_ptr<QMenu> menu(makeMenu());
        menu->exec(list_->viewport()->mapToGlobal(at));
    });
    // Sets the initial button states through updateButtons.
    clear();
}

QString LinkFromPanel::selectedAddress() const {
    const QListWidgetItem* item = failed_ ? nullptr : list_->currentItem();
    if (!item) return {};
    const QString encoded = item->data(Qt::UserRole).toString();
    // The encoded form in UserRole is preferred; an empty one means the shown text already is the
    // address.
    return encoded.isEmpty() ? item->text() : encoded;
}

bool LinkFromPanel::selectedIsRedirect() const {
    const QListWidgetItem* item = failed_ ? nullptr : list_->currentItem();
    // The redirect flag in UserRole + 1 counts only when the panel was built to colour redirects.
    return colourRedirects_ && item && item->data(Qt::UserRole + 1).toBool();
}

QMenu* LinkFromPanel::makeMenu() {
    auto* menu = new QMenu(this);
    const bool entry = !selectedAddress().isEmpty();
    menu->addAction(QStringLiteral("開く(&O)"), open_, &QPushButton::click)->setEnabled(open_->isEnabled());
    // A redirect entry gets the redirect item in place of the source item, enabled only with a
    // selected entry and a receiver for redirectRequested.
    if (selectedIsRedirect()) {
        const bool handled = isSignalConnected(QMetaMethod::fromSignal(&LinkFromPanel::redirectRequested));
        menu->addAction(QStringLiteral("リダイレクト元を見る(&R)"), this, [this] {
            emit redirectRequested(selectedAddress());
        })->setEnabled(entry && handled);
    } else {
        menu->addAction(QStringLiteral("ソースを開く(&S)"), search_, &QPushButton::click)->setEnabled(search_->isEnabled());
    }
    menu->addAction(QStringLiteral("アドレスをコピー(&C)"), copy_, &QPushButton::click)->setEnabled(copy_->isEnabled());
    return menu;
}

void LinkFromPanel::clear() {
    list_->clear();
    failed_ = false;
    updateButtons();
}

void LinkFromPanel::show(const LinkFromPanelRows& result) {
    list_->clear();
    // A non-empty message marks the lookup as failed, and the entries are then ignored.
    failed_ = !result.message.empty();
    if (failed_) {
        list_->addItem(q(result.message));
    } else {
        for (const LinkFromPanelRow& e : result.entries) {
            auto* item = new QListWidgetItem(q(e.address), list_);
            item->setData(Qt::UserRole, q(e.encoded));
            item->setData(Qt::UserRole + 1, e.redirect);
            if (colourRedirects_ && e.redirect) item->setForeground(cellColourValue(CellColour::Red));
        }
        // Selecting row 0 emits currentRowChanged, which runs updateButtons; the call below covers
        // empty and failed results.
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

}  // namespace corvane
