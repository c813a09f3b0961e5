/*
 * Builds and runs the source view's lists. Three link-to lists sit beside the editor, and one
 * link-from list fills the second tab. fillLinkLists and fillLinkFrom rebuild them from the site
 * model while their signals are blocked. Selection changes then update the captions, the status
 * panels and the link-from buttons. The context menus and the link-from buttons lead to searching
 * the source, opening entries through the host, copying addresses and exporting. Exports go
 * through chooseExport and then exportList, and they write exactly the text the lists show.
 * listEvent is reached from eventFilter and handles clicks and tooltips over the list viewports.
 */
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "url/url_encoding.h"
#include "views/link_list_export.h"
#include "views/ui/source_view.h"

// The source view's lists: the three link-to lists of the source tab and
// the link-from list of the other tab, with their menus and exports.
namespace corvane {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Collects the displayed texts in row order. Exports use these texts, not the model's data.
std::vector<std::string> shownEntries(const QListWidget* list) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
}

// A list whose first row is the kNoEntry placeholder counts as empty. An empty list counts as
// empty too.
bool realEntries(const QListWidget* list) {
    return list->count() > 0 && list->item(0)->text() != QString::fromUtf8(kNoEntry);
}

// Adds all rows in one addItems call after clearing.
void fill(QListWidget* list, const std::vector<std::string>& entries) {
    list->clear();
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(entries.size()));
    for (const std::string& e : entries) texts << q(e);
    list->addItems(texts);
}

// Any format string other than "html" or "csv" is treated as plain text.
LinkListFormat formatOf(const std::string& format) {
    if (format == "html") return LinkListFormat::Html;
    if (format == "csv") return LinkListFormat::Csv;
    return LinkListFormat::Text;
}

}  // namespace

// The caption parameter is not used here; the caption label is created by buildSourceTab.
QListWidget* SourceView::buildList(LinkToList list, const QString&, const QColor& colour) {
    auto* widget = new QListWidget(this);
    widget->setUniformItemSizes(true);
    widget->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette p = widget->palette();
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
    // Mouse tracking and the viewport filter let listEvent show tooltips for long entries and
    // select the row under any button press.
    widget->setMouseTracking(true);
    widget->viewport()->installEventFilter(this);
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    lists_[static_cast<std::size_t>(list)] = widget;
    // Row changes are routed with the list's identity, so one slot can update the right caption.
    connect(widget, &QListWidget::currentRowChanged, this, [this, list] { listSelectionChanged(list); });
    connect(widget, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { searchInSource(item->text().toStdString()); });
    // The menu opens only over an item, so it always refers to a row that listEvent has just made
    // current.
    connect(widget, &QWidget::customContextMenuRequested, this, [this, list, widget](const QPoint& p) {
        if (widget->itemAt(p)) showListMenu(list, widget, widget->viewport()->mapToGlobal(p), false);
    });
    return widget;
}

QWidget* SourceView::buildLinkFromTab() {
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(tab);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(2, 2, 2, 2);
    struct Button {
        const char* name;
        const char* text;
        QStyle::StandardPixmap icon;
    };
    // The object names are fixed. showTab looks up "TBItem4" by name to show the open-source
    // button only on the link-from tab.
    const Button buttons[] = {{"TBItem3", "開く", QStyle::SP_DialogOpenButton},
                              {"TBItem4", "ソースファイルを開く", QStyle::SP_FileDialogContentsView},
                              {"TBItem5", "アドレスをコピー", QStyle::SP_FileDialogDetailedView},
                              {"TBItem6", "HTML 形式で保存", QStyle::SP_DialogSaveButton},
                              {"TBItem7", "CSV 形式で保存", QStyle::SP_DialogSaveButton},
                              {"TBItem8", "テキスト形式で保存", QStyle::SP_DialogSaveButton}};
    for (std::size_t i = 0; i < linkFromButtons_.size(); ++i) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromUtf8(buttons[i].name));
        b->setText(QString::fromUtf8(buttons[i].text));
        b->setToolTip(b->text());
        b->setIcon(style()->standardIcon(buttons[i].icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        // All buttons start disabled. fillLinkFrom and linkFromSelectionChanged enable them once
        // there is data or a selection.
        b->setEnabled(false);
        barLayout->addWidget(b);
        if (i == 2) barLayout->addSpacing(8);
        linkFromButtons_[i] = b;
    }
    barLayout->addStretch(1);
    layout->addWidget(bar);
    linkFrom_ = new QListWidget(tab);
    linkFrom_->setUniformItemSizes(true);
    linkFrom_->setMouseTracking(true);
    linkFrom_->viewport()->installEventFilter(this);
    linkFrom_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(linkFrom_, 1);

    // Returns an empty string when nothing is selected or the selected row is the placeholder, so
    // every action that uses it becomes a no-op.
    const auto selected = [this]() -> std::string {
        const QListWidgetItem* item = linkFrom_->currentItem();
        if (!item || item->text() == QString::fromUtf8(kNoEntry)) return {};
        return item->text().toStdString();
    };
    const auto open = [this, selected] {
        const std::string entry = selected();
        // Entries are shown decoded, so they are encoded again before being passed to the host.
        if (!entry.empty() && host_.openEntry) host_.openEntry(encodeAddress(entry));
    };
    connect(linkFromButtons_[0], &QToolButton::clicked, this, open);
    connect(linkFrom_, &QListWidget::itemDoubleClicked, this, open);
    connect(linkFromButtons_[1], &QToolButton::clicked, this, [this, selected] {
        const std::string entry = selected();
        // The current caption address is passed as the find text, so the opened source can select
        // the link back to this page.
        if (!entry.empty() && host_.openSource) host_.openSource(encodeAddress(entry), captionAddress_);
    });
    connect(linkFromButtons_[2], &QToolButton::clicked, this, [selected] {
        const std::string entry = selected();
        if (!entry.empty()) QApplication::clipboard()->setText(q(entry));
    });
    const char* formats[] = {"html", "csv", "txt"};
    // Buttons 3 to 5 export the link-from list. The list argument is only a placeholder, because
    // exportList takes linkFrom_ whenever fromTab is true.
    for (std::size_t i = 0; i < 3; ++i)
        connect(linkFromButtons_[3 + i], &QToolButton::clicked, this,
                [this, f = std::string(formats[i])] { chooseExport(LinkToList::Outer, true, false, f); });
    connect(linkFrom_, &QListWidget::currentRowChanged, this, [this] { linkFromSelectionChanged(); });
    connect(linkFrom_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (linkFrom_->itemAt(p)) showListMenu(LinkToList::Outer, linkFrom_, linkFrom_->viewport()->mapToGlobal(p), true);
    });
    return tab;
}

bool SourceView::isSitePage(const std::string& address) const {
    // The fragment is dropped before lookup. An address is a site page if it is indexed as it
    // stands, or with "[default]" appended.
    const std::string bare = address.substr(0, address.find('#'));
    return model_.pageIndexOf(bare) || model_.pageIndexOf(bare + "[default]");
}

void SourceView::fillLinkLists(const std::string& select) {
    // Recomputes all three link-to lists for the caption address.
    linkTo_ = findLinkTargets(model_, captionAddress_);
    const std::array<const std::vector<std::string>*, 3> data{&linkTo_.inPage, &linkTo_.resources, &linkTo_.outer};
    for (LinkToList list : {LinkToList::InPage, LinkToList::Resources, LinkToList::Outer}) {
        const auto i = static_cast<std::size_t>(list);
        // Signals are blocked so that refilling does not fire listSelectionChanged for rows that
        // are about to change.
        const QSignalBlocker block(lists_[i]);
        // Shown as the user reads them; the search resolves what the source writes.
        std::vector<std::string> shown = linkToPanelEntries(*data[i]);
        for (std::string& e : shown) e = displayAddress(e);
        fill(lists_[i], shown);
        listCaptions_[i]->setText(q(linkToPanelCaption(list, data[i]->size())));
    }
    sourceTabLabel_->setText(q(linkToSourceTabTitle(linkTo_, captionAddress_)));
    // The list pane is hidden when the page has no links at all.
    listPane_->setVisible(!linkTo_.empty());
    if (select.empty()) return;
    // If `select` matches an entry, that row is made current and focused, and its shown text is
    // then searched for in the source.
    const auto where = findLinkToSelection(linkTo_, select);
    if (!where) return;
    QListWidget* list = linkList(where->list);
    list->setCurrentRow(static_cast<int>(where->index));
    list->setFocus();
    searchInSource(list->item(static_cast<int>(where->index))->text().toStdString());
}

QString SourceView::listCaption(LinkToList list) const { return listCaptions_[static_cast<std::size_t>(list)]->text(); }

void SourceView::listSelectionChanged(LinkToList list) {
    QListWidget* widget = linkList(list);
    // Placeholder lists keep the caption that fillLinkFrom or fillLinkLists set.
    if (!realEntries(widget)) return;
    const int row = widget->currentRow();
    // The caption is rebuilt with the total row count and, when a row is current, its index. A row
    // of -1 passes nullopt instead.
    listCaptions_[static_cast<std::size_t>(list)]->setText(
        q(linkToPanelCaption(list, static_cast<std::size_t>(widget->count()),
                             row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row)))));
}

void SourceView::showLinkFrom(const std::string& address) {
    // The address is normalised with linkDataAddress before comparing. A different address marks
    // the source tab stale, so switching back reopens its source.
    otherTabStale_ = captionAddress_ != linkDataAddress(address, true);
    captionAddress_ = linkDataAddress(address, true);
    setWindowTitle(q(displayAddress(captionAddress_)));
    fillLinkFrom(captionAddress_);
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    // The tab is switched only after the list is filled and the window is raised.
    showTab(true);
    linkFrom_->setFocus();
}

void SourceView::fillLinkFrom(const std::string& address) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LinkFromWindowView view;
    // With no prepareLinkData hook the link data is taken as ready. A failure is shown as a result
    // with no pages that carries the failure and the address.
    const auto failure = host_.prepareLinkData ? host_.prepareLinkData() : std::nullopt;
    if (failure) view = linkFromWindowView(LinkFromResult{{}, failure, address});
    else view = linkFromWindowView(findLinkingPages(model_, address, {true, 0}));
    sortLinkFromView(view);
    {
        const QSignalBlocker block(linkFrom_);
        fill(linkFrom_, view.entries);
        // The loop is bounded by both vectors, so a short redirect vector leaves the remaining
        // rows uncoloured. Redirecting pages are shown in red.
        for (std::size_t i = 0; i < view.redirect.size() && i < view.entries.size(); ++i)
            if (view.redirect[i]) linkFrom_->item(static_cast<int>(i))->setForeground(Qt::red);
    }
    status_->clearMessage();
    panels_[0]->setText(q(view.statusText));
    panels_[1]->clear();
    // fill resets the selection, so open, open-source and copy stay disabled until a row is
    // chosen. The exports depend only on whether the view allows them.
    for (std::size_t i = 0; i < 3; ++i) linkFromButtons_[i]->setEnabled(false);
    for (std::size_t i = 3; i < 6; ++i) linkFromButtons_[i]->setEnabled(view.exportEnabled);
    QApplication::restoreOverrideCursor();
}

void SourceView::linkFromSelectionChanged() {
    const int row = linkFrom_->currentRow();
    if (row < 0) return;
    // The placeholder row counts as zero entries.
    panels_[0]->setText(q(std::to_string(realEntries(linkFrom_) ? linkFrom_->count() : 0) + "個のデータ"));
    panels_[1]->setText(q(entryRowText(static_cast<std::size_t>(row))));
    const bool real = realEntries(linkFrom_);
    for (std::size_t i = 0; i < 3; ++i) linkFromButtons_[i]->setEnabled(real);
}

void SourceView::showListMenu(LinkToList list, QListWidget* widget, const QPoint& global, bool fromTab) {
    // Every action is disabled when the list holds only the placeholder. The target is taken from
    // the current row, which listEvent set on the press.
    const bool real = realEntries(widget);
    const QListWidgetItem* item = widget->currentItem();
    const std::string entry = item ? item->text().toStdString() : std::string();
    QMenu menu(this);
    QAction* search = menu.addAction(QStringLiteral("ソース内検索(&S)"), this, [this, entry] { searchInSource(entry); });
    search->setVisible(!fromTab);
    // An in-page link is a fragment of the shown page.
    const std::string target = list == LinkToList::InPage && !fromTab ? baseAddress_ + entry : entry;
    QAction* open = menu.addAction(QStringLiteral("開く(&O)"), this, [this, list, fromTab, target] {
        // In-page targets go straight to the preview. Everything else goes through openEntry in
        // encoded form.
        if (list == LinkToList::InPage && !fromTab) {
            if (host_.showInPreview) host_.showInPreview(target, {});
        } else if (host_.openEntry) {
            host_.openEntry(encodeAddress(target));
        }
    });
    // A double-click-style default: open for the link-from list, search in the source for the
    // link-to lists.
    menu.setDefaultAction(fromTab ? open : search);
    menu.addAction(QStringLiteral("アドレスをコピー(&C)"), this,
                   [target] { QApplication::clipboard()->setText(q(target)); });
    menu.addSeparator();
    // The in-page and resource lists name their HTML and CSV files differently.
    const bool menuTitle = !fromTab && list != LinkToList::Outer;
    menu.addAction(QStringLiteral("HTML 形式で保存(&H)..."), this,
                   [this, list, fromTab, menuTitle] { chooseExport(list, fromTab, menuTitle, "html"); });
    menu.addAction(QStringLiteral("CSV 形式で保存(&V)..."), this,
                   [this, list, fromTab, menuTitle] { chooseExport(list, fromTab, menuTitle, "csv"); });
    menu.addAction(QStringLiteral("テキスト形式で保存(&T)..."), this,
                   [this, list, fromTab] { chooseExport(list, fromTab, false, "txt"); });
    for (QAction* a : menu.actions()) a->setEnabled(real);
    menu.exec(global);
}

void SourceView::chooseExport(LinkToList list, bool fromTab, bool menuTitle, const std::string& format) {
    // The dialog's title, filters and extension come from the format. Its string views are
    // converted with explicit sizes.
    const LinkListExportDialog dialog = linkListExportDialog(formatOf(format));
    QStringList filters;
    for (std::string_view f : dialog.filters) filters << QString::fromUtf8(f.data(), static_cast<qsizetype>(f.size()));
    const QString caption = QString::fromUtf8(dialog.title.data(), static_cast<qsizetype>(dialog.title.size()));
    const QString filter = filters.join(QStringLiteral(";;"));
    QString path = host_.chooseSaveFile ? host_.chooseSaveFile(caption, QString(), filter)
                                        : QFileDialog::getSaveFileName(this, caption, QString(), filter);
    if (path.isEmpty()) return;
    // A name with no suffix gets the format's extension.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QString::fromUtf8(dialog.extension.data(), static_cast<qsizetype>(dialog.extension.size()));
    if (!exportList(list, fromTab, menuTitle, format, path)) return;
    // Only a successful HTML export asks whether to open the file, and only when both a prompter
    // and an openFile hook exist.
    if (format != "html" || !host_.prompter) return;
    const PromptAnswer answer = host_.prompter->ask(
        PromptRequest{std::string(kLinkListHtmlOpenQuestion), "", PromptIcon::Question, PromptButtons::YesNo});
    if (answer == PromptAnswer::Yes && host_.openFile) host_.openFile(path.toStdString());
}

bool SourceView::exportList(LinkToList list, bool fromTab, bool menuTitle, const std::string& format,
                            const QString& path) {
    const QListWidget* widget = fromTab ? linkFrom_ : linkList(list);
    const std::vector<std::string> entries = shownEntries(widget);
    // A list that linkListExportable rejects is not written, and false is returned with no
    // message.
    if (!linkListExportable(entries)) return false;
    const std::string shownCaption = caption().toStdString();
    const LinkListFormat f = formatOf(format);
    // The title is chosen in this order: the link-from title for the other tab, the menu-specific
    // title when menuTitle is set, and the list's own title otherwise. Each uses the displayed
    // caption.
    const std::string title = fromTab     ? linkListExportTitle(LinkListTitle::LinkFrom, shownCaption)
                              : menuTitle ? linkToMenuExportTitle(list, f, shownCaption)
                                          : linkListExportTitle(list, shownCaption);
    try {
        writeLinkListExport(std::filesystem::path(path.toStdString()), f, title, entries);
    } catch (const std::exception& e) {
        if (host_.prompter) host_.prompter->message(e.what(), PromptIcon::Error);
        return false;
    }
    return true;
}

bool SourceView::listEvent(QObject* watched, QEvent* event) {
    // Finds which list's viewport the event belongs to. Events for any other object return false,
    // so eventFilter passes them on.
    QListWidget* widget = nullptr;
    for (QListWidget* l : lists_)
        if (l && watched == l->viewport()) widget = l;
    if (linkFrom_ && watched == linkFrom_->viewport()) widget = linkFrom_;
    if (!widget) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // Any button selects the entry under the pointer first.
        auto* e = static_cast<QMouseEvent*>(event);
        // The press is not consumed, so the list still handles it normally after the row is made
        // current.
        if (QListWidgetItem* item = widget->itemAt(e->position().toPoint())) widget->setCurrentItem(item);
        return false;
    }
    if (event->type() == QEvent::Leave) {
        QToolTip::hideText();
        return false;
    }
    if (event->type() != QEvent::ToolTip) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    QListWidgetItem* item = widget->itemAt(help->pos());
    // Tooltip events are consumed even when no tip is shown, so Qt never shows a default tip.
    if (!item) {
        QToolTip::hideText();
        return true;
    }
    const QRect rect = widget->visualItemRect(item);
    const int width = widget->fontMetrics().horizontalAdvance(item->text());
    // A tip is shown only when the text is wider than the viewport minus an 8 px allowance. For
    // example, a 300 px text in a 320 px viewport shows no tip.
    if (width + 8 <= widget->viewport()->width()) {
        QToolTip::hideText();
        return true;
    }
    // Crawled text: escaped, so the tip cannot render it as markup.
    const QString tip = QStringLiteral("<nobr>") + item->text().toHtmlEscaped() + QStringLiteral("</nobr>");
    // The tip is placed just under the row's top edge, at its left.
    QPoint at = widget->viewport()->mapToGlobal(QPoint(rect.left() - 1, rect.top() + 20));
    if (const QScreen* screen = widget->screen()) {
        const int right = screen->availableGeometry().right() - 5;
        // The tip is moved left so it ends at least 5 px inside the screen's right edge, but never
        // past x = 0.
        if (at.x() + width > right) at.setX(std::max(0, right - width));
    }
    QToolTip::showText(at, tip, widget);
    return true;
}

}  // namespace corvane
