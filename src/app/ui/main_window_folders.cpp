/*
 * Links MainWindow's folder pane with the page and resource lists, and opens properties, previews
 * and movies from it. Selecting a file in the pane selects its row and shows that list's tab, and
 * moving the current row of a list selects the file in the pane. The pane's caption mode and font
 * size come from control_->settings and are written back whenever its display changes. Property
 * requests build a PropertiesView over a network client in showProperties and show it in a modal
 * dialog.
 */
#include <QAction>
#include <algorithm>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableView>

#include "views/ui/page_list_view.h"
#include "views/ui/resource_list_view.h"
#include "views/ui/site_list_view.h"

#include "app/ui/main_window.h"
#include "views/ui/media_window.h"
#include "views/ui/properties_dialog.h"
#include "crawl/http_fetch.h"
#include <QApplication>
#include "app/ui/result_tabs.h"
#include "views/ui/folder_pane.h"

// The folder pane and the page and resource lists keep each other on the
// same file.
namespace corvane {

void MainWindow::connectFolderPane() {
    PageListView* pages = pageList();
    ResourceListView* resources = resourceList();

    connect(folderPane_, &FolderPane::fileSelected, this, [this, pages, resources](const QString& address, bool page) {
        // While the preview tab is showing, a pane selection leaves the lists and tabs alone. A
        // file not found in its list also changes nothing.
        if (tabs_->currentWidget() == tabs_->previewTab()) return;
        const std::string a = address.toStdString();
        SiteListView* view = page ? static_cast<SiteListView*>(pages) : resources;
        const bool found = page ? pages->selectAddress(a) : resources->selectAddress(a);
        if (!found) return;
        tabs_->setTabVisible(tabs_->indexOf(view), true);
        tabs_->setCurrentWidget(view);
    });
    connect(folderPane_, &FolderPane::selectionCleared, this, [pages, resources] {
        pages->table()->clearSelection();
        resources->table()->clearSelection();
    });

    Settings& s = control_->settings;
    folderPane_->setOpenBySingleClick(s.openBySingleClick);
    // Stored caption modes outside 0 to 2 are clamped. A font size of zero or less keeps the
    // pane's own size.
    folderPane_->setCaptionMode(static_cast<FolderCaptionMode>(std::clamp(s.fileList, 0, 2)));
    if (s.fontSize > 0) folderPane_->setFontPointSize(s.fontSize);
    // Written back with the other window settings at close.
    connect(folderPane_, &FolderPane::displayChanged, this, [this] {
        control_->settings.fileList = static_cast<int>(folderPane_->captionMode());
        control_->settings.fontSize = folderPane_->fontPointSize();
    });
    // The pane's view items join the menu-bar menu with this caption; without such a menu, none
    // are added.
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("表示(&V)")) folderPane_->addViewItems(a->menu());
    // Opening a file shows it in the preview; style sheets open as source
    // (main_window_source.cpp).
    connect(folderPane_, &FolderPane::previewRequested, this, [this](const QString& address, const QString& referrer) {
        showInPreview(address.toStdString(), referrer.toStdString());
    });
    connect(folderPane_, &FolderPane::flashRequested, this, [this](const QString& address) {
        // The movie window is made on first use and deletes itself on close. Its destroyed signal
        // clears the pointer, so the next request makes a new one. Without a browser factory, or
        // when the factory returns null, a TextBrowserWidget is used.
        if (!mediaWindow_) {
            BrowserWidget* b = browserFactory_ ? browserFactory_(nullptr) : nullptr;
            mediaWindow_ = new MediaWindow(b ? b : new TextBrowserWidget, this);
            mediaWindow_->setAttribute(Qt::WA_DeleteOnClose);
            connect(mediaWindow_, &QObject::destroyed, this, [this] { mediaWindow_ = nullptr; });
        }
        mediaWindow_->showMovie(address.toStdString());
    });
    connect(folderPane_, &FolderPane::openElsewhereRequested, this, [this](const QStringList& addresses) {
        for (const QString& a : addresses) openElsewhere(a.toStdString());
    });
    folderPane_->setCommandAvailable(FileBarButton::NewOpen, true);
    folderPane_->setCommandAvailable(FileBarButton::Properties, true);
    connect(folderPane_, &FolderPane::itemPropertiesRequested, this, [this] {
        const auto item = folderPane_->firstSelectedItem();
        // Nothing happens without a selected item or during a crawl.
        if (!item || control_->crawlRunning()) return;
        // The builder captures item by reference, which holds because showProperties calls it
        // before returning.
        showProperties([&](ServerQueries* queries) {
            return itemProperties(model_, *item, folderPane_->currentFolderAddress(), queries);
        });
    });
    connect(folderPane_, &FolderPane::folderPropertiesRequested, this, [this](int node) {
        if (control_->crawlRunning()) return;
        showProperties([&](ServerQueries* queries) {
            return folderProperties(folderPane_->listing(), static_cast<std::size_t>(node), queries);
        });
    });

    // A row selected in a list selects its folder and file item.
    for (SiteListView* list : {static_cast<SiteListView*>(pages), static_cast<SiteListView*>(resources)}) {
        connect(list, &SiteListView::currentAddressChanged, this, [this](const QString& address) {
            if (!address.isEmpty()) folderPane_->selectAddress(address.toStdString());
        });
    }
}

// The wait cursor is restored on both paths. A failing client or builder shows the error and opens
// no dialog.
void MainWindow::showProperties(const std::function<PropertiesView(ServerQueries*)>& build) {
    // The host's answer is waited for with the window held: a short wait.
    const FetchSettings fetch = previewFetchSettings(true);
    PropertiesView view;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const auto client = openFetchClient(fetch);
        NetworkServerQueries network(*client);
        view = build(&network);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        prompter_->message(e.what(), PromptIcon::Error);
        return;
    }
    QApplication::restoreOverrideCursor();
    PropertiesDialog dialog(view, this);
    dialog.exec();
    // The Enter that closed the box must not open the file list's item.
    folderPane_->holdEnter();
}

}  // namespace corvane
