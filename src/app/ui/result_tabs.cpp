/*
 * Builds the main window's tab widget (a preview pane, a start-page browser, five list views and
 * an image gallery that starts hidden) and decides which row source the list views read. Outside a
 * run every list reads the shared site model. runPreparing calls followRun, which points the lists
 * at runLists_, a copy the tabs own. While that copy is in use, each crawl event method
 * (pageAdded, errorAdded and the others) appends its record to the copy first, then tells the
 * list's model which row was inserted. runFinished and fillFromModel point the lists back at the
 * site model and show only the tabs that have rows. statusBar1_ shows the current list's run
 * counts or its position, and is hidden on any other tab.
 */
#include "app/ui/result_tabs.h"

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/ui/crawl_status_bar.h"
#include "checks/link_check_store.h"
#include "platform/ui/wrapping_tab_bar.h"
#include "views/ui/error_list_view.h"
#include "views/ui/external_link_list_view.h"
#include "views/ui/image_gallery_pane.h"
#include "views/ui/page_list_view.h"
#include "views/ui/preview_pane.h"
#include "views/ui/redirect_list_view.h"
#include "views/ui/resource_list_view.h"
#include "views/ui/site_list_view.h"

namespace corvane {

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }

// The count of each list tab.
constexpr CountedList kCountOf[5] = {CountedList::Pages, CountedList::Resources, CountedList::ExternalLinks,
                                     CountedList::Errors, CountedList::Redirects};

}  // namespace

QWidget* ResultTabs::previewTab() const { return preview_; }
BrowserWidget* ResultTabs::previewBrowser() const { return preview_->browser(); }

ResultTabs::ResultTabs(CrawlControl& control, const SiteModel& model, const CrawlStatusBar& counts,
                       const BrowserFactory& browserFactory, QWidget* parent)
    : QTabWidget(parent), control_(control), model_(model), counts_(counts) {
    // Every tab stays in sight at the first-start width, in as many rows as it takes.
    setTabBar(new WrappingTabBar(this));
    // Uses the factory's browser when a factory is set and it returns one. With no factory, or a
    // null result, it falls back to a TextBrowserWidget, so every pane gets a browser.
    auto makeBrowser = [&browserFactory](QWidget* parent) -> BrowserWidget* {
        if (browserFactory)
            if (BrowserWidget* b = browserFactory(parent)) return b;
        return new TextBrowserWidget(parent);
    };
    // The preview comes first, then the start page, then the lists.
    preview_ = new PreviewPane(makeBrowser(this), this);
    addTab(preview_, QStringLiteral("プレビュー"));
    // The preview tab takes its caption and icon from the pane. indexOf is looked up on each
    // change because tabs are movable, so the preview's index may no longer be the one it had at
    // creation.
    connect(preview_, &PreviewPane::captionChanged, this,
            [this](const QString& caption) { setTabText(indexOf(preview_), caption); });
    connect(preview_, &PreviewPane::iconChanged, this, [this](const QIcon& icon) { setTabIcon(indexOf(preview_), icon); });

    startTab_ = new QWidget(this);
    startTab_->setObjectName(QStringLiteral("StartPage"));
    auto* sl = new QVBoxLayout(startTab_);
    sl->setContentsMargins(0, 0, 0, 0);
    // The start page's browser is parented to its own page and fills it, since the layout has zero
    // margins.
    repp_ = makeBrowser(startTab_);
    repp_->setObjectName(QStringLiteral("Repp"));
    sl->addWidget(repp_);
    addTab(startTab_, QStringLiteral("準備完了"));

    createLists();
    gallery_ = new ImageGalleryPane(makeBrowser(this), this);
    // addTab returns the new index, so the gallery is added and hidden in one step; it stays out
    // of sight until something makes it visible.
    setTabVisible(addTab(gallery_, QStringLiteral("画像一覧")), false);
    // Connected only after every tab exists, so the addTab calls above never reach listTabChanged.
    connect(this, &QTabWidget::currentChanged, this, &ResultTabs::listTabChanged);

    // The label is built last. updateListStatus returns early while statusBar1_ is null, so status
    // signals raised during construction do nothing.
    statusBar1_ = new QLabel(this);
    statusBar1_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar1_->setFrameShape(QFrame::StyledPanel);
    statusBar1_->setFrameShadow(QFrame::Sunken);
}

void ResultTabs::createLists() {
    auto* pages = new PageListView(this);
    auto* resources = new ResourceListView(this);
    auto* outer = new ExternalLinkListView(this);
    auto* errors = new ErrorListView(this);
    auto* redirects = new RedirectListView(this);
    // The slot order must match ListTab's numeric values. listView indexes lists_ with
    // static_cast<int>(tab), and the typed accessors use fixed slots 0 to 4.
    lists_ = {pages, resources, outer, errors, redirects};
    const std::pair<ListTab, const char*> captions[] = {{ListTab::Pages, "サイト内ページ"},
                                                        {ListTab::Resources, "サイト内リソース"},
                                                        {ListTab::ExternalLinks, "外部リンク一覧"},
                                                        {ListTab::Errors, "エラー一覧"},
                                                        {ListTab::Redirects, "HTTP リダイレクト"}};
    // Each list starts on the site model, with the shared stripe setting and icon provider, and
    // its tab hidden until it has rows.
    for (const auto& [tab, caption] : captions) {
        SiteListView* v = listView(tab);
        v->setSource(&model_);
        v->model()->setStripes(control_.settings.stripePattern);
        v->model()->setIconProvider([this](int index) { return listIcon(index); });
        addTab(v, QString::fromUtf8(caption));
        setTabVisible(indexOf(v), false);
        connect(v, &SiteListView::statusChanged, this, &ResultTabs::updateListStatus);
        // Toggling stripes in any one list saves the setting and applies it to all five lists, so
        // they never disagree.
        connect(v, &SiteListView::stripesToggled, this, [this](bool on) {
            control_.settings.stripePattern = on;
            for (SiteListView* l : lists_) l->model()->setStripes(on);
        });
    }
    outer->table()->setToolTip(QStringLiteral("外部リンク一覧\n右クリックでメニューを表示"));
    errors->table()->setToolTip(QStringLiteral("エラー一覧\n右クリックでメニューを表示"));
    pages->setMetadataShown(control_.settings.showMetadata);
    connect(pages->metadataBox(), &QCheckBox::toggled, this, [this](bool on) { control_.settings.showMetadata = on; });
    // Reveals and selects the tab of the list that holds the redirect's target, then selects the
    // record's row if rowOf finds it. With no row found, the tab still comes up but nothing is
    // selected.
    connect(redirects, &RedirectListView::targetFound, this, [this](ListTab tab, qulonglong record) {
        SiteListView* v = listView(tab);
        setTabVisible(indexOf(v), true);
        setCurrentWidget(v);
        if (auto row = v->model()->rowOf(record)) v->selectRow(*row);
    });
    // The highlight colour shows only while the check is highlighted and the external list is not
    // the current tab. An invalid QColor restores the default text colour.
    connect(outer, &ExternalLinkListView::checkBlink, this, [this, outer](bool highlighted) {
        const bool lit = highlighted && currentWidget() != outer;
        tabBar()->setTabTextColor(indexOf(outer), lit ? palette().color(QPalette::Highlight) : QColor());
    });
    // Tabs can be dragged to another place; the first caption is blue.
    setMovable(true);
    // At this point index 0 is the preview tab, added first in the constructor.
    tabBar()->setTabTextColor(0, QColor(0, 0, 255));
}

// Every accessor below depends on the fixed slot order set in createLists.
SiteListModel* ResultTabs::listModel(ListTab tab) const { return listView(tab)->model(); }
QWidget* ResultTabs::listTab(ListTab tab) const { return lists_[static_cast<int>(tab)]; }
PageListView* ResultTabs::pageList() const { return static_cast<PageListView*>(lists_[0]); }
ResourceListView* ResultTabs::resourceList() const { return static_cast<ResourceListView*>(lists_[1]); }
ExternalLinkListView* ResultTabs::externalLinkList() const { return static_cast<ExternalLinkListView*>(lists_[2]); }
ErrorListView* ResultTabs::errorList() const { return static_cast<ErrorListView*>(lists_[3]); }
RedirectListView* ResultTabs::redirectList() const { return static_cast<RedirectListView*>(lists_[4]); }

void ResultTabs::followRun(bool resume, bool recheck) {
    // The crawler appends to the site model on its thread; the lists show
    // the window's own copy of the rows, which the callbacks extend.
    runLists_ = SiteModel();
    if (resume) {
        // Pages, resources and redirects go through the add methods, which keep the copy's own
        // bookkeeping. External links, errors and icon names are copied as whole fields.
        for (const PageEntry& p : model_.pages()) runLists_.addPage(p);
        for (const ResourceEntry& r : model_.resources()) runLists_.addResource(r);
        for (const Redirect& r : model_.redirects()) runLists_.addRedirect(r);
        runLists_.externalLinks = model_.externalLinks;
        // A re-check fetches the errors again: they come back as new rows.
        if (!recheck) runLists_.errors = model_.errors;
        runLists_.iconNames = model_.iconNames;
    }
    // The start address is copied even for a fresh run, so the copy always knows where the run
    // began.
    runLists_.identity.startAddress = model_.identity.startAddress;
    // From now on the event methods append to runLists_ and use its indices for the rows they
    // report.
    listsFollowRun_ = true;
    redirectList()->routePane()->clear();
    for (SiteListView* v : lists_) {
        v->setSource(&runLists_);
        v->setCrawlRunning(true);
    }
}

void ResultTabs::showModelLists() {
    // Returns at once when the lists already read the model, so calling it twice is harmless.
    if (!listsFollowRun_) return;
    listsFollowRun_ = false;
    for (SiteListView* v : lists_) {
        v->setSource(&model_);
        v->setCrawlRunning(false);
    }
    // The copy is emptied only after every view has moved back to model_, so no view is left
    // reading it.
    runLists_ = SiteModel();
    // Icon keys are taken from the model again, matching the rows the lists now show.
    takeIconKeys(true);
}

void ResultTabs::fillFromModel() {
    // The views read the model itself: a reset is all a load needs.
    listsFollowRun_ = false;
    runLists_ = SiteModel();
    takeIconKeys(true);
    for (SiteListView* v : lists_) v->setSource(&model_);
    // A tab shows only when its list has rows. For example, a load with pages but no errors shows
    // the page list and hides the error list.
    for (int t = 0; t < 5; ++t) setTabVisible(indexOf(lists_[t]), lists_[t]->model()->rowCount() > 0);
    updateListStatus();
}

void ResultTabs::listTabChanged() {
    QWidget* current = currentWidget();
    // The page list's popup is hidden when the user leaves that tab.
    if (lastTab_ == pageList() && current != pageList()) pageList()->hidePopup();
    lastTab_ = current;
    // The error tab shows only while there are errors.
    const bool errors = listModel(ListTab::Errors)->rowCount() > 0;
    // During a run the error tab stays up even while it is empty.
    if (!errors && !control_.crawlRunning()) setTabVisible(indexOf(errorList()), false);
    // Keyboard focus moves to the table of the list that became current.
    for (SiteListView* v : lists_)
        if (v == current) v->table()->setFocus();
    updateListStatus();
}

// Rows arrive in order: each is the next record of its list.
void ResultTabs::pageAdded(std::size_t row, const PageEntry& p) {
    // During a run the caller's row is replaced by the index the copy returns. Outside a run the
    // caller's row is used as given.
    if (listsFollowRun_) {
        // The first page of the run gives the page list's lookup its start address, before any
        // page row is inserted.
        if (runLists_.pages().empty()) listModel(ListTab::Pages)->lookup().setStartAddress(control_.startAddress());
        row = runLists_.addPage(p);
    }
    listModel(ListTab::Pages)->recordInserted(row);
    showTab(ListTab::Pages);
}

void ResultTabs::pageRemoved(std::size_t row) {
    // The copy is trimmed only when the row exists in it, but the list model is told of the
    // removal either way.
    if (listsFollowRun_ && row < runLists_.pages().size()) runLists_.removePage(row);
    listModel(ListTab::Pages)->recordRemoved(row);
}

void ResultTabs::resourceAdded(std::size_t row, const ResourceEntry& r) {
    if (listsFollowRun_) row = runLists_.addResource(r);
    listModel(ListTab::Resources)->recordInserted(row);
    showTab(ListTab::Resources);
}

// A list's tab comes up with its first row.
void ResultTabs::showTab(ListTab tab) {
    // setTabVisible is called only for a hidden tab, so repeated rows cost nothing.
    const int i = indexOf(listTab(tab));
    if (!isTabVisible(i)) setTabVisible(i, true);
}

void ResultTabs::externalLinkAdded(std::size_t row, const ExternalLink& l) {
    if (listsFollowRun_) {
        runLists_.externalLinks.push_back(l);
        // After push_back the new link's row is the last index. For example, the third link gets
        // row 2.
        row = runLists_.externalLinks.size() - 1;
    }
    listModel(ListTab::ExternalLinks)->recordInserted(row);
    showTab(ListTab::ExternalLinks);
}

void ResultTabs::errorAdded(std::size_t row, const CrawlError& e) {
    // The error tab comes up, and the status line is refreshed, before the row is recorded.
    setTabVisible(indexOf(listTab(ListTab::Errors)), true);
    updateListStatus();
    if (listsFollowRun_) {
        runLists_.errors.push_back(e);
        row = runLists_.errors.size() - 1;
    }
    listModel(ListTab::Errors)->recordInserted(row);
}

void ResultTabs::redirectAdded(std::size_t row, const Redirect& r) {
    if (listsFollowRun_) {
        runLists_.addRedirect(r);
        row = runLists_.redirects().size() - 1;
    }
    listModel(ListTab::Redirects)->recordInserted(row);
    // The redirect's target is passed to the page, resource and external-link models as well as
    // the redirect list.
    for (ListTab t : {ListTab::Pages, ListTab::Resources, ListTab::ExternalLinks})
        listModel(t)->redirectTargetAdded(r.target);
    setTabVisible(indexOf(listTab(ListTab::Redirects)), true);
}

void ResultTabs::redirectOutside(std::size_t row) {
    // The copy is marked only when the row exists in it. The list model is told the row changed in
    // every case.
    if (listsFollowRun_ && row < runLists_.redirects().size()) runLists_.setRedirectOutside(row, true);
    listModel(ListTab::Redirects)->recordChanged(row);
}

void ResultTabs::externalLinkChecked(std::size_t row, const LinkCheckOutcome& outcome) {
    // Outcomes arriving outside a run, or for a row past the copy's end, are dropped. Only the
    // run's copied rows receive the texts.
    if (!listsFollowRun_ || row >= runLists_.externalLinks.size()) return;
    applyLinkTexts(runLists_.externalLinks[row], outcome);
    listModel(ListTab::ExternalLinks)->recordChanged(row);
}

void ResultTabs::switchToTab(ListTab tab) {
    QWidget* w = listTab(tab);
    // The tab is made visible before it is made current, since a hidden tab cannot be shown as
    // current.
    setTabVisible(indexOf(w), true);
    setCurrentWidget(w);
}

void ResultTabs::updateListStatus() {
    if (!statusBar1_) return;
    // Finds which of the five lists is current. kCountOf[t] gives the crawl count that belongs to
    // slot t.
    for (int t = 0; t < 5; ++t) {
        if (currentWidget() != lists_[t]) continue;
        // During a run the crawl's counts; afterwards the list's position.
        QString text = q(counts_.runCountText(kCountOf[t]));
        if (!control_.crawlRunning()) {
            text = lists_[t]->positionText();
            const QString selection = lists_[t]->selectionText();
            // Four spaces separate the position from the selection text. With nothing selected the
            // position stands alone.
            if (!selection.isEmpty()) text += QStringLiteral("    ") + selection;
        }
        statusBar1_->setText(text);
        statusBar1_->show();
        return;
    }
    // Only a list tab has a count line.
    statusBar1_->clear();
    statusBar1_->hide();
}

void ResultTabs::runPreparing(bool resume, bool recheck) {
    // followRun runs first, so the lists are already on the copy when tabs are hidden.
    followRun(resume, recheck);
    for (int t = 0; t < 5; ++t)
        if (!resume) setTabVisible(indexOf(lists_[t]), false);
    // A fresh run starts from the data files' initial icon keys. A resume keeps the current keys.
    if (!resume) takeIconKeys(false);
}

void ResultTabs::runFinished() {
    // The crawler has ended: the lists read the site model again.
    showModelLists();
    updateListStatus();
    // Visibility is decided after the lists are back on the model, so rowCount counts the model's
    // rows.
    for (int t = 0; t < 5; ++t) setTabVisible(indexOf(lists_[t]), lists_[t]->model()->rowCount() > 0);
}

}  // namespace corvane
