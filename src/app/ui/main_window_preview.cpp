/*
 * Keeps the preview pane in step with the window. previewSettings turns the settings, the browser
 * switches in the 表示(&V) menu and the start address's stored values into what the pane applies.
 * showInPreview filters an address and opens it, with a referrer taken from the link data.
 * connectPreview builds the switches and routes the pane's signals, and after each page
 * previewPageShown selects the matching folder, file or list row through an index that is rebuilt
 * lazily. Icon fetches and image downloads run on the global thread pool and report back through
 * the application's event loop, guarded by a QPointer to the window and the shared workerStop_
 * flag.
 */
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QPointer>
#include <QStyle>
#include <QThreadPool>
#include <QToolBar>
#include <QMenuBar>
#include <QMenu>
#include <QMimeDatabase>
#include <QUrl>

#include "app/ui/main_window.h"
#include "app/ui/crawl_status_bar.h"
#include "app/ui/result_tabs.h"
#include "platform/ui/desktop_open.h"
#include "config/site_values.h"
#include "crawl/http_fetch.h"
#include "url/url_encoding.h"
#include "views/site_icon.h"
#include "views/image_gallery.h"
#include "views/ui/external_link_list_view.h"
#include "views/ui/folder_models.h"
#include "views/ui/image_gallery_pane.h"
#include "views/ui/folder_pane.h"
#include "views/ui/link_relation_menus.h"
#include "views/ui/redirect_list_view.h"
#include "views/ui/site_list_view.h"

// The preview in the window: what it is told of the settings, and the
// page it shows tied back to the tree, the file list and the lists.
namespace corvane {

PreviewPane* MainWindow::previewPane() const { return tabs_->previewPane(); }

// Built fresh on each call, so a toggled switch or a changed setting takes effect on the next
// setSettings.
PreviewSettings MainWindow::previewSettings() const {
    const Settings& s = control_->settings;
    PreviewSettings p;
    p.startAddress = control_->startAddress();
    p.userAgent = s.userAgent;
    p.localIndex = s.localIndex;
    p.popupBlocking = s.popupBlock;
    p.checkNewWindow = s.checkNewWindow;
    p.offline = control_->offline;
    // browserSwitches_ follows the caption order in connectPreview: index 0 is JavaScript, 1 is
    // Java, 2 is ActiveX and 3 is images.
    p.scripts = browserSwitches_[0]->isChecked();
    // Java and ActiveX have no engine of their own here: both stand for plug-ins.
    p.plugins = browserSwitches_[1]->isChecked() && browserSwitches_[2]->isChecked();
    p.images = browserSwitches_[3]->isChecked();
    // The start address's own values, whatever the address box shows now.
    if (!p.startAddress.empty()) {
        // When the address box asked for the start address, the live values in control_->site are
        // used. Otherwise the values are read from the configuration for the start address.
        const SiteValues site = encodeAddress(control_->requestedAddress) == p.startAddress
                                    ? control_->site
                                    : readSiteValues(control_->ini(), p.startAddress);
        p.startPostData = site.postData;
        p.credentials = {p.startAddress, site.userName, site.password};
    }
    return p;
}

// quick cuts the receive timeout to 3 seconds and the request limit to 5 seconds. Icons and the
// report's facts pass true, and image downloads pass false and keep the configured limits.
FetchSettings MainWindow::previewFetchSettings(bool quick) const {
    FetchSettings fetch = makeFetchSettings(control_->settings, {}, control_->startAddress(), control_->offline);
    if (quick) {
        // A tab's picture or a host's answer is not worth a long wait.
        fetch.receiveTimeout = std::chrono::seconds(3);
        fetch.requestTimeLimit = std::chrono::seconds(5);
    }
    return fetch;
}

void MainWindow::showInPreview(const std::string& address, const std::string& referrer) {
    // Web addresses and local files; anything else is not a page to show.
    std::string target = address;
    // A path beginning with '/' becomes a fully encoded URL through addressUrl. http, https and
    // file: addresses pass unchanged, and anything else returns without touching the pane.
    if (address.starts_with('/')) target = addressUrl(address).toString(QUrl::FullyEncoded).toStdString();
    else if (!address.starts_with("http://") && !address.starts_with("https://") && !address.starts_with("file:")) return;
    std::string from = referrer;
    // A referrer given by the caller wins. Otherwise one is looked up only when no crawl runs and
    // prepareLinkData reports no failure. The lookup uses the original address, not the encoded
    // target.
    if (from.empty() && !control_->crawlRunning() && !prepareLinkData()) {
        // The first page that links to it, as a browser following that link would send.
        const LinkFromResult pages = findLinkingPages(model_, address, {false, 1});
        if (!pages.pages.empty()) from = pages.pages.front().address;
    }
    PreviewPane* pane = previewPane();
    // Settings are pushed before every show, so switch changes and the current start address apply
    // to this page.
    pane->setSettings(previewSettings());
    tabs_->setCurrentWidget(pane);
    const int start = tabs_->indexOf(tabs_->startTab());
    // The start tab is hidden only while it still carries the 準備完了 caption. Once it shows a
    // report, it stays visible.
    if (tabs_->tabText(start) == QStringLiteral("準備完了")) tabs_->setTabVisible(start, false);
    pane->show(target, from);
}

void MainWindow::connectPreview() {
    PreviewPane* pane = previewPane();
    // view ends up as the last top-level menu captioned 表示(&V).
    QMenu* view = nullptr;
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("表示(&V)")) view = a->menu();
    view->addSeparator();
    const char* captions[] = {"JavaScript を有効にする(&S)", "Java を有効にする(&J)", "ActiveX を有効にする(&X)",
                              "画像を自動的に読み込む(&I)"};
    // Every switch starts checked, and each toggle re-sends the whole settings set to the pane.
    for (std::size_t i = 0; i < browserSwitches_.size(); ++i) {
        browserSwitches_[i] = view->addAction(QString::fromUtf8(captions[i]));
        browserSwitches_[i]->setCheckable(true);
        browserSwitches_[i]->setChecked(true);
        connect(browserSwitches_[i], &QAction::toggled, this, [this] { previewPane()->setSettings(previewSettings()); });
    }
    QAction* statusLine = view->addAction(QStringLiteral("ステータスバー(&B)"));
    statusLine->setCheckable(true);
    statusLine->setChecked(true);
    // The status-line switch starts disabled. After each shown page it follows the pane's
    // menu-shown flag.
    statusLine->setEnabled(false);
    connect(statusLine, &QAction::toggled, pane, &PreviewPane::setStatusLineShown);
    connect(pane, &PreviewPane::pageShown, statusLine,
            [statusLine](const QString&, bool menuShown) { statusLine->setEnabled(menuShown); });
    QAction* popups = view->addAction(QStringLiteral("ポップアップブロックを有効にする(&P)"));
    popups->setCheckable(true);
    // Popup blocking starts from the saved setting. A toggle updates the settings, the pane and
    // the options/popupblock entry. A write failure is reported as an error message, and the
    // toggle is kept.
    popups->setChecked(control_->settings.popupBlock);
    connect(popups, &QAction::toggled, this, [this](bool on) {
        control_->settings.popupBlock = on;
        previewPane()->setSettings(previewSettings());
        try {
            writeSetting(control_->ini(), control_->settings, "options", "popupblock");
        } catch (const std::exception& e) {
            prompter_->message(e.what(), PromptIcon::Error);
        }
    });
    pane->setSettings(previewSettings());
    // The pane asks this before loading. It reads true while a save or a load holds
    // dataWorkRunning_.
    pane->setLoadingCheck([this] { return dataWorkRunning_; });
    // The fetch settings, candidates and callback are copied into the pool task. The stop flag
    // lets the client abandon work, and done runs on the main thread only if the window still
    // exists. A failed fetch passes nullopt.
    pane->setIconFetcher([this](std::vector<std::string> candidates, std::string referrer,
                                std::function<void(std::optional<std::string>)> done) {
        const FetchSettings fetch = previewFetchSettings(true);
        std::shared_ptr<std::atomic<bool>> stop = workerStop_;
        QPointer<MainWindow> self(this);
        QThreadPool::globalInstance()->start([fetch, candidates, referrer, done, stop, self] {
            std::optional<std::string> bytes;
            try {
                const auto client = openFetchClient(fetch, [stop] { return stop->load(); });
                bytes = fetchSiteIcon(*client, candidates, referrer);
            } catch (const std::exception&) {
                // No picture: the tab keeps the page's icon.
            }
            QMetaObject::invokeMethod(qApp, [self, done, bytes] {
                if (self) done(bytes);
            });
        });
    });
    connect(pane, &PreviewPane::pageShown, this, &MainWindow::previewPageShown);
    connect(pane, &PreviewPane::markerReceived, this, [this](const QString& m) { handleMarker(m.toStdString()); });
    connect(pane, &PreviewPane::openElsewhereRequested, this, [this](const QString& a) {
        const std::string address = a.toStdString();
        // Only web addresses leave the program.
        if (address.starts_with("http://") || address.starts_with("https://")) openElsewhere(address);
    });
    connect(pane, &PreviewPane::linkFromRequested, this,
            [this](const QString& address) { openLinkFrom(address.toStdString()); });
    connect(pane, &PreviewPane::maximiseRequested, this, [this](bool maximise) {
        // Only the preview, or everything as it was.
        QList<QPointer<QWidget>>& hidden = hiddenForPreview_;
        if (maximise) {
            // Only the toolbars and the folder pane that are visible at maximise time are
            // recorded, so restoring shows exactly those. Null QPointer entries are skipped.
            hidden.clear();
            for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
                if (bar->isVisible()) hidden << bar;
            if (folderPane_->isVisible()) hidden << folderPane_;
            for (QWidget* w : hidden) w->hide();
        } else {
            for (QWidget* w : hidden)
                if (w) w->show();
            hidden.clear();
        }
    });
        connect(pane, &PreviewPane::saveImageRequested, this, [this](const QString& image) {
        // The suggested file type comes from the URL's last path segment. For example, photo.png
        // gives a PNG filter for *.png, and a name without a dot gives no filter.
        const QString name = QUrl(image).fileName();
        const QString extension = name.section(QLatin1Char('.'), -1).toLower();
        const QString filter = name.contains(QLatin1Char('.'))
                                   ? extension.toUpper() + QStringLiteral(" ファイル(*.") + extension + QStringLiteral(")")
                                   : QString();
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("ファイルのダウンロード先"), name, filter);
        if (path.isEmpty()) return;
        // The download uses the full timeouts. Only a failure is reported, on the main thread, and
        // only if the window still exists.
        const FetchSettings fetch = previewFetchSettings(false);
        QPointer<MainWindow> self(this);
        std::shared_ptr<std::atomic<bool>> stop = workerStop_;
        QThreadPool::globalInstance()->start([fetch, image, path, self, stop] {
            bool ok = false;
            try {
                ok = openFetchClient(fetch, [stop] { return stop->load(); })
                         ->downloadToFile(image.toStdString(), std::filesystem::path(path.toStdString()));
            } catch (const std::exception&) {
                ok = false;
            }
            QMetaObject::invokeMethod(qApp, [self, ok] {
                if (self && !ok)
                    self->prompter_->ask({"ダウンロードできませんでした。", "失敗", PromptIcon::Error, PromptButtons::Ok});
            });
        });
    });
        connect(pane, &PreviewPane::siteIndicatorClicked, this, [this](const QString& caption) {
        // A caption equal to kRedirectedPage opens the Redirects list. Any other caption opens the
        // external links list.
        SiteListView* list = caption == QString::fromUtf8(kRedirectedPage) ? static_cast<SiteListView*>(redirectList())
                                                                         : static_cast<SiteListView*>(externalLinkList());
        tabs_->setTabVisible(tabs_->indexOf(list), true);
        tabs_->setCurrentWidget(list);
        list->setFocus();
    });
}

void MainWindow::previewPageShown(const QString& address, bool pageMenuShown) {
    PreviewPane* pane = previewPane();
    // The crawler owns the model while it runs.
    if (control_->crawlRunning() || !folderPane_->isVisible()) {
        pane->setSiteIndicator({}, {});
        folderPane_->setDimmed(false);
        return;
    }
    // The index is rebuilt only when siteListsChanged has marked it stale, so the first page shown
    // after the lists change pays for it.
    if (previewIndexStale_) {
        previewIndex_.build(model_);
        previewIndexStale_ = false;
    }
    const std::string page = address.toStdString();
    // syncSite places the page against the folder listing and the index. It gives the page's kind,
    // folder, file item or list row, and the indicator texts.
    const SiteSync sync = syncSite(folderPane_->listing(), previewIndex_, page, pageMenuShown);
    // The page's picture: its file item's, else its extension's.
    static const FolderIcons icons;
    if (sync.kind == SiteSync::Kind::InSite && sync.fileItem) {
        const FileListItem item = folderPane_->listing().item(sync.folderIndex, *sync.fileItem);
        pane->setPageIcon(icons.fileIcon(item.icon, item.subItem(2)));
    } else if (pageMenuShown) {
        static const QMimeDatabase types;
        const QUrl url(address);
        // A URL with no file name, such as a folder address ending in '/', is typed as index.html.
        // The theme icon falls back to the type's generic icon.
        const QMimeType type = types.mimeTypeForFile(url.fileName().isEmpty() ? QStringLiteral("index.html") : url.fileName(),
                                                     QMimeDatabase::MatchExtension);
        pane->setPageIcon(QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName())));
    }
    switch (sync.kind) {
    case SiteSync::Kind::InSite:
        // A page inside the site selects its file in the listing. Without a file item, or when the
        // address cannot be selected, its folder is selected instead.
        if (!sync.fileItem || !folderPane_->selectAddress(page)) folderPane_->selectFolder(sync.folderIndex);
        break;
    case SiteSync::Kind::External:
    case SiteSync::Kind::Redirect: {
        SiteListView* list = sync.kind == SiteSync::Kind::External ? static_cast<SiteListView*>(externalLinkList())
                                                                   : static_cast<SiteListView*>(redirectList());
        // sync.row indexes the model. When rowOf finds no view row, the selection is left alone.
        if (const auto row = list->model()->rowOf(sync.row)) list->selectRow(*row);
        break;
    }
    default: break;
    }
    pane->setSiteIndicator(QString::fromStdString(sync.indicator), QString::fromStdString(sync.indicatorHint));
    DimRules dim{control_->settings.showOutOfSite, false, pane->popupBarShown()};
    // The folder views dim only when the page's menu is shown and dimFolderViews agrees, given the
    // out-of-site setting and whether the popup bar is shown.
    folderPane_->setDimmed(pageMenuShown && dimFolderViews(model_, page, dim));
}

ImageGalleryPane* MainWindow::imageGallery() const { return tabs_->imageGallery(); }

// Runs when the lists change. It marks the preview index stale, refills the gallery from the
// model, shows the gallery tab only when it has images, and sets the images command to match.
void MainWindow::siteListsChanged() {
    previewIndexStale_ = true;
    ImageGalleryPane* gallery = imageGallery();
    gallery->setImages(imageList(model_));
    tabs_->setTabVisible(tabs_->indexOf(gallery), !gallery->images().empty());
    imagesAction_->setEnabled(!control_->crawlRunning() && !gallery->images().empty());
}

void MainWindow::connectImages() {
    // The action is created disabled. siteListsChanged and updateLinkCommands enable it when
    // images exist and no crawl runs.
    imagesAction_ = new QAction(QStringLiteral("画像一覧(&P)"), this);
    imagesAction_->setIconText(QStringLiteral("画像一覧"));
    imagesAction_->setEnabled(false);
    connect(imagesAction_, &QAction::triggered, this, [this] {
        ImageGalleryPane* gallery = imageGallery();
        if (gallery->images().empty()) return;
        tabs_->setTabVisible(tabs_->indexOf(gallery), true);
        tabs_->setCurrentWidget(gallery);
        crawlStatus_->setStatusLine({});
    });
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("表示(&V)")) a->menu()->addAction(imagesAction_);
    imagesAction_->setIcon(QIcon::fromTheme(QStringLiteral("image-x-generic"), style()->standardIcon(QStyle::SP_FileIcon)));
    // The images button joins every toolbar that already holds the re-check action.
    for (QToolBar* bar : findChildren<QToolBar*>())
        if (bar->actions().contains(recheckAction_)) bar->addAction(imagesAction_);

    ImageGalleryPane* gallery = imageGallery();
    connect(gallery, &ImageGalleryPane::imageRequested, this, [this](const QString& address) {
        showInPreview(address.toStdString(), {});
        activateWindow();
    });
    connect(gallery, &ImageGalleryPane::sourcePageRequested, this, [this](const QString& image) {
        // The page that uses the image: the first that links to it, else the start address.
        std::string page = control_->startAddress();
        if (!control_->crawlRunning() && !prepareLinkData()) {
            const LinkFromResult found = findLinkingPages(model_, image.toStdString(), {false, 1});
            if (!found.pages.empty()) page = found.pages.front().address;
        }
        // A style sheet would open in the source view, which is not built yet.
        showInPreview(page, {});
    });
    connect(gallery, &ImageGalleryPane::statusTextChanged, this,
            [this](const QString& text) { crawlStatus_->setStatusLine(text); });
    startBrowser()->onStatusText = [this](const std::string& text) {
        std::string_view t = text;
        if (t.starts_with("file:///")) t.remove_prefix(8);
        startLink_ = std::string(t);
        if (t.find("CORVX00") == std::string_view::npos) crawlStatus_->setStatusLine(QString::fromStdString(std::string(t)));
    };
    // The start tab's own menu, while it shows a report rather than the start page.
    startBrowser()->onContextMenu = [this](const BrowserContext& c) {
        // No menu is shown while the start tab still has the 準備完了 caption, or when the context
        // allows pasting.
        if (tabs_->tabText(tabs_->indexOf(tabs_->startTab())) == QStringLiteral("準備完了") || c.canPaste) return;
        QMenu* menu = startContextMenu(c);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(startBrowser()->mapToGlobal(QPoint(c.x, c.y)));
    };
}

// Built fresh for each right-click, and the caller deletes it on close. The link is the clicked
// one, or else the last hovered text.
QMenu* MainWindow::startContextMenu(const BrowserContext& c) {
    auto* menu = new QMenu(this);
    BrowserWidget* start = startBrowser();
    const std::string link = c.linkAddress.empty() ? startLink_ : c.linkAddress;
    std::error_code error;
    // Open is offered for links beginning with http, for links containing CORVX00, and for
    // absolute paths of existing regular files. The error_code keeps is_regular_file from
    // throwing.
    const bool opens = link.starts_with("http") || link.find("CORVX00") != std::string::npos ||
                       (link.starts_with('/') && std::filesystem::is_regular_file(link, error));
    if (opens && !link.empty()) {
        menu->addAction(QStringLiteral("開く(&O)"), this, [this, link] {
            // A link containing CORVX00R is passed to handleMarker as exactly that marker. Any
            // other link opens in the preview.
            if (link.find("CORVX00R") != std::string::npos) handleMarker("CORVX00R");
            else showInPreview(link, {});
        });
    }
    QAction* copy = menu->addAction(QStringLiteral("コピー(&C)"), this, [start] { start->command(BrowserCommand::Copy); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(!c.selectedText.empty());
    QAction* all = menu->addAction(QStringLiteral("すべて選択(&A)"), this, [start] { start->command(BrowserCommand::SelectAll); });
    all->setShortcut(QKeySequence::SelectAll);
    menu->addAction(QStringLiteral("名前を付けて保存(&S)..."), this, [this, start] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"), QStringLiteral("SiteReport.html"),
                                                          QStringLiteral("Web ページ (*.html *.htm)"));
        if (path.isEmpty()) return;
        // savePage reports its result through the callback, and only a failure prompts.
        start->savePage(path.toStdString(), [this](bool ok) {
            if (!ok) prompter_->ask({"ページを保存できませんでした。", "失敗", PromptIcon::Error, PromptButtons::Ok});
        });
    });
    // The report's spreadsheet comes with the report's exports.
    menu->addAction(QStringLiteral("Excel に出力(&E)..."))->setEnabled(false);
    QMenu* print = menu->addMenu(QStringLiteral("印刷(&P)"));
    print->addAction(QStringLiteral("ページ設定(&U)..."), this, [start] { start->command(BrowserCommand::PageSetup); });
    print->addAction(QStringLiteral("印刷(&P)..."), this, [start] { start->command(BrowserCommand::Print); });
    print->addAction(QStringLiteral("印刷プレビュー(&V)..."), this, [start] { start->command(BrowserCommand::PrintPreview); });
    return menu;
}

}  // namespace corvane
