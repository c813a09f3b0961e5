/*
 * Wires the site lists' row commands to the window: opening a row in the preview, the link-from
 * menus, panels, drop-down and submenu, and the link-count window reached from the 表示(&V) menu.
 * The link lookups here first call prepareLinkData, which readies the link map for the current
 * data folder and returns a failure when it cannot; callers then skip the lookup or show the
 * failure's text. The lookups read model_, so each entry point checks control_->crawlRunning() and
 * offers nothing while a crawl runs. connectLinkRelations needs the lists, the folder pane and the
 * menu bar to exist already, and updateLinkCommands switches the commands as runs start and end.
 */
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include "app/ui/main_window.h"
#include "app/ui/result_tabs.h"
#include "platform/ui/desktop_open.h"
#include "url/url_encoding.h"
#include "url/site_scope.h"
#include "views/ui/folder_pane.h"
#include "views/ui/image_gallery_pane.h"
#include "views/link_relations.h"
#include "views/ui/link_count_window.h"
#include "views/ui/link_relation_menus.h"
#include "views/ui/error_list_view.h"
#include "views/ui/external_link_list_view.h"
#include "views/ui/link_from_panel.h"
#include "views/ui/redirect_list_view.h"
#include "views/ui/site_list_view.h"

// The lists' commands in the window: opening a row in the preview, the
// link-from menus and panels, and the link-count window.
namespace corvane {

// Readies the link map for the data folder in model_.identity. An empty optional means the link
// data can be read, and a value carries the reason it cannot.
std::optional<LinkLookupFailure> MainWindow::prepareLinkData() {
    return prepareLinkMapText(model_, false, model_.identity.currentDataFolder);
}

// Hands the address to the desktop's default application. When nothing takes it, an error prompt
// shows the address in display form.
void MainWindow::openElsewhere(const std::string& address) {
    if (openWithDesktop(address)) return;
    prompter_->ask(PromptRequest{"次のアドレスを開くアプリケーションが見つかりません。\n" + displayAddress(address), "",
                                 PromptIcon::Error, PromptButtons::Ok});
}

void MainWindow::openLinkingPage(const std::string& page) {
    // A page of the site shows in the preview, any other in the desktop's browser.
    const Settings& s = control_->settings;
    // The scope is rebuilt from the start folder and the hostname and keyword settings, so
    // isInsideSite judges the page with the current values.
    CrawlSettings scope;
    scope.startFolder = model_.identity.startFolder;
    scope.includeHostname = s.includeHostname;
    scope.getKeyword = s.getKeyword;
    scope.keyword = s.keyword;
    if (!isInsideSite(scope, page)) {
        openElsewhere(page);
        return;
    }
    // After the page is shown, the window is restored if minimized and brought to the front,
    // because the request can come from a panel or a separate window.
    showInPreview(page, {});
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

// Builds a new set of callbacks on each call. Every lambda captures this, so a handler must not be
// used after the window is gone.
LinkMenuHandler MainWindow::linkMenuHandler() {
    LinkMenuHandler h;
    h.open = [this](const std::string& page) { showInPreview(page, {}); };
    // Finds the first redirect whose source equals the page, makes the Redirects tab visible and
    // current, and selects its row when rowOf maps the model index to a view row. If no redirect
    // matches, nothing changes.
    h.showRedirect = [this](const std::string& page) {
        RedirectListView* redirects = redirectList();
        for (std::size_t i = 0; i < model_.redirects().size(); ++i) {
            if (model_.redirects()[i].source != page) continue;
            tabs_->setTabVisible(tabs_->indexOf(redirects), true);
            tabs_->setCurrentWidget(redirects);
            if (auto row = redirects->model()->rowOf(i)) redirects->selectRow(*row);
            return;
        }
    };
    h.prepare = [this] { return prepareLinkData(); };
    h.searchInSource = [this](const std::string& page, const std::string& find) { openSource(page, find); };
    h.openLinkFromWindow = [this](const std::string& address) { openLinkFrom(address); };
    h.openLinkTo = [this](const std::string& address) { openLinkTo(address); };
    return h;
}

void MainWindow::connectLinkRelations() {
    // The crawler writes the link data on its own thread: while it runs the
    // menus and panels offer nothing.
    for (ListTab tab : {ListTab::Pages, ListTab::Resources, ListTab::ExternalLinks, ListTab::Errors, ListTab::Redirects}) {
        // Enter and a double click show the row in the preview.
        connect(listView(tab), &SiteListView::openRequested, this, [this](const QString& address, const QString& referrer) {
            showInPreview(address.toStdString(), referrer.toStdString());
        });
        // Relation menus are added only for a row with an address and only while no crawl runs.
        // Each menu gets a freshly built handler.
        connect(listView(tab), &SiteListView::menuAboutToShow, this, [this](QMenu* menu, const QString& address) {
            if (address.isEmpty() || control_->crawlRunning()) return;
            menu->addSeparator();
            addLinkRelationMenus(menu, model_, address.toStdString(), linkMenuHandler());
        });
    }
    // One lookup serves three panels. It returns empty rows during a crawl and a message when the
    // link data cannot be prepared or no linking page is found. Otherwise it returns one row per
    // entry.
    const LinkFromLookup lookup = [this](const std::string& address) {
        LinkFromPanelRows rows;
        if (control_->crawlRunning()) return rows;
        if (const auto failure = prepareLinkData()) {
            rows.message = linkFromPanelText(*failure);
            return rows;
        }
        const LinkFromPanelView view = linkFromPanelView(findLinkingPages(model_, address));
        // When nothing was found, the view's first entry, if there is one, becomes the panel's
        // message instead of a row.
        if (!view.found) {
            if (!view.entries.empty()) rows.message = view.entries.front();
            return rows;
        }
        // redirect and addresses may be shorter than entries. A missing position reads as not a
        // redirect with an empty address. For example, three entries with two addresses give the
        // third row an empty address.
        for (std::size_t i = 0; i < view.entries.size(); ++i)
            rows.entries.push_back({view.entries[i], i < view.redirect.size() && view.redirect[i],
                                    i < view.addresses.size() ? view.addresses[i] : std::string()});
        return rows;
    };
    externalLinkList()->setLinkFromLookup(lookup);
    errorList()->setLinkFromLookup(lookup);
    redirectList()->setLinkFromLookup(lookup);
    // A linking page opens from the button, the panel's menu or a double-click.
    for (LinkedListView* v : {static_cast<LinkedListView*>(externalLinkList()), static_cast<LinkedListView*>(errorList()),
                              static_cast<LinkedListView*>(redirectList())})
        connect(v->linkFromPanel(), &LinkFromPanel::openRequested, this,
                [this](const QString& page) { openLinkingPage(page.toStdString()); });
    // Only the external link panel offers the redirect jump. It uses the handler's showRedirect,
    // so the tab and row selection behave as they do from a list menu.
    connect(externalLinkList()->linkFromPanel(), &LinkFromPanel::redirectRequested, this,
            [this](const QString& page) { linkMenuHandler().showRedirect(page.toStdString()); });

    // The file bar's link-from drop-down and the file list's submenu.
    attachLinkFromDropDown(folderPane_->linkFromDropDown(), model_,
                           [this] { return folderPane_->selectedAddress(); }, linkMenuHandler());
    folderPane_->setLinkFromSubmenuBuilder([this](QMenu* submenu, const std::string& address) {
        makeLinkFromSubmenu(submenu, model_, address, linkMenuHandler());
    });
    folderPane_->setCommandAvailable(FileBarButton::LinkSources, true);

    // The action is created disabled. updateLinkCommands enables it once pages exist and no crawl
    // runs.
    linkCountAction_ = new QAction(QStringLiteral("リンクの詳細(&K)..."), this);
    linkCountAction_->setEnabled(false);
    connect(linkCountAction_, &QAction::triggered, this, [this] {
        if (control_->crawlRunning()) return;
        // The window is created on first use and then kept, so later triggers only show it and
        // raise it. Its source requests open the source view with no search text.
        if (!linkCount_) {
            linkCount_ = new LinkCountWindow(model_);
            connect(linkCount_, &LinkCountWindow::sourceRequested, this,
                    [this](const QString& page) { openSource(page.toStdString(), {}); });
        }
        linkCount_->show();
        linkCount_->raise();
        linkCount_->activateWindow();
    });
    // The action is appended, after a separator, to every top-level menu captioned 表示(&V).
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("表示(&V)")) {
            a->menu()->addSeparator();
            a->menu()->addAction(linkCountAction_);
        }
}

// Called as run and data state changes. Link counts need pages and an idle crawler. The images
// command needs an idle crawler and a non-empty gallery.
void MainWindow::updateLinkCommands() {
    const bool ready = !control_->crawlRunning() && !model_.pages().empty();
    linkCountAction_->setEnabled(ready);
    imagesAction_->setEnabled(!control_->crawlRunning() && !imageGallery()->images().empty());
    // The window reads the model, which a new run is about to change.
    if (!ready && linkCount_) linkCount_->close();
}

}  // namespace corvane
