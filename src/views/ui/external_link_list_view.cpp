/*
 * Shows the external link list with a search row, a "データチェック" drop-down and F5 keys that ask the
 * window to check links. Each request goes out as checkRequested with choice 0, 1 or 2, and only
 * when no check or crawl runs and rows exist. The window reports a running check through
 * setChecking, which starts a 250 ms timer that cycles the drop-down's icon and emits checkBlink.
 * Both menus are filled when they open, so their enabled states follow the state at that moment.
 */
#include "views/ui/external_link_list_view.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>
#include <QTableView>
#include <QTimer>

#include "platform/ui/flow_layout.h"
#include "views/ui/check_animation.h"
#include "views/link_lists.h"

namespace corvane {

ExternalLinkListView::ExternalLinkListView(QWidget* parent) : LinkedListView(ListTab::ExternalLinks, true, parent) {
    setObjectName(QStringLiteral("ListView1"));
    table_->setObjectName(QStringLiteral("ListView1Table"));
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    addSearchRow("Edit3", false);
    // The drop-down of the search row holds the same commands.
    auto* drop = drop_ = new QToolButton(searchRow_);
    drop->setObjectName(QStringLiteral("CheckDropDown"));
    drop->setText(QStringLiteral("データチェック"));
    drop->setPopupMode(QToolButton::InstantPopup);
    drop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* dropMenu = new QMenu(drop);
    // The menu is cleared and filled each time it opens, so the commands' enabled states match the
    // running check and the selection.
    connect(dropMenu, &QMenu::aboutToShow, this, [this, dropMenu] {
        dropMenu->clear();
        addCheckCommands(*dropMenu, "選択データのみチェック(&T)");
    });
    drop->setMenu(dropMenu);
    searchLayout_->addWidget(drop);
    auto* hint = new QLabel(QStringLiteral("項目を右クリックするとメニューが表示されます（「F5」キーで全データをチェック）"), this);
    hint->setObjectName(QStringLiteral("Panel2"));
    // The cast relies on the view's layout being a QVBoxLayout; index 0 puts the hint above the
    // list.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, hint);
    // The keys work wherever the focus is on this tab.
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::Key_F5), 0}, {QKeySequence(Qt::CTRL | Qt::Key_F5), 1}, {QKeySequence(Qt::SHIFT | Qt::Key_F5), 2}};
    for (const auto& [key, choice] : keys) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The keys go through request, which applies the same guards the menu's enabled states
        // show.
        connect(shortcut, &QShortcut::activated, this, [this, choice = choice] { request(choice); });
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        // Escape acts only while a check runs.
        if (checking_) emit stopCheckRequested();
    });
}

void ExternalLinkListView::setChecking(bool checking) {
    checking_ = checking;
    // The timer and the frames are made on the first call, whichever value it carries.
    if (!animation_) {
        frames_ = checkAnimationFrames();
        animation_ = new QTimer(this);
        animation_->setInterval(250);
        connect(animation_, &QTimer::timeout, this, &ExternalLinkListView::animate);
    }
    // Only a change of state acts: a repeated true does not restart the animation, and false stops
    // it, clears the icon and ends the blinking only when it was running.
    if (checking && !animation_->isActive()) {
        step_ = 0;
        drop_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The first frame is shown at once rather than after the first 250 ms tick.
        animate();
        animation_->start();
    } else if (!checking && animation_->isActive()) {
        animation_->stop();
        drop_->setIcon({});
        drop_->setToolButtonStyle(Qt::ToolButtonTextOnly);
        emit checkBlink(false);
    }
}

void ExternalLinkListView::animate() {
    drop_->setIcon(frames_[static_cast<std::size_t>(step_)]);
    // Over steps 0 to 3 the highlight goes on, off, off, on; with the wrap from 3 back to 0 it
    // stays on for two ticks and off for two, one blink per second.
    emit checkBlink(step_ == 0 || step_ == 3);
    step_ = (step_ + 1) % 4;
}

void ExternalLinkListView::addCheckCommands(QMenu& menu, const char* selectedCaption) {
    // A running crawl disables the check commands as a running check does.
    const bool idle = !checking_ && !crawlRunning_;
    QAction* all = menu.addAction(QStringLiteral("全データをチェック(&A)"), this, [this] { request(0); });
    all->setShortcut(QKeySequence(Qt::Key_F5));
    all->setEnabled(idle && model_->rowCount() > 0);
    QAction* unchecked = menu.addAction(QStringLiteral("未チェックのデータのみチェック(&R)"), this, [this] { request(1); });
    unchecked->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    unchecked->setEnabled(idle && model_->rowCount() > 0);
    QAction* selected = menu.addAction(QString::fromUtf8(selectedCaption), this, [this] { request(2); });
    selected->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    selected->setEnabled(idle && currentRow().has_value());
    QAction* stop = menu.addAction(QStringLiteral("中止(&S)"), this, [this] { emit stopCheckRequested(); });
    stop->setShortcut(QKeySequence(Qt::Key_Escape));
    stop->setEnabled(checking_);
    // The keys belong to the tab's own shortcuts; in a menu kept for later
    // they would make each key ambiguous.
    for (QAction* a : {all, unchecked, selected, stop}) a->setShortcutContext(Qt::WidgetShortcut);
}

void ExternalLinkListView::request(int choice) {
    // The guards are repeated here because the F5 keys reach this method without going through the
    // menu's enabled states.
    if (checking_ || crawlRunning_ || model_->rowCount() == 0) return;
    // Checking the selected links needs a current row.
    if (choice == 2 && !currentRow()) return;
    emit checkRequested(choice);
}

std::string ExternalLinkListView::linkFromAddress() const {
    auto row = currentRow();
    if (!row) return {};
    // recordAt maps the displayed row to its record in the source's externalLinks, since the shown
    // order may differ from the records'.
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
    // The pointer is used only while the menu is built; the actions capture copies of its texts.
    const ExternalLink* link = row ? &model_->source()->externalLinks[model_->recordAt(*row)] : nullptr;
    addCheckCommands(menu, "選択データのみチェック(&D)");
    menu.addSeparator();
    menu.addAction(QStringLiteral("選択サイトにアクセス(&G)"), this, [this] { emit firstSelectedRequested(); })
        ->setEnabled(row.has_value());
    menu.addSeparator();
    // Copies of the texts: rows may arrive while the menu is open.
    QAction* copy = menu.addAction(QStringLiteral("アドレスをコピー(&C)"), this,
                                   [address = link ? externalLinkAddress(*link) : std::string()] { copyText(address); });
    copy->setEnabled(link != nullptr);
    if (link) {
        const RedirectCopy target = externalLinkRedirectCopy(*link);
        // The redirect command is added only when externalLinkRedirectCopy marks it shown; an
        // empty text then copies nothing.
        if (target.shown)
            menu.addAction(QStringLiteral("リダイレクト先をコピー(&E)"), this, [text = target.text] {
                if (!text.empty()) copyText(text);
            });
    }
    if (link && externalLinkCanBeStart(*link)) laterCommand(menu, "選択 URL をスタートアドレスに指定(&U)");
    menu.addSeparator();
    linkFromAction(menu);
}

}  // namespace corvane
